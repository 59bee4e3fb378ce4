// The parts of composite controls are windows of their own: the edit of an
// editable combo box (id 1001) is subclassed and sees its messages first,
// and a list box's clicks reach its message map from its viewport.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <cctype>
#include <gtest/gtest.h>
#include <mfc/clipboard.h>
#include <mfc/controls.h>
#include <mfc/gdi.h>
#include <mfc/mouse.h>
#include <string>
#include <vector>

namespace composite_test {

// Shared by the handlers below, so a test can check the order of events across the edit, the list
// box and the parent. SetUp empties it before each test.
std::vector<std::string> g_log;

// The combo box's edit, taking digits only and telling what it was sent.
class CComboDigits : public CEdit {
public:
    // Lets digits and control characters, such as backspace (8), through to the edit and drops the
    // rest by not calling the base handler.
    void OnChar(UINT ch, UINT repeat, UINT flags)
    {
        if (std::isdigit(static_cast<int>(ch)) || ch < 0x20)
            CEdit::OnChar(ch, repeat, flags);
    }
    // Logs before Default, which hands the message on; without that call the edit's text would not
    // change.
    LRESULT OnSetText(WPARAM, LPARAM text)
    {
        g_log.push_back(std::string("settext ") + reinterpret_cast<const char*>(text));
        return Default();
    }
    // Serves three messages and tells them apart by the current message. The last branch means
    // WM_CLEAR because the map sends nothing else here.
    LRESULT OnClipboard(WPARAM, LPARAM)
    {
        g_log.push_back(GetCurrentMessage()->message == WM_CUT         ? "cut"
                            : GetCurrentMessage()->message == WM_PASTE ? "paste"
                                                                       : "clear");
        return Default();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CComboDigits, CEdit)
ON_WM_CHAR()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_CUT, OnClipboard)
ON_MESSAGE(WM_PASTE, OnClipboard)
ON_MESSAGE(WM_CLEAR, OnClipboard)
END_MESSAGE_MAP()

// A list box that sees its clicks; with swallow set it keeps them.
class CClickList : public CListBox {
public:
    bool swallow = false;
    // Keeping the click means not calling the base: the list box then neither selects nor
    // notifies. The click is logged first either way.
    void OnLButtonDown(UINT flags, CPoint p)
    {
        g_log.push_back("down at " + std::to_string(p.y));
        if (!swallow)
            CListBox::OnLButtonDown(flags, p);
    }
    void OnLButtonDblClk(UINT flags, CPoint p)
    {
        g_log.push_back("double");
        CListBox::OnLButtonDblClk(flags, p);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CClickList, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

class CParent : public CWnd {
public:
    void OnSelChange() { g_log.push_back("LBN_SELCHANGE"); }
    void OnDblClk() { g_log.push_back("LBN_DBLCLK"); }
    void OnComboFocus() { g_log.push_back("CBN_SETFOCUS"); }
    DECLARE_MESSAGE_MAP()
};
// The ids 20 and 21 must match those the tests pass to Create, or the notifications go unheard.
BEGIN_MESSAGE_MAP(CParent, CWnd)
ON_LBN_SELCHANGE(20, OnSelChange)
ON_LBN_DBLCLK(20, OnDblClk)
ON_CBN_SETFOCUS(21, OnComboFocus)
END_MESSAGE_MAP()

struct Composite : testing::Test {
    CParent parent;
    void SetUp() override
    {
        g_log.clear();
        ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "composite", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                    nullptr));
    }
};

// Sends the press, or the event type given in its place, and then the release straight to the
// widget. sendEvent returns after the event is handled, so the log is complete when Click returns.
void Click(QWidget* widget, QPoint at, QEvent::Type type = QEvent::MouseButtonPress)
{
    QMouseEvent press(type, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace composite_test

using namespace composite_test;

TEST_F(Composite, TheEditOfAComboBoxIsAWindowTheProgramSubclasses)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, CRect(0, 0, 120, 24), &parent, 21));
    CWnd* part = combo.GetDlgItem(1001);
    ASSERT_NE(part, nullptr) << "the edit has id 1001";
    CComboDigits edit;
    // The edit already exists as part of the combo box, so it is attached to rather than created;
    // the check below shows that both objects mean the same Qt widget.
    ASSERT_TRUE(edit.SubclassWindow(part->m_hWnd));
    auto* qcombo = qobject_cast<QComboBox*>(combo.GetWidget());
    ASSERT_EQ(edit.GetWidget(), qcombo->lineEdit());

    // The keys go to the combo box and reach the edit through it: OnChar drops 'a' and 'b' and
    // keeps '1' and '2'.
    QTest::keyClicks(qcombo, "a1b2");
    CString text;
    combo.GetWindowText(text);
    EXPECT_STREQ(text, "12") << "the edit's subclass saw the characters first";

