/*
 * Builds status bars and toolbars on Qt widgets and keeps their items in step with the command
 * handlers. An idle message makes CControlBar find the target frame and call OnUpdateCmdUI, which
 * walks the items with a CCmdUI subclass that writes to the pane or action at the current index.
 * Panes live in m_panes and Render copies them to labels; m_buttons holds the ids behind the
 * toolbar's actions. Clicks travel the other way, as WM_COMMAND posted to the parent frame.
 * SetIndicators and SetButtons fail without a widget, so Create comes first.
 */
#include "text.h"
#include "toolbar_images.h"
#include "window_table.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <mfc/frame.h>
#include <utility>
#include <mfc/resource.h>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    CWnd* owner = GetOwner();
    // An owner that is a frame takes precedence over the parent frame, so a bar can sit in one
    // window and take its states from another.
    auto* target = owner ? dynamic_cast<CFrameWnd*>(owner) : nullptr;
    if (target == nullptr)
        target = GetParentFrame();
    // A hidden bar is not updated; it catches up on the first idle pass after it is shown.
    if (target && IsWindowVisible())
        OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

// Records the request without touching the window. IsVisible already answers by it, and a second
// call before ApplyDelayedShow replaces the first.
void CControlBar::DelayShow(BOOL show) { m_delayed = show ? Delayed::show : Delayed::hide; }

BOOL CControlBar::ApplyDelayedShow()
{
    // The request is cleared before ShowWindow runs, so a DelayShow made by a handler during that
    // call is kept for the next time.
    const Delayed delayed = std::exchange(m_delayed, Delayed::none);
    if (delayed == Delayed::none)
        return FALSE;
    ShowWindow(delayed == Delayed::show ? SW_SHOW : SW_HIDE);
    return TRUE;
}

BOOL CControlBar::IsVisible() const
{
    if (m_delayed != Delayed::none)
        return m_delayed == Delayed::show;
    return IsWindowVisible();
}

// --- Status bar ----------------------------------------------------------------

namespace {

constexpr int kPaneBorder = 2;

class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* bar = nullptr;
    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        UINT id = 0, style = 0;
        int width = 0;
        bar->GetPaneInfo(static_cast<int>(m_nIndex), id, style, width);
        // The pane is read and written back whole, so its id, width and other style bits survive
        // the change of one bit. SetPaneInfo also redraws it.
        bar->SetPaneInfo(static_cast<int>(m_nIndex), id, on ? style & ~SBPS_DISABLED : style | SBPS_DISABLED, width);
    }
    void SetCheck(int check) override
    {
        UINT id = 0, style = 0;
        int width = 0;
        bar->GetPaneInfo(static_cast<int>(m_nIndex), id, style, width);
        // The check state is kept in the pane's style as SBPS_POPOUT, where GetPaneInfo reports
        // it.
        bar->SetPaneInfo(static_cast<int>(m_nIndex), id, check ? style | SBPS_POPOUT : style & ~SBPS_POPOUT, width);
    }
    void SetText(LPCSTR text) override { bar->SetPaneText(static_cast<int>(m_nIndex), text, TRUE); }
};

class CToolCmdUI : public CCmdUI {
public:
    QToolBar* tools = nullptr;
    QAction* Action() const
    {
        QList<QAction*> actions = tools->actions();
        // An index past the last action gives null, which the callers below treat as nothing to
        // do.
        return m_nIndex < static_cast<UINT>(actions.size()) ? actions[static_cast<qsizetype>(m_nIndex)] : nullptr;
    }
    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        if (QAction* action = Action())
            action->setEnabled(on);
    }
    void SetCheck(int check) override
    {
        if (QAction* action = Action()) {
            // setChecked has no effect on an action that is not checkable, so this comes first.
            // Neither call emits triggered, the signal SetButtons connects, so updating a button
            // does not send its command.
            action->setCheckable(true);
            action->setChecked(check != 0);
        }
    }
    void SetText(LPCSTR text) override
    {
        if (QAction* action = Action())
            action->setText(afx::ToQt(text ? text : ""));
    }
};

} // namespace

