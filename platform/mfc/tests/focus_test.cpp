// Focus as Windows tells it, and the dialog's keyboard navigation asking
// each control which keys it keeps.
#include <QTest>
#include <gtest/gtest.h>
#include <mfc/controls.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <string>
#include <vector>

namespace focus_test {

std::vector<std::string> g_log;

std::string IdOf(CWnd* window) { return window ? std::to_string(window->GetDlgCtrlID()) : "none"; }

// An edit that tells which window the focus came from and went to.
class CFocusEdit : public CEdit {
public:
    void OnSetFocus(CWnd* old)
    {
        g_log.push_back(IdOf(this) + " set from " + IdOf(old));
        CEdit::OnSetFocus(old);
    }
    void OnKillFocus(CWnd* next)
    {
        g_log.push_back(IdOf(this) + " kill to " + IdOf(next));
        CEdit::OnKillFocus(next);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFocusEdit, CEdit)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

// A grid-like window that asks for every key.
class CAllKeys : public CWnd {
public:
    std::vector<UINT> keys;
    UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
    void OnKeyDown(UINT ch, UINT, UINT) { keys.push_back(ch); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAllKeys, CWnd)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

constexpr UINT IDD_KEYS = 20900;
constexpr int IDC_FIRST = 101;
constexpr int IDC_SECOND = 102;
constexpr int IDC_GRID = 103;

const bool registered = [] {
    AfxRegisterDialogTemplate({IDD_KEYS,
                               "Keys",
                               0,
                               {{IDC_FIRST, "Edit", "", WS_TABSTOP},
                                {IDC_SECOND, "Edit", "", WS_TABSTOP},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
    return true;
}();

class CKeysDlg : public CDialog {
public:
    CKeysDlg() : CDialog(IDD_KEYS) {}
    CAllKeys grid;
    int ok = 0;
    int cancel = 0;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        grid.CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 100, 60), this,
                      IDC_GRID);
        return TRUE;
    }
    void OnOK() override { ++ok; }
    void OnCancel() override { ++cancel; }
};

} // namespace focus_test

using namespace focus_test;

TEST(Focus, MessagesNameTheOtherWindowWhoeverMovesTheFocus)
{
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AFX_WND_CLASS, "focus", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    CFocusEdit first;
    CFocusEdit second;
    ASSERT_TRUE(first.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 80, 20), &parent, 1));
    ASSERT_TRUE(second.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 30, 80, 50), &parent, 2));
    first.SetFocus();
    g_log.clear();
    EXPECT_EQ(second.SetFocus(), &first) << "SetFocus answers the window that had the focus";
    EXPECT_EQ(CWnd::GetFocus(), &second);
    first.GetWidget()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(CWnd::GetFocus(), &first) << "a focus change Qt makes";
    EXPECT_EQ(g_log, (std::vector<std::string>{"1 kill to 2", "2 set from 1", "2 kill to 1", "1 set from 2"}));
    g_log.clear();
    first.SetFocus();
    EXPECT_TRUE(g_log.empty()) << "no messages when the focus stays";
    first.DestroyWindow();
    EXPECT_NE(CWnd::GetFocus(), &first) << "a destroyed window holds no focus";
}

TEST(Focus, DialogKeysStopAtAControlThatWantsThem)
{
    CKeysDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_KEYS, nullptr));
    dlg.grid.SetFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab})
        QTest::keyClick(dlg.grid.GetWidget(), key);
    EXPECT_EQ(dlg.grid.keys, (std::vector<UINT>{VK_RETURN, VK_ESCAPE, VK_TAB}));
    EXPECT_EQ(dlg.ok + dlg.cancel, 0) << "neither OnOK nor OnCancel ran";
    EXPECT_EQ(CWnd::GetFocus(), &dlg.grid) << "Tab stayed in the grid";

    CWnd* first = dlg.GetDlgItem(IDC_FIRST);
    first->SetFocus();
    QTest::keyClick(first->GetWidget(), Qt::Key_Tab);
    EXPECT_EQ(IdOf(CWnd::GetFocus()), std::to_string(IDC_SECOND)) << "Tab goes to the next stop";
    QTest::keyClick(dlg.GetDlgItem(IDC_SECOND)->GetWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(CWnd::GetFocus(), first) << "Shift+Tab goes back";
    QTest::keyClick(first->GetWidget(), Qt::Key_Return);
    QTest::keyClick(first->GetWidget(), Qt::Key_Escape);
    EXPECT_EQ(dlg.ok, 1) << "Enter in an edit presses the default button";
    EXPECT_EQ(dlg.cancel, 1);
    CWnd* cancelButton = dlg.GetDlgItem(IDCANCEL);
    cancelButton->SetFocus();
    QTest::keyClick(cancelButton->GetWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.cancel, 2) << "Enter presses the focused push button";
    dlg.DestroyWindow();
}
