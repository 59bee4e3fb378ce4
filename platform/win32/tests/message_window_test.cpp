/*
 * Checks the life of windows and their classes: creation, destruction, stored window data, text,
 * styles, class names, handles and the threads that own them. Most windows use a recording
 * procedure, whose log lets a test compare the order of messages after the fact. A test can also
 * set a handler on the recorder to answer a message itself, and an empty optional leaves the
 * message to the normal handling. Where a call is refused, the last error is usually set to 0
 * first, so that the code read afterwards comes from that call.
 */
#include "message_support.h"

#include <win32/error.h>
#include <win32/process.h>

#include <algorithm>
#include <cstring>

using namespace msgtest;

namespace {

// Reduces the log to the four messages that begin and end a window, with their order and window
// kept, so that other messages do not disturb the comparison.
std::vector<std::pair<HWND, UINT>> Lifecycle(Recorder& r)
{
    std::vector<std::pair<HWND, UINT>> out;
    for (const Received& m : r.Log())
        if (m.message == WM_NCCREATE || m.message == WM_CREATE || m.message == WM_DESTROY || m.message == WM_NCDESTROY)
            out.emplace_back(m.hwnd, m.message);
    return out;
}

// A procedure that can be told apart from the recording one by its answer to WM_APP, 1234 against
// 0.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_APP)
        return 1234;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

TEST_F(MessageTest, CreationAndDestructionSendTheirMessagesInOrder)
{
    bool validInDestroy = false;
    recorder.handler = [&validInDestroy](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Each WM_DESTROY overwrites the flag, so the value checked at the end is the one from the
        // child, which gets the message last.
        if (msg == WM_DESTROY)
            validInDestroy = IsWindow(hwnd) != FALSE;
        return std::nullopt;
    };
    HWND parent = Make(nullptr, WS_OVERLAPPEDWINDOW, "frame");
    HWND child = Make(parent, WS_CHILD, "", 100);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_TRUE(IsChild(parent, child));
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_ID), 100);
    ASSERT_TRUE(DestroyWindow(parent));
    using Step = std::pair<HWND, UINT>;
    // Destruction goes down the tree with WM_DESTROY, parent first, and comes back up with
    // WM_NCDESTROY, child first. A parent can thus still reach its children in WM_DESTROY, and is
    // itself the last to go.
    EXPECT_EQ(Lifecycle(recorder),
              (std::vector<Step>{{parent, WM_NCCREATE},
                                 {parent, WM_CREATE},
                                 {child, WM_NCCREATE},
                                 {child, WM_CREATE},
                                 {parent, WM_DESTROY},
                                 {child, WM_DESTROY},
                                 {child, WM_NCDESTROY},
                                 {parent, WM_NCDESTROY}}));
    EXPECT_TRUE(validInDestroy);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(MessageTest, OwnedWindowsGoBeforeTheirOwner)
{
    HWND owner = Make(nullptr, WS_OVERLAPPEDWINDOW);
    HWND popup = Make(owner, WS_POPUP);
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtrA(popup, GWLP_HWNDPARENT)), owner);
    DestroyWindow(owner);
    std::vector<UINT> popupSteps = recorder.Messages(popup);
    std::vector<UINT> ownerSteps = recorder.Messages(owner);
    EXPECT_EQ(popupSteps.back(), WM_NCDESTROY);
    EXPECT_FALSE(IsWindow(popup));
    auto log = recorder.Log();
    // Finds the first log entry for a window and message. The iterators point into the local copy
    // of the log, so comparing them compares positions in time.
    auto first = [&](HWND h, UINT msg) {
        return std::find_if(log.begin(), log.end(), [&](const Received& r) { return r.hwnd == h && r.message == msg; });
    };
    // Unlike a child, an owned window is completely gone before its owner even gets WM_DESTROY.
    EXPECT_LT(first(popup, WM_NCDESTROY), first(owner, WM_DESTROY));
}

TEST_F(MessageTest, CreationEndsWhenTheWindowRefusesIt)
{
    for (UINT refused : {WM_NCCREATE, WM_CREATE}) {
        SCOPED_TRACE(refused);
        Recorder r;
        r.handler = [refused](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (msg == refused)
                return refused == WM_CREATE ? -1 : FALSE;
            return std::nullopt;
        };
        EXPECT_EQ(MakeWindow(r), nullptr);
        std::vector<UINT> seen = r.Messages();
        ASSERT_FALSE(seen.empty());
        // Even a refused window gets WM_NCDESTROY as its last message, so a procedure can release
        // there what it set up earlier.
        EXPECT_EQ(seen.back(), WM_NCDESTROY);
        // The caller only got null, so the handle of the short-lived window is taken from the log.
        EXPECT_FALSE(IsWindow(r.Log().front().hwnd));
    }
}