QWidget* CStatusBar::CreateWidget(const CREATESTRUCT&, QWidget* parent) { return new QStatusBar(parent); }

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    m_dwStyle = style;
    // A child window has no menu; its id travels in the menu parameter.
    return CWnd::CreateEx(0, "msctls_statusbar32", nullptr, style | WS_CHILD, 0, 0, 0, 0,
                          parent ? parent->m_hWnd : nullptr, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)));
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    auto* status = qobject_cast<QStatusBar*>(GetWidget());
    if (status == nullptr || count < 0)
        return FALSE;
    // Old labels are deleted at once, not merely taken off the bar. Render matches labels to panes
    // by their order among the direct children, so a leftover would shift the panes after it.
    for (QLabel* label : status->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        status->removeWidget(label);
        delete label;
    }
    m_panes.clear();
    BOOL ok = TRUE;
    for (int i = 0; i < count; ++i) {
        UINT id = ids ? ids[i] : 0;
        CString text;
        // An indicator's text is its string; one without a string is an error.
        if (id != ID_SEPARATOR && !text.LoadString(id))
            ok = FALSE;
        // Pane 0 is the message pane and takes the spare room; the others start with width 0. A
        // pane whose string is missing is added all the same, with empty text, so positions still
        // match the ids given.
        m_panes.push_back({id, i == 0 ? SBPS_STRETCH | SBPS_NOBORDERS : SBPS_NORMAL, 0, text});
        auto* label = new QLabel(status);
        if (i == 0)
            status->addWidget(label, 1);
        else
            status->addPermanentWidget(label);
        // Comes after both the pane and its label exist, since Render returns early when either is
        // missing.
        Render(i);
    }
    return ok;
}

void CStatusBar::Render(int index)
{
    auto* status = qobject_cast<QStatusBar*>(GetWidget());
    if (status == nullptr || index < 0 || index >= GetCount())
        return;
    QList<QLabel*> labels = status->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    if (index >= labels.size())
        return;
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    QLabel* label = labels[index];
    // A disabled pane shows nothing but keeps its text, so enabling it brings the text back.
    label->setText(pane.style & SBPS_DISABLED ? QString() : afx::ToQt(pane.text.str()));
    // A pane's width is the room for its text, between borders of its own;
    // it shrinks as well as grows. Without one the pane is as wide as its text.
    label->setContentsMargins(kPaneBorder, 0, kPaneBorder, 0);
    // A width of 50 makes the label 50 + 2 * 2 = 54 pixels wide. A stretching pane ignores its
    // width.
    if (pane.width > 0 && !(pane.style & SBPS_STRETCH)) {
        label->setFixedWidth(pane.width + 2 * kPaneBorder);
    } else {
        // setFixedWidth set both limits, so both are released here; otherwise a pane whose width
        // went back to 0 would keep its old size.
        label->setMinimumWidth(0);
        label->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

int CStatusBar::CommandToIndex(UINT id) const
{
    // Of several panes with the same id the first is found.
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id)
            return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

// The last argument is ignored: the label is redrawn on each successful call.
BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    m_panes[static_cast<size_t>(index)].text = text ? text : "";
    Render(index);
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    // A bad index gives zeros, so callers never read outputs left unset.
    if (index < 0 || index >= GetCount()) {
        id = style = 0;
        width = 0;
        return;
    }
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.id = id;
    pane.style = style;
    pane.width = width;
    Render(index);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL)
{
    CStatusCmdUI state;
    state.bar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        // Handlers are looked up by this id, while the overrides of CStatusCmdUI reach the pane
        // through m_nIndex; both have to be current before DoUpdate.
        state.m_nID = GetItemID(static_cast<int>(state.m_nIndex));
        // The message pane and separators are nobody's command. A pane that
        // no handler updates keeps what its owner set (SetPaneText): it is
        // never disabled for want of one, as a command would be.
        if (state.m_nID != ID_SEPARATOR && state.m_nIndex != 0)
            state.DoUpdate(target, FALSE);
    }
}

// --- Toolbar ---------------------------------------------------------------------

QWidget* CToolBar::CreateWidget(const CREATESTRUCT&, QWidget* parent)
{
    auto* tools = new QToolBar(parent);
    tools->setMovable(false);
    return tools;
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    m_dwStyle = style;
    return CWnd::CreateEx(0, "ToolbarWindow32", nullptr, style | WS_CHILD, 0, 0, 0, 0,
                          parent ? parent->m_hWnd : nullptr, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)));
}

// The extended style and the border rectangle have no effect here.
BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) { return Create(parent, style, id); }

BOOL CToolBar::LoadToolBar(UINT id)
{
    const std::vector<UINT>* buttons = AfxFindToolBar(id);
    if (buttons == nullptr)
        return FALSE;
    // The strip of the same id holds the pictures, when there is one.
    m_bitmapId = AfxFindBitmapData(id) ? id : 0;
    // m_bitmapId is set before this call because SetButtons passes it on for the pictures; 0 drops
    // the strip of an earlier toolbar.
    return SetButtons(buttons->data(), static_cast<int>(buttons->size()));
}

