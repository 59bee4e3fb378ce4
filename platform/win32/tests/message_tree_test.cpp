/*
 * Checks the relations between windows: sibling order, control ids, parents, owners and the two
 * enumerations. The tests build small trees with the fixture's Make, then read them back either by
 * following GetWindow links or by letting an enumeration fill a Visit through its LPARAM. Sibling
 * order is by creation, and it has to hold when windows are destroyed, created later or moved to
 * another parent.
 */
#include "message_support.h"

#include <win32/error.h>

#include <cstring>

using namespace msgtest;

namespace {

// Follows one GetWindow relation from the first window until it gives null, so a null start yields
// an empty list. A link that led back into the chain would keep it from ending.
std::vector<HWND> Walk(HWND first, UINT next)
{
    std::vector<HWND> out;
    for (HWND w = first; w != nullptr; w = GetWindow(w, next))
        out.push_back(w);
    return out;
}

// State of one enumeration, handed to Visitor as its LPARAM. It must outlive the call, and a fresh
// one is needed for each enumeration because seen is not cleared.
struct Visit {
    std::vector<HWND> seen;
    HWND stopAt = nullptr;
    HWND destroyOnFirst = nullptr;
};

BOOL CALLBACK Visitor(HWND hwnd, LPARAM lParam)
{
    auto* v = reinterpret_cast<Visit*>(lParam);
    // Destroys before the first window is recorded, so the enumeration has to cope with a tree
    // that changes while it runs.
    if (v->seen.empty() && v->destroyOnFirst != nullptr)
        DestroyWindow(v->destroyOnFirst);
    v->seen.push_back(hwnd);
    // The window is recorded before the stop is decided, so stopAt is the last entry in seen. With
    // stopAt left null the walk goes on to its end.
    return hwnd != v->stopAt;
}

} // namespace

TEST_F(MessageTest, SiblingsKeepTheirCreationOrderThroughSlotReuse)
{
    HWND dialog = Make(nullptr, WS_POPUP);
    HWND a = Make(dialog, WS_CHILD, "", 10);
    HWND b = Make(dialog, WS_CHILD, "", 11);
    HWND c = Make(dialog, WS_CHILD, "", 12);
    EXPECT_EQ(Walk(GetWindow(dialog, GW_CHILD), GW_HWNDNEXT), (std::vector<HWND>{a, b, c}));
    // The backward walk starts from the last sibling, reached through b, and so checks the
    // previous links separately from the next links.
    EXPECT_EQ(Walk(GetWindow(b, GW_HWNDLAST), GW_HWNDPREV), (std::vector<HWND>{c, b, a}));
    EXPECT_EQ(GetWindow(c, GW_HWNDFIRST), a);
    DestroyWindow(a);
    HWND d = Make(dialog, WS_CHILD, "", 13); // may take a's slot, comes last all the same
    EXPECT_EQ(Walk(GetWindow(dialog, GW_CHILD), GW_HWNDNEXT), (std::vector<HWND>{b, c, d}));
    EXPECT_EQ(GetWindow(d, GW_CHILD), nullptr);
}

