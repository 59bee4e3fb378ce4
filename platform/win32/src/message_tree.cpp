// How windows hang together: parents and children, owners, siblings in
// creation order, control ids, and the searches and walks over them.
#include "message_table.h"

#include <win32/error.h>

#include <algorithm>

namespace win32::msg {
namespace {

// A null name matches every text; otherwise case is ignored.
bool MatchesName(LPCSTR wanted, const std::string& have)
{
    return wanted == nullptr || FoldCase(wanted) == FoldCase(have.c_str());
}

bool IsTopLevel(const Window& w) { return w.parent == nullptr && !w.messageOnly; }

// The list of siblings the window is in, null when its parent is gone.
Siblings* ListOf(Tables& t, const Window& w, Siblings& parentEnds)
{
    if (w.parent == nullptr)
        return w.messageOnly ? &t.messageOnly : &t.topLevel;
    Window* parent = Find(t, w.parent);
    if (parent == nullptr)
        return nullptr;
    // A parent keeps its two ends as separate fields, so the caller gets a copy; changes to it are
    // lost unless StoreEnds writes them back. The two lists without a parent are handed out
    // directly.
    parentEnds = Siblings{parent->firstChild, parent->lastChild};
    return &parentEnds;
}

// Writes back the ends of a parent's children.
void StoreEnds(Tables& t, const Window& w, const Siblings& ends)
{
    // Those lists were changed in place.
    if (w.parent == nullptr)
        return;
    if (Window* parent = Find(t, w.parent)) {
        parent->firstChild = ends.first;
        parent->lastChild = ends.last;
    }
}

template <typename Visit> void ForEachIn(Tables& t, HWND first, Visit visit)
{
    for (HWND h = first; h != nullptr;) {
        Window* w = Find(t, h);
        if (w == nullptr)
            break;
        // Read before the visit, so that the walk does not depend on the window's links
        // afterwards.
        HWND next = w->next;
        visit(h, *w);
        h = next;
    }
}

// The windows of a list that pass a test, in creation order.
template <typename Test> std::vector<HWND> Where(Tables& t, HWND first, Test test)
{
    std::vector<HWND> handles;
    ForEachIn(t, first, [&](HWND h, const Window& w) {
        if (test(w))
            handles.push_back(h);
    });
    return handles;
}

std::vector<HWND> ChildrenOf(Tables& t, HWND hwnd)
{
    Window* w = Find(t, hwnd);
    return w ? Where(t, w->firstChild, [](const Window&) { return true; }) : std::vector<HWND>{};
}

// Each child is followed by its own descendants before its next sibling: for children B and C,
// with D inside B, the order is B, D, C.
void AddDescendants(Tables& t, HWND hwnd, std::vector<HWND>& out)
{
    for (HWND child : ChildrenOf(t, hwnd)) {
        out.push_back(child);
        AddDescendants(t, child, out);
    }
}

// What collect picks from the table, under its lock.
template <typename Collect> std::vector<HWND> Collected(Collect collect)
{
    // The handles are copied under the lock, which is let go on return. Window procedures and
    // enumeration callbacks can then call functions that take this lock, which is not recursive.
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    return collect(t);
}

// Calls proc on each window that still lives (an earlier call may have
// destroyed some) until it answers FALSE; false then.
bool VisitLiving(const std::vector<HWND>& windows, WNDENUMPROC proc, LPARAM lParam)
{
    // The handles are a snapshot, so each is checked just before its call. Windows created
    // meanwhile are not visited.
    for (HWND w : windows)
        if (IsWindow(w) && !proc(w, lParam))
            return false;
    return true;
}

// The owner of a top-level window, the parent of a child.
HWND Above(const Window& w, bool owners)
{
    // A parent goes before an owner, even when owners are asked for.
    if (w.parent != nullptr)
        return w.parent;
    return owners ? w.owner : nullptr;
}

} // namespace

std::vector<HWND> Related(HWND hwnd, Relation relation)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    if (relation == Relation::children)
        return ChildrenOf(t, hwnd);
    // Owned windows are top-level ones.
    return Where(t, t.topLevel.first, [hwnd](const Window& w) { return (w.style & WS_CHILD) == 0 && w.owner == hwnd; });
}

