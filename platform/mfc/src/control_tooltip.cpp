// The tool tip control: tools are windows, or rectangles of a window's
// client area; when Qt says the mouse rests over one, the tip shows its
// text, asked of the tool's window (TTN_NEEDTEXT) when it has none of its
// own. Qt watches the mouse itself, so the tools' messages need not be
// relayed (RelayEvent takes them and has nothing left to do).
#include "control_kinds.h"
#include "text.h"
#include "tooltip_text.h"
#include "window_table.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>
#include <map>
#include <mfc/tooltips.h>
#include <vector>

// Keeps a list of tools for each tip control and answers Qt's tool tip events from it. The
// CToolTipCtrl methods pack their arguments into a TOOLINFOA and send it to the control, where
// ToolTipProc finds the list by window handle and reads or changes it. Adding a tool also puts an
// event filter on the widget it covers, and that filter later picks the tool under the mouse and
// shows its text. A tool is known by its pair of hwnd and id, which Info builds the same way for
// adding, changing, asking and deleting. The list belongs to the control's widget and goes with
// it.
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

// FromInfo fills this by position, so the order of the fields must match its initializer.
struct Tool {
    UINT flags;
    HWND hwnd;
    // With TTF_IDISHWND this is the tool window's handle, otherwise a number chosen by the caller.
    UINT_PTR id;
    // In client coordinates of hwnd, with right and bottom outside the area; not looked at when
    // TTF_IDISHWND is set.
    RECT rect;
    // The tip's own text; callback: asked each time.
    CString text;
    bool callback;
    LPARAM lParam;
};

// The window whose area the tool is: the tool window itself, or the owner
// whose client rectangle it is.
HWND AreaWindow(const Tool& tool) { return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd; }

// Tools hold plain handles and are not dropped when their window goes, so the handle is checked
// before use. Callers must expect null.
QWidget* ClientWidgetOf(HWND hwnd)
{
    CWnd* wnd = IsWindow(hwnd) ? CWnd::FromHandle(hwnd) : nullptr;
    return wnd ? wnd->GetContainerWidget() : nullptr;
}

class ToolTips : public QObject {
public:
    ToolTips(HWND hwnd, QObject* parent) : QObject(parent), m_hwnd(hwnd) {}

    std::vector<Tool> tools;
    bool active = true;
    // Milliseconds a tip stays; -1 leaves the time to Qt.
    int autoPop = -1;

    // Both parts must match, since tools of different windows may share an id. Gives end() when
    // there is none.
    std::vector<Tool>::iterator Find(HWND hwnd, UINT_PTR id)
    {
        return std::find_if(tools.begin(), tools.end(),
                            [&](const Tool& tool) { return tool.hwnd == hwnd && tool.id == id; });
    }

    // Several tools can lie on one widget, so it is looked up first and gets the filter once.
    // Tools without a widget are passed over.
    void Watch(const Tool& tool)
    {
        QWidget* widget = ClientWidgetOf(AreaWindow(tool));
        if (widget == nullptr)
            return;
        for (const QPointer<QWidget>& watched : m_watched)
            if (watched == widget)
                return;
        widget->installEventFilter(this);
        m_watched.emplace_back(widget);
    }

