// EnableToolTips: a window whose own children (or the parts its
// OnToolHitTest names) show tips when the mouse rests over them, the text
// asked of the window through TTN_NEEDTEXT unless the hit test gives one.
#include "text.h"
#include "tooltip_text.h"
#include "window_table.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <mfc/tooltips.h>

namespace {

// An event filter that sits on the client widget and is also its child, so Qt deletes it with the
// widget. It keeps the handle, not the CWnd, and looks the CWnd up for each tip, as the wrapper
// may change in between.
class WindowTips : public QObject {
public:
    WindowTips(HWND hwnd, QObject* parent) : QObject(parent), m_hwnd(hwnd) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        CWnd* wnd = CWnd::FromHandlePermanent(m_hwnd);
        QWidget* client = wnd ? wnd->GetContainerWidget() : nullptr;
        if (client == nullptr)
            return false;
        const QPoint global = static_cast<QHelpEvent*>(event)->globalPos();
        const QPoint at = client->mapFromGlobal(global);
        TOOLINFOA info{};
        info.cbSize = sizeof info;
        if (wnd->OnToolHitTest(CPoint(at.x(), at.y()), &info) == -1)
            return false;
        QString text;
        // The order of the tests matters: the callback value is no readable address and must be
        // sorted out before the last branch takes lpszText for a string. A null pointer would pass
        // IS_INTRESOURCE, hence the test before it.
        if (info.lpszText == LPSTR_TEXTCALLBACKA) {
            text = afx::AskToolTipText(info.hwnd ? info.hwnd : m_hwnd, m_hwnd, static_cast<UINT>(info.uId), QString(),
                                       info.uFlags);
        } else if (info.lpszText && IS_INTRESOURCE(info.lpszText)) {
            CString loaded;
            loaded.LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)));
            text = afx::ToQt(loaded.str());
        } else if (info.lpszText) {
            text = afx::ToQt(info.lpszText);
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(global, text, client);
        return true;
    }

private:
    HWND m_hwnd;
};

WindowTips* TipsOf(QWidget* widget)
{
    for (QObject* child : widget->children())
        if (auto* tips = dynamic_cast<WindowTips*>(child))
            return tips;
    return nullptr;
}

} // namespace

BOOL CWnd::EnableToolTips(BOOL enable)
{
    QWidget* client = GetContainerWidget();
    if (client == nullptr)
        return FALSE;
    WindowTips* tips = TipsOf(client);
    // Whether the filter exists is the only state. Deleting it also removes it from the widget,
    // and deleting null does nothing.
    BOOL was = tips != nullptr;
    if (enable && tips == nullptr)
        client->installEventFilter(new WindowTips(m_hWnd, client));
    else if (!enable)
        delete tips;
    return was;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* info) const
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd* wnd = CWnd::FromHandle(child);
        if (!wnd->IsWindowVisible())
            continue;
        CRect rect;
        wnd->GetWindowRect(&rect);
        ScreenToClient(&rect);
        if (!rect.PtInRect(point))
            continue;
        if (info) {
            info->hwnd = m_hWnd;
            // The child's handle serves as the tool id, and TTF_IDISHWND says so; CWnd::OnNotify
            // turns it back into a control id to find the handler of the tip text.
            info->uId = reinterpret_cast<UINT_PTR>(child);
            info->uFlags |= TTF_IDISHWND;
            info->lpszText = LPSTR_TEXTCALLBACKA;
        }
        return wnd->GetDlgCtrlID();
    }
    return -1;
}