// The window's parent and messageOnly must be set before the call, as they choose the list. When
// the parent is gone the window is left out of any list.
void Link(Tables& t, Window& w)
{
    Siblings parentEnds;
    Siblings* list = ListOf(t, w, parentEnds);
    if (list == nullptr)
        return;
    HWND self = HandleOf(t, w);
    // From the end: a new window is the last; one moved to another parent
    // takes its place by creation order.
    HWND after = list->last;
    // With siblings of serials 3, 5 and 9, a window of serial 7 passes 9 and stops at 5, so it
    // goes between them.
    while (after != nullptr) {
        Window* a = Find(t, after);
        if (a == nullptr || a->serial < w.serial)
            break;
        after = a->previous;
    }
    Window* a = after ? Find(t, after) : nullptr;
    w.previous = after;
    // Without an older sibling the window becomes the first, and the former first, if any, follows
    // it.
    w.next = a ? a->next : list->first;
    if (a)
        a->next = self;
    else
        list->first = self;
    if (Window* n = w.next ? Find(t, w.next) : nullptr)
        n->previous = self;
    else
        list->last = self;
    StoreEnds(t, w, *list);
}

// Must run while parent and messageOnly still name the list the window is in; otherwise the ends
// of the wrong list are looked at. The neighbours are joined to each other even when the parent is
// gone.
void Unlink(Tables& t, Window& w)
{
    Siblings parentEnds;
    Siblings* list = ListOf(t, w, parentEnds);
    Window* p = w.previous ? Find(t, w.previous) : nullptr;
    Window* n = w.next ? Find(t, w.next) : nullptr;
    if (p)
        p->next = w.next;
    if (n)
        n->previous = w.previous;
    if (list != nullptr) {
        // Both ends are tested on their own: an only child is first and last at once, and both
        // become null.
        if (list->first == HandleOf(t, w))
            list->first = w.next;
        if (list->last == HandleOf(t, w))
            list->last = w.previous;
        StoreEnds(t, w, *list);
    }
    w.previous = nullptr;
    w.next = nullptr;
}

} // namespace win32::msg

using namespace win32::msg;

HWND GetParent(HWND hwnd)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, hwnd);
    if (w == nullptr)
        return nullptr;
    // The style decides, not the parent field. A child answers its parent, a popup its owner, and
    // any other window null, even if it has an owner.
    if (w->style & WS_CHILD)
        return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, child);
    if (w == nullptr)
        return nullptr;
    const bool messageOnly = newParent == HWND_MESSAGE;
    // Both refusals below come before any link is touched, so a failed call leaves the tree as it
    // was.
    if (newParent != nullptr && !messageOnly) {
        if (FindOrFail(t, newParent) == nullptr)
            return nullptr;
        // A window may not become its own ancestor: the parent chain must end.
        for (HWND up = newParent; up != nullptr;) {
            // The climb starts at newParent itself, so making a window its own parent is refused
            // too.
            if (up == child) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
            Window* p = Find(t, up);
            up = p != nullptr ? p->parent : nullptr;
        }
    }
    HWND previous = w->parent;
    // Unlink needs the old parent and Link the new one, so the fields change between the two. The
    // window keeps its serial and may land in the middle of its new siblings. Its style is not
    // changed.
    Unlink(t, *w);
    w->parent = messageOnly ? nullptr : newParent;
    w->messageOnly = messageOnly;
    Link(t, *w);
    // Null is also the answer for a window that had no parent, so it does not prove failure.
    return previous;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = Find(t, hwnd);
    // Climbs from hwnd towards the root and stops at the first window without WS_CHILD. The test
    // is on the parent, so a window is not its own child.
    while (w != nullptr && (w->style & WS_CHILD) && w->parent != nullptr) {
        if (w->parent == parent)
            return TRUE;
        w = Find(t, w->parent);
    }
    return FALSE;
}