TEST_F(MessageTest, ControlsAreFoundByTheirIds)
{
    HWND dialog = Make(nullptr, WS_POPUP);
    HWND edit = Make(dialog, WS_CHILD, "", 1001);
    HWND label = Make(dialog, WS_CHILD, "Price", 1002);
    EXPECT_EQ(GetDlgItem(dialog, 1001), edit);
    EXPECT_EQ(GetDlgItem(dialog, 1002), label);
    EXPECT_EQ(GetDlgCtrlID(edit), 1001);
    EXPECT_EQ(GetDlgCtrlID(dialog), 0);
    SetLastError(0);
    EXPECT_EQ(GetDlgItem(dialog, 1003), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));

    ASSERT_TRUE(SetDlgItemTextA(dialog, 1001, "100.5"));
    char text[16];
    EXPECT_EQ(GetDlgItemTextA(dialog, 1001, text, sizeof text), 5u);
    EXPECT_STREQ(text, "100.5");
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1002, WM_GETTEXTLENGTH, 0, 0), 5);
    // An absent control must also empty the buffer, which still holds "100.5" from the read above.
    EXPECT_EQ(GetDlgItemTextA(dialog, 1003, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
}

TEST_F(MessageTest, EnumChildWindowsWalksDepthFirstUntilTold)
{
    HWND top = Make(nullptr, WS_OVERLAPPEDWINDOW);
    HWND a = Make(top, WS_CHILD);
    HWND a1 = Make(a, WS_CHILD);
    HWND b = Make(top, WS_CHILD);
    HWND a2 = Make(a, WS_CHILD);
    Visit all;
    EnumChildWindows(top, Visitor, reinterpret_cast<LPARAM>(&all));
    // a2 was created after b but comes before it, because the walk finishes the children of a
    // before it moves on to the next sibling.
    EXPECT_EQ(all.seen, (std::vector<HWND>{a, a1, a2, b}));
    Visit stopped;
    stopped.stopAt = a1;
    EnumChildWindows(top, Visitor, reinterpret_cast<LPARAM>(&stopped));
    EXPECT_EQ(stopped.seen, (std::vector<HWND>{a, a1}));
    Visit destroying;
    destroying.destroyOnFirst = b;
    EnumChildWindows(top, Visitor, reinterpret_cast<LPARAM>(&destroying));
    // b was destroyed during the visit to a, so the walk must leave it out although it existed
    // when the enumeration began.
    EXPECT_EQ(destroying.seen, (std::vector<HWND>{a, a1, a2}));
}

TEST_F(MessageTest, EnumThreadWindowsTakesTheThreadsTopLevelWindows)
{
    HWND frame = Make(nullptr, WS_OVERLAPPEDWINDOW);
    Make(frame, WS_CHILD);
    Make(HWND_MESSAGE);
    HWND popup = Make(frame, WS_POPUP);
    Visit mine;
    EXPECT_TRUE(EnumThreadWindows(ThisThread(), Visitor, reinterpret_cast<LPARAM>(&mine)));
    // The child and the message-only window are left out, while the owned popup counts as
    // top-level.
    EXPECT_EQ(mine.seen, (std::vector<HWND>{frame, popup}));
    Visit stopped;
    stopped.stopAt = frame;
    // FALSE means that the callback stopped the enumeration, and further down also that the thread
    // had no window to offer.
    EXPECT_FALSE(EnumThreadWindows(ThisThread(), Visitor, reinterpret_cast<LPARAM>(&stopped)));
    LoopThread other; // its only window is message-only
    Visit none;
    EXPECT_FALSE(EnumThreadWindows(other.threadId, Visitor, reinterpret_cast<LPARAM>(&none)));
    EXPECT_TRUE(none.seen.empty());
}

TEST_F(MessageTest, AncestorsFollowParentsAndOwners)
{
    HWND frame = Make(nullptr, WS_OVERLAPPEDWINDOW);
    HWND popup = Make(frame, WS_POPUP);
    HWND child = Make(popup, WS_CHILD);
    HWND grandchild = Make(child, WS_CHILD);
    EXPECT_EQ(GetAncestor(grandchild, GA_PARENT), child);
    // The popup is owned by the frame, not its child, so GA_ROOT stops there while GA_ROOTOWNER
    // goes on through the owner to the frame.
    EXPECT_EQ(GetAncestor(grandchild, GA_ROOT), popup);
    EXPECT_EQ(GetAncestor(grandchild, GA_ROOTOWNER), frame);
    EXPECT_EQ(GetAncestor(frame, GA_PARENT), nullptr);
    EXPECT_EQ(GetAncestor(frame, GA_ROOT), frame);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), frame);
    EXPECT_EQ(GetWindow(child, GW_OWNER), nullptr);
}

TEST_F(MessageTest, AWindowMovedToAnotherParentTakesItsPlaceByCreationOrder)
{
    HWND left = Make(nullptr, WS_POPUP);
    HWND right = Make(nullptr, WS_POPUP);
    HWND a = Make(left, WS_CHILD, "", 1);
    HWND b = Make(right, WS_CHILD, "", 2);
    HWND c = Make(left, WS_CHILD, "", 3);
    EXPECT_EQ(SetParent(b, left), right);
    // b was created between a and c, so it lands between them and not at the end. SetParent itself
    // answers with the former parent.
    EXPECT_EQ(Walk(GetWindow(left, GW_CHILD), GW_HWNDNEXT), (std::vector<HWND>{a, b, c}));
    EXPECT_EQ(GetWindow(right, GW_CHILD), nullptr);
    EXPECT_EQ(SetParent(a, right), left);
    EXPECT_EQ(Walk(GetWindow(left, GW_CHILD), GW_HWNDNEXT), (std::vector<HWND>{b, c}));
    EXPECT_EQ(Walk(GetWindow(c, GW_HWNDLAST), GW_HWNDPREV), (std::vector<HWND>{c, b}));
    EXPECT_EQ(Walk(GetWindow(right, GW_CHILD), GW_HWNDNEXT), (std::vector<HWND>{a}));
    DestroyWindow(b);
    EXPECT_EQ(GetWindow(left, GW_CHILD), c);
    // With a moved away and b destroyed, c must have become the first child, with no stale link to
    // a former sibling.
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), nullptr);
}