BOOL CToolBar::LoadBitmap(UINT id)
{
    // Checked before anything changes, so an unknown id leaves the bar with the pictures it had.
    if (AfxFindBitmapData(id) == nullptr)
        return FALSE;
    m_bitmapId = id;
    return SetButtons(m_buttons.data(), static_cast<int>(m_buttons.size()));
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    auto* tools = qobject_cast<QToolBar*>(GetWidget());
    if (tools == nullptr || ids == nullptr || count < 0)
        return FALSE;
    tools->clear();
    m_buttons.assign(ids, ids + count);
    // The click handler captures the handle, not the object. It looks the bar up again at each
    // click and does nothing when there is none.
    HWND self = m_hWnd;
    for (UINT id : m_buttons) {
        if (id == ID_SEPARATOR) {
            tools->addSeparator();
            continue;
        }
        CString text;
        if (text.LoadString(id)) {
            // The part after the line break is the button's text: "Opens a file\nOpen" gives
            // "Open". A string without a break is used whole, and an id without a string shows as
            // its number.
            int tip = text.Find('\n');
            if (tip >= 0)
                text = text.Mid(tip + 1);
        } else {
            text.Format("%u", id);
        }
        QAction* action = tools->addAction(afx::ToQt(text.str()));
        action->setData(id);
        QObject::connect(action, &QAction::triggered, tools, [self, id] {
            // The command goes to the frame the bar belongs to.
            CWnd* bar = CWnd::FromHandlePermanent(self);
            // The command is posted, not sent, so it runs after Qt has finished with the click,
            // and its handler may then rebuild this bar.
            CWnd* frame = bar ? bar->GetParentFrame() : nullptr;
            if (frame)
                frame->PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(self));
        });
    }
    // Called after the loop, when the toolbar already has its new actions.
    afx::DecorateToolBar(self, tools, m_dwStyle, m_bitmapId);
    return TRUE;
}

int CToolBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] == id)
            return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)] : 0;
}

int CToolBar::GetCount() const { return static_cast<int>(m_buttons.size()); }

CString CToolBar::GetButtonText(int index) const
{
    auto* tools = qobject_cast<QToolBar*>(GetWidget());
    // The limit is the number of the widget's actions, separators included, so indexes here agree
    // with those of CommandToIndex.
    if (tools == nullptr || index < 0 || index >= tools->actions().size())
        return CString();
    return afx::FromQt(tools->actions()[index]->text());
}

BOOL CToolBar::SetButtonText(int index, LPCSTR text)
{
    auto* tools = qobject_cast<QToolBar*>(GetWidget());
    if (tools == nullptr || index < 0 || index >= tools->actions().size())
        return FALSE;
    tools->actions()[index]->setText(afx::ToQt(text ? text : ""));
    return TRUE;
}

LRESULT CToolBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The buttons' states, asked by command id.
    if (message == TB_ISBUTTONENABLED || message == TB_ISBUTTONCHECKED) {
        auto* tools = qobject_cast<QToolBar*>(GetWidget());
        // A position in m_buttons serves directly as a position among the actions, because
        // SetButtons adds one action for each id, separators too. Any change there must keep the
        // two in step. An unknown id answers 0, the same as disabled or unchecked.
        int index = CommandToIndex(static_cast<UINT>(wParam));
        if (tools == nullptr || index < 0)
            return 0;
        QAction* action = tools->actions()[index];
        return message == TB_ISBUTTONENABLED ? action->isEnabled() : action->isChecked();
    }
    return CControlBar::DefWindowProc(message, wParam, lParam);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    auto* tools = qobject_cast<QToolBar*>(GetWidget());
    if (tools == nullptr)
        return;
    CToolCmdUI state;
    state.tools = tools;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = GetItemID(static_cast<int>(state.m_nIndex));
        // Unlike the status bar, position 0 is an ordinary item here, and the caller's
        // disableIfNoHandler is passed on, so a button without a handler can be disabled.
        if (state.m_nID != ID_SEPARATOR)
            state.DoUpdate(target, disableIfNoHandler);
    }
}

namespace afx {

void RegisterFrameKinds();
void RegisterCommonControlKinds();
void RegisterSheetKinds();

void RegisterExtraKinds()
{
    // "#32770" is the class name Windows gives dialogs; this entry supplies nothing but the name.
    RegisterKind({"#32770", nullptr, nullptr, nullptr});
    RegisterFrameKinds();
    RegisterCommonControlKinds();
    RegisterSheetKinds();
    RegisterScrollBarKind();
}

} // namespace afx