HWND GetWindow(HWND hwnd, UINT command)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, hwnd);
    if (w == nullptr)
        return nullptr;
    // Owner and first child come from the window itself; the commands below need its list of
    // siblings.
    if (command == GW_OWNER)
        return (w->style & WS_CHILD) ? nullptr : w->owner;
    if (command == GW_CHILD)
        return w->firstChild;
    Siblings parentEnds;
    Siblings* list = ListOf(t, *w, parentEnds);
    switch (command) {
    // If the parent is gone there is no list, and the window stands for its own first and last.
    case GW_HWNDFIRST: return list ? list->first : hwnd;
    case GW_HWNDLAST: return list ? list->last : hwnd;
    case GW_HWNDNEXT: return w->next;
    case GW_HWNDPREV: return w->previous;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, hwnd);
    if (w == nullptr)
        return nullptr;
    if (flags == GA_PARENT)
        return w->parent;
    if (flags != GA_ROOT && flags != GA_ROOTOWNER) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HWND top = hwnd;
    // Bounded by the table's size: an owner chain that loops ends too.
    for (size_t steps = 0; steps < t.windows.size(); ++steps) {
        // GA_ROOT climbs parents only, GA_ROOTOWNER owners as well. For a child in a popup owned
        // by a main window, the first ends at the popup, the second at the main window.
        Window* up = Find(t, Above(*w, flags == GA_ROOTOWNER));
        if (up == nullptr)
            break;
        top = HandleOf(t, *up);
        w = up;
    }
    return top;
}

// Without a parent it walks the top-level windows, otherwise all descendants and not just direct
// children. The answer is TRUE even when proc stops the walk early.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    if (proc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    VisitLiving(Collected([parent](Tables& t) {
                    std::vector<HWND> found;
                    if (parent == nullptr)
                        found = Where(t, t.topLevel.first, IsTopLevel);
                    else
                        AddDescendants(t, parent, found);
                    return found;
                }),
                proc, lParam);
    return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam)
{
    if (proc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<HWND> found = Collected([threadId](Tables& t) {
        return Where(t, t.topLevel.first,
                     [threadId](const Window& w) { return w.thread == threadId && IsTopLevel(w); });
    });
    // FALSE means either that the thread has no top-level window or that proc stopped the walk.
    return !found.empty() && VisitLiving(found, proc, lParam);
}

HWND GetDlgItem(HWND dialog, int id)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    if (FindOrFail(t, dialog) == nullptr)
        return nullptr;
    HWND found = nullptr;
    // Only direct children are searched. The walk cannot be stopped, so the null test keeps the
    // first match, the oldest child with this id. The lock is still held from the check above, so
    // Find succeeds again.
    ForEachIn(t, Find(t, dialog)->firstChild, [&](HWND child, const Window& w) {
        if (found == nullptr && w.id == id)
            found = child;
    });
    if (found != nullptr)
        return found;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

// An answer of 0 may mean a bad handle, a window that is no child, or a real id of 0.
int GetDlgCtrlID(HWND hwnd)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    Window* w = FindOrFail(t, hwnd);
    return w != nullptr && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // GetDlgItem has let the table's lock go when it returns, so the control's procedure runs
    // without it. A missing control also answers 0.
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessageA(item, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr && SetWindowTextA(item, text);
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size)
{
    // Emptied first, so that a missing control leaves an empty string and not old contents.
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? static_cast<UINT>(GetWindowTextA(item, buffer, size)) : 0;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    Tables& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    WindowClass* wanted = nullptr;
    if (className != nullptr) {
        wanted = FindClass(t, className);
        // An unknown class ends the search here; otherwise its atom would be 0 below, which stands
        // for any class.
        if (wanted == nullptr)
            return nullptr;
    }
    const ATOM atom = wanted != nullptr ? wanted->atom : 0;
    // The list is in creation order, so the oldest match is answered. A window with WS_CHILD is
    // passed over even when it has no parent, as after SetParent with null.
    std::vector<HWND> found = Where(t, t.topLevel.first, [&](const Window& w) {
        return IsTopLevel(w) && (w.style & WS_CHILD) == 0 && (atom == 0 || w.classAtom == atom) &&
            MatchesName(windowName, w.text);
    });
    return found.empty() ? nullptr : found.front();
}