TEST_F(MessageTest, WindowLongsKeepUserDataProcedureAndExtraBytes)
{
    // Created directly with a null creation parameter, so its user data starts at 0 and the test
    // can use the slot itself.
    HWND w = CreateWindowExA(0, TestClass(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    windows.push_back(w);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(SetWindowLongPtrA(w, GWLP_USERDATA, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 0x1234);
    // Must be back at 0 before the next message is sent to the window.
    EXPECT_EQ(SetWindowLongPtrA(w, GWLP_USERDATA, 0), 0x1234); // the recording procedure reads it

    auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PlainProc)));
    EXPECT_EQ(old, &RecordingProc);
    EXPECT_EQ(SendMessageA(w, WM_APP, 0, 0), 1234);
    // Calls the old procedure directly and so passes by PlainProc, which would have answered 1234.
    EXPECT_EQ(CallWindowProcA(old, w, WM_APP, 0, 0), 0);
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrA(w, GWLP_WNDPROC, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The refused null procedure must leave the current one in place, or the next message would
    // have nowhere to go.
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&PlainProc));

    // An eight-byte value at offset 8 fills bytes 8 to 15, the end of the extra bytes.
    EXPECT_EQ(SetWindowLongPtrA(w, 8, 0x1122334455667788LL), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, 8), 0x1122334455667788LL);
    EXPECT_EQ(SetWindowLongA(w, 0, -5), 0);
    EXPECT_EQ(GetWindowLongA(w, 0), -5);
    // Offset 9 would need bytes 9 to 16, one too many, and 16 starts past the end. The negative
    // numbers match no named slot.
    for (int bad : {9, 16, -2, -100}) {
        SetLastError(0);
        EXPECT_EQ(GetWindowLongPtrA(w, bad), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << bad;
    }
    SetLastError(0);
    // The 32-bit call cannot return a whole 64-bit pointer, so it refuses this index instead of
    // cutting the value.
    EXPECT_EQ(GetWindowLongA(w, GWLP_WNDPROC), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
}

TEST_F(MessageTest, StyleChangesPassThroughTheWindow)
{
    recorder.handler = [](HWND, UINT msg, WPARAM index, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_STYLECHANGING && static_cast<int>(index) == GWL_EXSTYLE)
            reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_EX_CONTROLPARENT;
        return std::nullopt;
    };
    HWND w = Make(nullptr, WS_POPUP);
    EXPECT_EQ(SetWindowLongA(w, GWL_EXSTYLE, WS_EX_TOOLWINDOW), 0);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_EXSTYLE)), WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT);
    EXPECT_EQ(static_cast<DWORD>(SetWindowLongA(w, GWL_STYLE, WS_POPUP | WS_VISIBLE)), WS_POPUP);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), WS_POPUP | WS_VISIBLE);
    std::vector<UINT> seen = recorder.Messages(w);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_STYLECHANGING), 2);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_STYLECHANGED), 2);
}

TEST_F(MessageTest, WindowTextGoesThroughTheTextMessages)
{
    HWND w = Make(nullptr, 0, "Order book");
    EXPECT_EQ(GetWindowTextLengthA(w), 10);
    char text[6];
    // Six bytes hold five characters and the NUL, so "Order book" is cut to "Order" and the answer
    // does not count the NUL.
    EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 5);
    EXPECT_STREQ(text, "Order");
    ASSERT_TRUE(SetWindowTextA(w, "Trades"));
    char whole[32];
    EXPECT_EQ(GetWindowTextA(w, whole, sizeof whole), 6);
    EXPECT_STREQ(whole, "Trades");
    // Null text is accepted and leaves the window with an empty text.
    ASSERT_TRUE(SetWindowTextA(w, nullptr));
    EXPECT_EQ(GetWindowTextLengthA(w), 0);
}

TEST_F(MessageTest, CloseDestroysThroughTheDefaultProcedure)
{
    HWND w = Make();
    // The default procedure turns SC_CLOSE into WM_CLOSE, and its answer to WM_CLOSE is to destroy
    // the window.
    SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(w));
    std::vector<UINT> seen = recorder.Messages(w);
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_CLOSE), seen.end());
}

