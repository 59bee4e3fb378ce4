/*
 * Puts a maximised document window's system menu and its minimise, restore and close buttons on
 * the menu bar, and hides that window's own title bar meanwhile. OnUpdateCmdUI polls for a change
 * of the maximised child; UpdateExtraButtons then replaces the buttons and records the child in
 * m_childShown. A click on one of the plain buttons is posted to that child as a system command.
 */
#include <toolkit/menu_bar.h>

#include <QMdiSubWindow>
#include <QStyle>
#include <mfc/resource.h>

IMPLEMENT_DYNCREATE(SECMDIMenuBar, SECMenuBar)

namespace {

constexpr UINT IDS_MDI_MINIMIZE = 30920;
constexpr UINT IDS_MDI_RESTORE = 30921;
constexpr UINT IDS_MDI_CLOSE = 30922;

// The variable exists so that the strings are registered during static initialisation, before a
// bar loads a button title.
const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{IDS_MDI_MINIMIZE, "Minimize"}, {IDS_MDI_RESTORE, "Restore"}, {IDS_MDI_CLOSE, "Close"}});
    AfxRegisterStrings(LANG_HUNGARIAN_HU,
                       {{IDS_MDI_MINIMIZE, "Kis méret"}, {IDS_MDI_RESTORE, "Előző méret"}, {IDS_MDI_CLOSE, "Bezárás"}});
    return true;
}();

bool IsWindowButton(const SECStdBtn& button)
{
    switch (button.m_nID) {
    case SECMDIMenuBar::ID_MDI_SYSMENU:
    case SECMDIMenuBar::ID_MDI_MINIMIZE:
    case SECMDIMenuBar::ID_MDI_RESTORE:
    // A menu button may carry one of these ids by chance, so its class rules it out. The
    // system-menu button derives directly from SECStdBtn and therefore passes.
    case SECMDIMenuBar::ID_MDI_CLOSE: return !button.IsKindOf(RUNTIME_CLASS(SECTBMenuBtn));
    default: return false;
    }
}

std::unique_ptr<SECStdBtn> WindowButton(UINT id, UINT title, QStyle::StandardPixmap icon)
{
    auto button = std::make_unique<SECStdBtn>();
    button->m_nID = id;
    button->m_strTitle.LoadString(title);
    button->m_nStyleIcon = icon;
    return button;
}

// A maximised document window's title bar goes while the menu bar carries
// its buttons, and comes back when it does not.
void ShowTitleBar(HWND child, bool show)
{
    // The remembered child may have been destroyed since, so its handle is tested before it is
    // looked up.
    CWnd* wnd = child && ::IsWindow(child) ? CWnd::FromHandlePermanent(child) : nullptr;
    QWidget* widget = wnd ? wnd->GetWidget() : nullptr;
    auto* sub = widget ? qobject_cast<QMdiSubWindow*>(widget->parentWidget()) : nullptr;
    if (sub == nullptr)
        return;
    const bool frameless = sub->windowFlags().testFlag(Qt::FramelessWindowHint);
    // Nothing to do when the flag already fits, for example hiding (show false) a title bar that
    // is already gone.
    if (frameless == !show)
        return;
    // Changing the flag makes Qt hide the widget, so the window state is read first, put back
    // afterwards, and the widget shown again.
    const Qt::WindowStates state = sub->windowState();
    sub->setWindowFlag(Qt::FramelessWindowHint, !show);
    sub->setWindowState(state);
    sub->show();
}

// Null stands for every case without extra buttons: no MDI frame, no active child, or a child that
// is not maximised.
HWND MaximizedChild(const CWnd& bar)
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(bar.GetParentFrame());
    BOOL maximized = FALSE;
    CMDIChildWnd* child = frame ? frame->MDIGetActive(&maximized) : nullptr;
    return child && maximized ? child->m_hWnd : nullptr;
}

} // namespace

void SECMDIMenuBar::UpdateExtraButtons()
{
    // Runs backwards so that a removal does not shift the buttons still to be looked at.
    for (int i = GetButtonCount() - 1; i >= 0; --i)
        if (IsWindowButton(*GetButton(i)))
            RemoveButton(i);
    const HWND child = MaximizedChild(*this);
    if (child != m_childShown)
        ShowTitleBar(m_childShown, true);
    m_childShown = child;
    if (m_childShown == nullptr)
        return;
    ShowTitleBar(m_childShown, false);
    auto system = std::make_unique<SECTBSysMenuBtn>();
    system->m_nID = ID_MDI_SYSMENU;
    system->m_nStyleIcon = QStyle::SP_TitleBarMenuButton;
    // The system menu goes before the menus, the other three after them. Only the button list
    // changes here; the caller has to run RefreshButtons.
    InsertButton(0, std::move(system));
    InsertButton(GetButtonCount(), WindowButton(ID_MDI_MINIMIZE, IDS_MDI_MINIMIZE, QStyle::SP_TitleBarMinButton));
    InsertButton(GetButtonCount(), WindowButton(ID_MDI_RESTORE, IDS_MDI_RESTORE, QStyle::SP_TitleBarNormalButton));
    InsertButton(GetButtonCount(), WindowButton(ID_MDI_CLOSE, IDS_MDI_CLOSE, QStyle::SP_TitleBarCloseButton));
}

void SECMDIMenuBar::OnChildStateChanged()
{
    // Asked at every command update, so an unchanged child must return early; otherwise all button
    // widgets would be rebuilt each time.
    if (MaximizedChild(*this) == m_childShown)
        return;
    UpdateExtraButtons();
    RefreshButtons();
}

void SECMDIMenuBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    SECMenuBar::OnUpdateCmdUI(target, disableIfNoHandler);
    OnChildStateChanged();
}

void SECMDIMenuBar::OnPlainButton(const SECStdBtn& button)
{
    if (!IsWindowButton(button))
        return SECMenuBar::OnPlainButton(button);
    // The button's id is itself the system command. It is posted, so the child acts on it after
    // the click has been dealt with.
    if (m_childShown && ::IsWindow(m_childShown))
        ::PostMessageA(m_childShown, WM_SYSCOMMAND, button.m_nID, 0);
}