    // A callback tool is asked at the moment of showing, so its text can differ from one tip to
    // the next. The question goes to tool.hwnd, which for a whole-window tool made by Info is the
    // parent and not the window itself.
    QString TextOf(const Tool& tool) const
    {
        if (!tool.callback)
            return afx::ToQt(tool.text.str());
        return afx::AskToolTipText(tool.hwnd, m_hwnd, static_cast<UINT>(tool.id), QString(), tool.flags);
    }

protected:
    // The watched object is ignored: the mouse position is tested against the whole list instead.
    // Tools are tried in the order they were added and the first hit wins, so where two overlap
    // the earlier one gives the text.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !active)
            return false;
        const QPoint global = static_cast<QHelpEvent*>(event)->globalPos();
        for (const Tool& tool : tools) {
            QWidget* area = ClientWidgetOf(AreaWindow(tool));
            if (area == nullptr || !area->isVisible())
                continue;
            // Each tool may belong to another widget, so the global point is converted anew for
            // each.
            const QPoint at = area->mapFromGlobal(global);
            // QRect takes a width and height, so a RECT of 10,10,50,30 becomes 40 by 20 and holds
            // x from 10 to 49 and y from 10 to 29, leaving out right and bottom as RECT does.
            const QRect rect = (tool.flags & TTF_IDISHWND)
                ? area->rect()
                : QRect(tool.rect.left, tool.rect.top, tool.rect.right - tool.rect.left,
                        tool.rect.bottom - tool.rect.top);
            if (!rect.contains(at))
                continue;
            // An empty text still ends the search: the old tip is hidden and no later tool is
            // tried.
            QString text = TextOf(tool);
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(global, text, area, QRect(), autoPop);
            // True keeps the event from the widget, which would otherwise handle it in its own
            // way; false below lets it through.
            return true;
        }
        return false;
    }

private:
    HWND m_hwnd;
    // QPointer turns null when a widget is destroyed, so a new widget at the same address is not
    // mistaken for one already watched.
    std::vector<QPointer<QWidget>> m_watched;
};

// Holds pointers without owning them: an entry reads as null once the ToolTips object is gone.
std::map<HWND, QPointer<ToolTips>>& Controls()
{
    static std::map<HWND, QPointer<ToolTips>> controls;
    return controls;
}

QWidget* CreateToolTip(HWND hwnd, const CREATESTRUCT&, QWidget* parent)
{
    // The tip itself is Qt's; the control's widget is never shown.
    auto* widget = new QWidget(parent);
    widget->hide();
    // The widget is the parent of the ToolTips object and deletes it, which also removes its event
    // filters.
    Controls()[hwnd] = new ToolTips(hwnd, widget);
    return widget;
}

Tool FromInfo(const TOOLINFOA& info)
{
    // The callback mark is no readable address, so it must be told apart before the text is looked
    // at.
    bool callback = info.lpszText == LPSTR_TEXTCALLBACKA;
    CString text;
    if (!callback && info.lpszText) {
        // A pointer value below 65536 is a string resource id, not an address. Null would pass
        // this test too, so it is ruled out above and gives an empty text. Real text is copied, so
        // the caller's buffer may go after the call.
        if (IS_INTRESOURCE(info.lpszText))
            text.LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)));
        else
            text = info.lpszText;
    }
    return Tool{info.uFlags, info.hwnd, info.uId, info.rect, text, callback, info.lParam};
}

// Leaves lpszText as the caller set it; the text is fetched with TTM_GETTEXTA.
void ToInfo(const Tool& tool, TOOLINFOA& info)
{
    info.uFlags = tool.flags;
    info.hwnd = tool.hwnd;
    info.uId = tool.id;
    info.rect = tool.rect;
    info.lParam = tool.lParam;
}