TEST_F(MessageTest, ClassesAreOneNameSpaceWithoutRegardToCase)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "WrelNotifyWndClass";
    wc.lpszMenuName = "menu";
    ATOM atom = RegisterClassA(&wc);
    ASSERT_GE(atom, 0xC000);
    // Class names and registered messages share one table of atoms, so the same name in another
    // case gives the same number.
    EXPECT_EQ(RegisterWindowMessageA("wrelnotifywndclass"), atom);
    wc.lpszClassName = "WRELNOTIFYWNDCLASS";
    SetLastError(0);
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    WNDCLASSA info{};
    ASSERT_TRUE(GetClassInfoA(nullptr, "wrelNotifyWndClass", &info));
    EXPECT_EQ(info.lpfnWndProc, &PlainProc);
    EXPECT_STREQ(info.lpszMenuName, "menu");
    // The class may be given by its atom in place of its name. This window is not made through the
    // fixture, and the class cannot be unregistered until it is destroyed.
    HWND w = CreateWindowA(MAKEINTATOM(atom), "WrelNotifyWnd", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    char name[64];
    EXPECT_EQ(GetClassNameA(w, name, sizeof name), 18);
    // The name comes back in the case it was registered with, whatever case was used to look it
    // up.
    EXPECT_STREQ(name, "WrelNotifyWndClass");
    EXPECT_EQ(FindWindowA("WrelNotifyWndClass", nullptr), w);
    EXPECT_EQ(FindWindowA(nullptr, "wrelnotifywnd"), w);

    SetLastError(0);
    EXPECT_FALSE(UnregisterClassA("WrelNotifyWndClass", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA("WrelNotifyWndClass", nullptr));
    SetLastError(0);
    EXPECT_EQ(CreateWindowA("WrelNotifyWndClass", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    EXPECT_FALSE(UnregisterClassA("WrelNotifyWndClass", nullptr));
}

TEST_F(MessageTest, MessageOnlyWindowsAreHidden)
{
    HWND hidden = Make(HWND_MESSAGE, 0, "hidden one");
    HWND shown = Make(nullptr, 0, "shown one");
    EXPECT_EQ(GetParent(hidden), nullptr);
    // Same class and matching text, yet the search does not find it, because FindWindowA looks
    // only among top-level windows.
    EXPECT_EQ(FindWindowA(TestClass(), "hidden one"), nullptr);
    EXPECT_EQ(FindWindowA(TestClass(), "shown one"), shown);
}

TEST_F(MessageTest, HandlesAreSmallIntegersOwnedByTheirThread)
{
    HWND w = Make();
    auto value = reinterpret_cast<uintptr_t>(w);
    EXPECT_GT(value, 0u);
    // Values up to 0x7FFFFFFF survive a trip through a signed 32-bit integer.
    EXPECT_LE(value, 0x7FFFFFFFu);
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(w, &pid), GetCurrentThreadId());
    EXPECT_EQ(pid, GetCurrentProcessId());

    LoopThread b;
    EXPECT_EQ(GetWindowThreadProcessId(b.hwnd, nullptr), b.threadId);
    SetLastError(0);
    // Only the thread that owns a window may destroy it, and the refusal must leave the window
    // alive.
    EXPECT_FALSE(DestroyWindow(b.hwnd));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(IsWindow(b.hwnd));

    // Null, an unused small number, a stack address and the HWND_MESSAGE marker must be turned
    // down as plain values, without being followed as pointers.
    for (HWND bad : {static_cast<HWND>(nullptr), reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF)),
                     reinterpret_cast<HWND>(&pid), HWND_MESSAGE}) {
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_EQ(GetWindowThreadProcessId(bad, nullptr), 0u);
    }
}

TEST_F(MessageTest, ThreadEndTakesItsWindows)
{
    HWND left = nullptr;
    Recorder r;
    // The recorder lives outside the thread and so outlasts it. The join makes the handle and the
    // log readable here without a race.
    std::thread t([&] { left = MakeWindow(r); });
    t.join();
    EXPECT_FALSE(IsWindow(left));
    EXPECT_EQ(r.Messages().back(), WM_CREATE); // no messages once the thread is gone
}

TEST_F(MessageTest, SetParentRefusesACycle)
{
    HWND top = Make(nullptr, WS_OVERLAPPEDWINDOW);
    HWND child = Make(top, WS_CHILD);
    HWND grandchild = Make(child, WS_CHILD);
    SetLastError(0);
    // Placing top below its own grandchild would close a loop, and walks up the parents would then
    // not end.
    EXPECT_EQ(SetParent(top, grandchild), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(SetParent(grandchild, top), child);
    EXPECT_EQ(GetParent(grandchild), top);
    EXPECT_FALSE(IsChild(child, grandchild));
    DestroyWindow(top);
    // Since the move, grandchild is a direct child of top and must go with it.
    EXPECT_FALSE(IsWindow(grandchild));
}
