#include <toolkit/control_bar.h>

#include "qt_text.h"

#include <QDockWidget>
#include <QVBoxLayout>
#include <mfc/frame.h>
#include <mfc/resource.h>

IMPLEMENT_DYNAMIC(SECControlBar, CControlBar)

BEGIN_MESSAGE_MAP(SECControlBar, CControlBar)
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{ID_CONTROLBAR_HIDE, "&Hide"}, {ID_CONTROLBAR_ALLOWDOCKING, "&Allow Docking"}});
    AfxRegisterStrings(LANG_HUNGARIAN_HU,
                       {{ID_CONTROLBAR_HIDE, "&Elrejtés"}, {ID_CONTROLBAR_ALLOWDOCKING, "&Dokkolás engedélyezése"}});
    return true;
}();

} // namespace

SECControlBar::SECControlBar() = default;

SECControlBar::~SECControlBar() = default;

BOOL SECControlBar::Create(CWnd* parent, LPCSTR title, DWORD style, DWORD exStyle, UINT id)
{
    m_dwStyle = style;
    m_dwExStyle = exStyle;
    if (!CWnd::CreateEx(0, nullptr, title, style | WS_CHILD, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id))))
        return FALSE;
    ApplyExStyle();
    return TRUE;
}

void SECControlBar::SetExBarStyle(DWORD exStyle)
{
    m_dwExStyle = exStyle;
    ApplyExStyle();
}

void SECControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

QWidget* SECControlBar::CreateWidget(const CREATESTRUCT& cs, QWidget* parent)
{
    auto* dock = new QDockWidget(toolkit::ToQt(cs.lpszName ? cs.lpszName : ""), parent);
    // Bars are found again by their id (a saved layout names them so).
    dock->setObjectName(QStringLiteral("bar%1").arg(reinterpret_cast<uintptr_t>(cs.hMenu)));
    auto* client = new QWidget(dock);
    client->setLayout(new QVBoxLayout);
    client->layout()->setContentsMargins(0, 0, 0, 0);
    dock->setWidget(client);
    return dock;
}

QWidget* SECControlBar::GetContainerWidget() const
{
    auto* dock = qobject_cast<QDockWidget*>(GetWidget());
    return dock ? dock->widget() : GetWidget();
}

void SECControlBar::PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs)
{
    QWidget* client = GetContainerWidget();
    if (client == nullptr || client->layout() == nullptr)
        return CControlBar::PlaceChildWidget(child, widget, cs);
    if (widget->parentWidget() != client)
        widget->setParent(client);
    client->layout()->addWidget(widget);
}

void SECControlBar::ApplyExStyle()
{
    auto* dock = qobject_cast<QDockWidget*>(GetWidget());
    if (dock == nullptr)
        return;
    QDockWidget::DockWidgetFeatures features;
    if (m_dwExStyle & CBRS_EX_CLOSEBUTTON)
        features |= QDockWidget::DockWidgetClosable;
    if (m_dwExStyle & CBRS_EX_FLOATABLE)
        features |= QDockWidget::DockWidgetFloatable;
    if (m_dwExStyle & CBRS_EX_MOVABLE)
        features |= QDockWidget::DockWidgetMovable;
    dock->setFeatures(features);
    if (m_dwExStyle & CBRS_EX_GRIPPER) {
        if (QWidget* empty = dock->titleBarWidget()) {
            dock->setTitleBarWidget(nullptr);
            delete empty;
        }
    } else if (dock->titleBarWidget() == nullptr) {
        dock->setTitleBarWidget(new QWidget(dock));
    }
}

void SECControlBar::OnExtendContextMenu(CMenu*) {}

void SECControlBar::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    if (m_dwExStyle & CBRS_EX_STDCONTEXTMENU) {
        CString hide, allowDocking;
        hide.LoadString(ID_CONTROLBAR_HIDE);
        allowDocking.LoadString(ID_CONTROLBAR_ALLOWDOCKING);
        menu.AppendMenu(MF_STRING, ID_CONTROLBAR_HIDE, hide);
        menu.AppendMenu(MF_STRING | (IsFloating() ? 0 : MF_CHECKED), ID_CONTROLBAR_ALLOWDOCKING, allowDocking);
    }
    OnExtendContextMenu(&menu);
    CFrameWnd* frame = GetParentFrame();
    if (menu.GetMenuItemCount() == 0 || frame == nullptr)
        return;
    const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, point.x, point.y, this));
    if (command == ID_CONTROLBAR_HIDE) {
        frame->ShowControlBar(this, FALSE, FALSE);
    } else if (command == ID_CONTROLBAR_ALLOWDOCKING) {
        if (IsFloating()) {
            frame->DockControlBar(this);
        } else {
            CRect r;
            GetWindowRect(&r);
            frame->FloatControlBar(this, r.TopLeft(), GetBarStyle() & CBRS_ALIGN_ANY);
        }
    } else if (command != 0) {
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
}