LRESULT ToolTipProc(HWND hwnd, QWidget*, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto it = Controls().find(hwnd);
    ToolTips* tips = it == Controls().end() ? nullptr : it->second.data();
    auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
    if (tips == nullptr) {
        handled = false;
        return 0;
    }
    auto tool = info ? tips->Find(info->hwnd, info->uId) : tips->tools.end();
    switch (message) {
    case TTM_ADDTOOLA:
        if (info == nullptr)
            return FALSE;
        // Adding the same hwnd and id again replaces the tool in place, so it keeps its turn in
        // the search and the count does not grow.
        if (tool != tips->tools.end())
            *tool = FromInfo(*info);
        else
            tips->tools.push_back(FromInfo(*info));
        tips->Watch(FromInfo(*info));
        return TRUE;
    case TTM_DELTOOLA:
        // The filter stays on the widget, as other tools may share it; with no tool under the
        // mouse it lets events pass.
        if (tool != tips->tools.end())
            tips->tools.erase(tool);
        return 0;
    case TTM_UPDATETIPTEXTA:
        // A tool is found only when info is not null, so info can be read here without another
        // test.
        if (tool != tips->tools.end()) {
            Tool changed = FromInfo(*info);
            // Only the text and its callback mark are taken over. UpdateTipText sends an all-zero
            // rectangle, so replacing the whole tool would lose the area it covers.
            tool->text = changed.text;
            tool->callback = changed.callback;
        }
        return 0;
    case TTM_NEWTOOLRECTA:
        if (tool != tips->tools.end())
            tool->rect = info->rect;
        return 0;
    case TTM_GETTOOLINFOA:
        if (tool == tips->tools.end())
            return FALSE;
        ToInfo(*tool, *info);
        return TRUE;
    case TTM_GETTEXTA:
        // The caller's buffer holds 80 bytes, as the control's own does.
        if (tool != tips->tools.end() && info->lpszText)
            afx::CopyOut(afx::FromQt(tips->TextOf(*tool)), info->lpszText, 80);
        return 0;
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(tips->tools.size());
    case TTM_ACTIVATE:
        tips->active = wParam != 0;
        // Switching off also removes a tip already on screen; the filter alone would only hold
        // back the next one.
        if (!tips->active)
            QToolTip::hideText();
        return 0;
    case TTM_SETDELAYTIME:
        // Qt keeps one waiting time for every tip; how long a tip stays is each tip's.
        if (wParam == TTDT_AUTOPOP || wParam == TTDT_AUTOMATIC)
            tips->autoPop = static_cast<int>(static_cast<short>(LOWORD(lParam)));
        return 0;
    case TTM_POP: QToolTip::hideText(); return 0;
    case TTM_RELAYEVENT: return 0;
    // Only the table entry goes here; the object goes with its widget. Leaving the switch reports
    // the message as not handled, so the usual clean-up still runs.
    case WM_NCDESTROY: Controls().erase(hwnd); break;
    default: break;
    }
    handled = false;
    return 0;
}

// Builds the key that ToolTipProc looks tools up by. An id of 0 means the whole window, so a
// rectangle tool needs an id other than 0.
TOOLINFOA Info(CWnd* window, UINT_PTR id, LPCRECT rect)
{
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.hwnd = window ? window->m_hWnd : nullptr;
    info.uId = id;
    if (id == 0 && window) {
        // A whole window is a tool of the window it is in.
        info.hwnd = GetParent(window->m_hWnd);
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(window->m_hWnd);
    }
    // Without a rect the area stays all zero, which contains no point.
    if (rect)
        info.rect = *rect;
    return info;
}

} // namespace

namespace afx {

void RegisterToolTipKind()
{
    RegisterKind({TOOLTIPS_CLASSA, &CreateToolTip, &afx::HandledBy<ToolTipProc>, &afx::MakeWrapper<CToolTipCtrl>});
}

} // namespace afx

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    return CWnd::CreateEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                          nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text, LPCRECT rect, UINT_PTR id)
{
    TOOLINFOA info = Info(window, id, rect);
    info.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

// The id travels inside the text pointer and FromInfo loads the string when the tool is added.
BOOL CToolTipCtrl::AddTool(CWnd* window, UINT textId, LPCRECT rect, UINT_PTR id)
{
    return AddTool(window, MAKEINTRESOURCE(textId), rect, id);
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id)
{
    TOOLINFOA info = Info(window, id, nullptr);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id)
{
    TOOLINFOA info = Info(window, id, nullptr);
    info.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR id, LPCRECT rect)
{
    TOOLINFOA info = Info(window, id, rect);
    SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}

// Overwrites all of info first, so after FALSE it holds just the key that was asked for.
BOOL CToolTipCtrl::GetToolInfo(TOOLINFOA& info, CWnd* window, UINT_PTR id) const
{
    info = Info(window, id, nullptr);
    return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::GetText(CString& text, CWnd* window, UINT_PTR id) const
{
    // The size must match the 80 that TTM_GETTEXTA copies with. It starts zeroed, so an unknown
    // tool gives an empty text.
    char buffer[80] = {};
    TOOLINFOA info = Info(window, id, nullptr);
    info.lpszText = buffer;
    SendMessage(TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&info));
    text = buffer;
}
