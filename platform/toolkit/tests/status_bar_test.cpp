// The toolkit's status bar in a frame: panes as wide as the texts measured
// with the font the bar answers to WM_GETFONT, and the lock indicators
// following the keys the user presses.
#include "window_test_frame.h"

#include <mfc/keyboard.h>
#include <mfc/qt_text.h>
#include <vogtesting/gui.h>

#include <QFontMetrics>
#include <QMainWindow>
#include <QtTest/QTest>

using namespace window_test;

namespace {

QString Shown(const CString& text) { return AfxToQString(text.str()); }

// The pane fits the text exactly: its room is the measured width, which is
// the width the pane's font draws the text with.
void ExpectFits(QLabel* pane, const CString& text, int measured)
{
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->contentsRect().width(), measured);
    EXPECT_EQ(QFontMetrics(pane->font()).horizontalAdvance(Shown(text)), measured);
}

} // namespace

TEST_F(WindowFrame, StatusPanesAreAsWideAsTheirMeasuredTexts)
{
    SECCustomStatusBar& bar = frame->m_status;
    ASSERT_EQ(bar.GetCount(), 7);
    // The panes start as wide as their indicators' texts.
    for (int index : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(index);
        UINT id = 0, style = 0;
        int width = 0;
        bar.GetPaneInfo(index, id, style, width);
        CString text;
        ASSERT_TRUE(text.LoadString(id));
        EXPECT_EQ(width, bar.MeasureText(text));
        EXPECT_GT(width, 0);
        ExpectFits(Pane(index), text, width);
    }

    // Longer and shorter texts, one after the other, in the session pane:
    // the pane grows and shrinks with them.
    const int session = bar.CommandToIndex(ID_INDICATOR_SESSION);
    for (const char* text : {"Continuous trading", "Pre-open", "x",
                             "K\xF6t\xE9spult \xE9s \x8A"
                             "ablon",
                             ""}) {
        SCOPED_TRACE(text);
        frame->FormatStatusBar(ID_INDICATOR_SESSION, text);
        Settle();
        UINT id = 0, style = 0;
        int width = 0;
        bar.GetPaneInfo(session, id, style, width);
        EXPECT_EQ(id, ID_INDICATOR_SESSION);
        EXPECT_STREQ(bar.GetPaneText(session), text);
        EXPECT_EQ(Pane(session)->text(), Shown(text));
        ExpectFits(Pane(session), text, width);
    }
    frame->FormatStatusBar(ID_INDICATOR_SESSION, "Continuous trading");
    frame->FormatStatusBar(ID_INDICATOR_USER, "TRADER01");
    frame->FormatStatusBar(ID_INDICATOR_CLOCK, "14:05:09");
    bar.SetPaneText(0, "Ready");
    // After the next idle pass the overwrite indicator is still blank, and
    // panes that no handler updates keep the texts they were given.
    const int ovr = bar.CommandToIndex(ID_INDICATOR_OVR);
    AfxGetApp()->OnIdle(0);
    EXPECT_TRUE(Pane(ovr)->text().isEmpty());
    EXPECT_EQ(Pane(session)->text(), "Continuous trading");
    EXPECT_EQ(Pane(bar.CommandToIndex(ID_INDICATOR_USER))->text(), "TRADER01");
    EXPECT_EQ(Pane(bar.CommandToIndex(ID_INDICATOR_CLOCK))->text(), "14:05:09");
    vogtesting::gui::WriteScreenshot(*frame, "toolkit_status_bar");
}

TEST_F(WindowFrame, TheStatusBarAnswersTheFontItDrawsWith)
{
    SECCustomStatusBar& bar = frame->m_status;
    auto* font = CFont::FromHandle(reinterpret_cast<HFONT>(bar.SendMessage(WM_GETFONT)));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->ToQFont().family(), Pane(1)->font().family());
    EXPECT_EQ(QFontInfo(font->ToQFont()).pixelSize(), QFontInfo(Pane(1)->font()).pixelSize());

    // Another font given to the bar is what it answers and draws with next.
    CFont large;
    ASSERT_TRUE(large.CreateFont(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, VARIABLE_PITCH, nullptr));
    bar.SetFont(&large);
    EXPECT_EQ(bar.GetFont(), &large);
    frame->FormatStatusBar(ID_INDICATOR_USER, "TRADER01");
    Settle();
    const int user = bar.CommandToIndex(ID_INDICATOR_USER);
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetPaneInfo(user, id, style, width);
    EXPECT_EQ(QFontInfo(Pane(user)->font()).pixelSize(), 22);
    ExpectFits(Pane(user), "TRADER01", width);
}

TEST_F(WindowFrame, LockIndicatorsFollowTheKeysPressed)
{
    QWidget* window = frame->GetWidget();
    SECCustomStatusBar& bar = frame->m_status;
    const int caps = bar.CommandToIndex(ID_INDICATOR_CAPS);
    const int num = bar.CommandToIndex(ID_INDICATOR_NUM);
    const int ovr = bar.CommandToIndex(ID_INDICATOR_OVR);
    auto shows = [&](int index, const char* text) {
        return vogtesting::gui::ProcessUntil([&] { return Pane(index)->text() == text; });
    };
    // The key's messages, then the idle pass's command-state update.
    auto press = [&](Qt::Key key) {
        QTest::keyClick(window, key);
        AfxGetApp()->OnIdle(0);
    };
    const bool capsOn = (GetKeyState(VK_CAPITAL) & 1) != 0;
    const bool numOn = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    EXPECT_TRUE(shows(caps, capsOn ? "CAP" : ""));
    EXPECT_TRUE(shows(num, numOn ? "NUM" : ""));
    // The workstation's frame disables the overwrite indicator: always blank.
    EXPECT_TRUE(shows(ovr, ""));

    press(Qt::Key_CapsLock);
    EXPECT_TRUE(shows(caps, capsOn ? "" : "CAP"));
    press(Qt::Key_NumLock);
    EXPECT_TRUE(shows(num, numOn ? "" : "NUM"));
    EXPECT_TRUE(shows(ovr, ""));
    Settle();
    vogtesting::gui::WriteScreenshot(*frame, "toolkit_status_bar_locks");

    press(Qt::Key_CapsLock);
    press(Qt::Key_NumLock);
    EXPECT_TRUE(shows(caps, capsOn ? "CAP" : ""));
    EXPECT_TRUE(shows(num, numOn ? "NUM" : ""));
    // The blank panes keep their widths.
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetPaneInfo(ovr, id, style, width);
    EXPECT_EQ(width, bar.MeasureText("OVR"));
    EXPECT_EQ(Pane(ovr)->contentsRect().width(), width);
}
