// A character typed into an open menu that is no item's mnemonic goes to
// the menu's owner as WM_MENUCHAR, whose answer runs, selects or ignores an
// item or closes the menu.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/menu.h>
#include <mfc/menuitems.h>
#include <string>
#include <vector>
#include <vogtesting/gui.h>

using namespace std::chrono_literals;

namespace menuchar_test {

// Opens one pop-up menu in a frame window, presses a key in it for each row of a table, and
// compares what the frame was asked, which commands reached it and whether the pop-up is still
// open. The frame keeps its records in two vectors and returns whatever answer the test has stored
// in it, so the loop clears the vectors and sets the answer before the key is pressed. Commands
// arrive through the event loop, which therefore has to run before the comparison.
enum : UINT { IDR_CHARS = 7401, ID_SEND = 33101, ID_HOLD = 33102, ID_KILL = 33103 };

// The lambda runs while the program's globals are initialised, so the menu is registered before
// the test loads the frame by its number. The items sit at positions 0, 1 and 2, which the answers
// below refer to.
const bool resources = [] {
    AfxRegisterMenu(
        IDR_CHARS,
        {{0, "&Orders", 0, {{ID_SEND, "&Send", 0, {}}, {ID_HOLD, "Hold", 0, {}}, {ID_KILL, "Kill", 0, {}}}}});
    return true;
}();

class CCharFrame : public CFrameWnd {
public:
    std::vector<std::string> asked;
    std::vector<UINT> commands;
    LRESULT answer = 0;
    LRESULT OnMenuChar(UINT ch, UINT flags, CMenu* menu)
    {
        // Builds entries such as "h popup orders". The item count of three identifies the pop-up
        // without comparing handles, and a null menu just leaves that word out.
        asked.push_back(std::string(1, static_cast<char>(ch)) + ((flags & MF_POPUP) ? " popup" : "") +
                        (menu && menu->GetMenuItemCount() == 3 ? " orders" : ""));
        return answer;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCharFrame, CFrameWnd)
ON_WM_MENUCHAR()
END_MESSAGE_MAP()

} // namespace menuchar_test

using namespace menuchar_test;

TEST(MenuChar, TheOwnerAnswersForCharactersNoItemTakes)
{
    CWinApp app("menu chars");
    auto* frame = new CCharFrame; // deletes itself with its window
    // With automatic enabling on, MFC would disable these items, because OnCommand takes their
    // commands and no message map entry names them.
    frame->m_bAutoMenuEnable = FALSE;
    ASSERT_TRUE(frame->LoadFrame(IDR_CHARS, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    auto* window = qobject_cast<QMainWindow*>(frame->GetWidget());
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->menuBar()->actions().isEmpty());
    QMenu* orders = window->menuBar()->actions().front()->menu();
    ASSERT_NE(orders, nullptr);
    auto open = [&] {
        orders->popup(QPoint(0, 0));
        return QTest::qWaitForWindowExposed(orders);
    };
    struct Case {
        const char* what;
        Qt::Key key;
        LRESULT answer;
        std::vector<std::string> asked;
        std::vector<UINT> commands;
        bool stillOpen;
    };
    // The answer's low word is an item position and its high word the action: MAKELRESULT(1,
    // MNC_EXECUTE) runs position 1, so ID_HOLD is expected. Only Send has an ampersand, hence H
    // and K reach the owner although items begin with those letters.
    const Case cases[] = {
        {"a mnemonic is the menu's own", Qt::Key_S, 0, {}, {ID_SEND}, false},
        {"execute runs the item named", Qt::Key_H, MAKELRESULT(1, MNC_EXECUTE), {"h popup orders"}, {ID_HOLD}, false},
        {"ignore does nothing", Qt::Key_K, MAKELRESULT(0, MNC_IGNORE), {"k popup orders"}, {}, true},
        {"close closes", Qt::Key_Z, MAKELRESULT(0, MNC_CLOSE), {"z popup orders"}, {}, false},
        {"select moves to the item", Qt::Key_Q, MAKELRESULT(2, MNC_SELECT), {"q popup orders"}, {}, true},
    };
    for (const Case& c : cases) {
        frame->asked.clear();
        frame->commands.clear();
        frame->answer = c.answer;
        ASSERT_TRUE(open()) << c.what;
        QTest::keyClick(orders, c.key);
        // Commands are posted: let the loop deliver them.
        vogtesting::gui::ProcessUntil([] { return false; }, 150ms);
        EXPECT_EQ(frame->asked, c.asked) << c.what;
        EXPECT_EQ(frame->commands, c.commands) << c.what;
        EXPECT_EQ(orders->isVisible(), c.stillOpen) << c.what;
        if (std::string(c.what) == "select moves to the item") {
            EXPECT_EQ(orders->activeAction(), orders->actions().value(2));
        }
        // Ignore and select leave the pop-up open, and the next row has to start from a closed
        // one.
        orders->close();
    }
    // Not as the main window, whose end would post the thread's quit.
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
}