    // Paste finds nothing, whatever an earlier test of this process copied.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    // SetWindowText arrives as WM_SETTEXT and so heads the log. With no text selected, the cut and
    // the clear take nothing away, and the text stays "77".
    edit.SetWindowText("77");
    edit.SendMessage(WM_CUT);
    edit.SendMessage(WM_PASTE);
    edit.SendMessage(WM_CLEAR);
    EXPECT_EQ(g_log, (std::vector<std::string>{"settext 77", "cut", "paste", "clear"}));
    combo.GetWindowText(text);
    EXPECT_STREQ(text, "77");

    g_log.clear();
    edit.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &edit) << "the focus of an editable combo box is in its edit";
    EXPECT_EQ(g_log, (std::vector<std::string>{"CBN_SETFOCUS"}));
    combo.DestroyWindow();
    EXPECT_EQ(edit.m_hWnd, nullptr) << "the edit goes with its combo box";
}

TEST_F(Composite, ListBoxClicksReachItsMapFromTheViewport)
{
    CClickList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 120, 120), &parent, 20));
    for (const char* s : {"alpha", "bravo", "charlie"})
        list.AddString(s);
    auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
    QWidget* viewport = widget->viewport();
    QPoint second = widget->visualItemRect(widget->item(1)).center();

    list.swallow = true;
    Click(viewport, second);
    EXPECT_EQ(list.GetCurSel(), LB_ERR) << "a handler that keeps the click keeps the selection";
    list.swallow = false;
    Click(viewport, second);
    EXPECT_EQ(list.GetCurSel(), 1) << "Default lets the click select";
    Click(viewport, second, QEvent::MouseButtonDblClick);
    std::string down = "down at " + std::to_string(second.y());
    // The swallowed click logs its "down" alone; the second adds the selection change. The double
    // click replaces the press, so it logs no third "down", and the row is selected already, so no
    // second LBN_SELCHANGE comes.
    EXPECT_EQ(g_log, (std::vector<std::string>{down, down, "LBN_SELCHANGE", "double", "LBN_DBLCLK"}));
}

TEST_F(Composite, AComboBoxsEditSelectionItemHeightsAndPrintedPicture)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 160, 24), &parent, 22));
    for (const char* s : {"alpha", "bravo"})
        combo.AddString(s);
    combo.SetWindowText("charlie");
    // "charlie" has 7 characters, so an end of -1 or 99 becomes 7. A start of -1 drops the
    // selection and leaves the caret where it was, at 7.
    struct Case {
        int start, end;
        DWORD expected;
    } cases[] = {{1, -1, MAKELONG(1, 7)}, {0, 3, MAKELONG(0, 3)}, {5, 99, MAKELONG(5, 7)}, {-1, 0, MAKELONG(7, 7)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        combo.SetEditSel(0, 0);
        // Puts the caret at the end before each case; the last case depends on it, since it
        // expects 7 for both ends.
        combo.SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(7, 7));
        combo.SetEditSel(c.start, c.end);
        EXPECT_EQ(combo.GetEditSel(), c.expected);
    }
    auto* qcombo = qobject_cast<QComboBox*>(combo.GetWidget());
    EXPECT_EQ(combo.GetItemHeight(-1), qcombo->sizeHint().height()) << "the closed box is the window";
    EXPECT_GT(combo.GetItemHeight(0), 0);
    EXPECT_TRUE(combo.SetMinVisibleItems(6));
    EXPECT_EQ(combo.GetMinVisible(), 6);
    EXPECT_EQ(qcombo->maxVisibleItems(), 6);

    // WM_PRINT paints a window that was never shown into a memory DC.
    CWnd hidden;
    ASSERT_TRUE(hidden.CreateEx(0, AFX_WND_CLASS, "", WS_POPUP, 0, 0, 120, 30, nullptr, nullptr));
    CComboBox parked;
    ASSERT_TRUE(parked.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 120, 24), &hidden, 23));
    parked.SetWindowText("Sample");
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 120, 24));
    // The old bitmap is kept to be selected back at the end: bitmap is destroyed before screen,
    // and a bitmap must not be deleted while a device context still holds it.
    CBitmap* old = screen.SelectObject(&bitmap);
    screen.FillSolidRect(0, 0, 120, 24, RGB(255, 0, 255));
    parked.SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(screen.GetSafeHdc()), PRF_CLIENT | PRF_CHILDREN);
    // Samples every fourth pixel each way: 120 / 4 = 30 columns by 24 / 4 = 6 rows give 180
    // points, of which more than 100 must have lost the magenta.
    int painted = 0;
    for (int x = 0; x < 120; x += 4)
        for (int y = 0; y < 24; y += 4)
            painted += screen.GetPixel(x, y) != RGB(255, 0, 255);
    EXPECT_GT(painted, 100) << "the combo box covered the magenta ground";
    screen.SelectObject(old);
    hidden.DestroyWindow();
}
