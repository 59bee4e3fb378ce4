// A library's own window class named in a dialog template: the window gets
// the class's widget, procedure and wrapper; and a control the dialog makes
// in OnInitDialog takes a place in the layout.
#include <vogtesting/gui.h>

#include <QApplication>
#include <QFrame>
#include <QTest>
#include <gtest/gtest.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <mfc/wndclass.h>
#include <vector>

namespace wndclass_test {

constexpr UINT WM_GRID_ROWS = WM_USER + 77;

class CLibraryGrid : public CWnd {
    DECLARE_DYNAMIC(CLibraryGrid)
public:
    // Key codes in order of arrival, kept to show that Enter reached the grid and not the dialog's
    // default button.
    std::vector<UINT> keys;
    void OnKeyDown(UINT ch, UINT, UINT) { keys.push_back(ch); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNAMIC(CLibraryGrid, CWnd)
BEGIN_MESSAGE_MAP(CLibraryGrid, CWnd)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

QWidget* CreateGridWidget(HWND, const CREATESTRUCT&, QWidget* parent)
{
    // The frame belongs to its Qt parent. The test looks for the object name to tell this widget
    // from a default one.
    auto* frame = new QFrame(parent);
    frame->setObjectName("library grid");
    frame->setMinimumSize(120, 80);
    return frame;
}

// The class's default procedure: the grid wants every key and answers its
// own message.
LRESULT GridProc(HWND, QWidget*, UINT message, WPARAM, LPARAM, bool& handled)
{
    // Written on every call, so the caller never reads a stale flag. For other messages it is
    // false and the 0 returned below is no answer.
    handled = message == WM_GETDLGCODE || message == WM_GRID_ROWS;
    return message == WM_GETDLGCODE ? DLGC_WANTALLKEYS : message == WM_GRID_ROWS ? 25 : 0;
}

// Runs during static initialisation, before the tests start, and keeps the result so the test can
// assert it. Within this file it comes before the template that names the class.
const bool classRegistered =
    AfxRegisterWindowClass({"LibraryGridWnd", &CreateGridWidget, &GridProc, &AfxMakeWrapper<CLibraryGrid>});

constexpr UINT IDD_GRID = 20950;
constexpr int IDC_GRID = 301;
constexpr int IDC_NAME = 302;
constexpr int IDC_LATER = 303;

// The lambda turns the registration into an initialiser, so the template is known before any test
// creates the dialog.
const bool templateRegistered = [] {
    AfxRegisterDialogTemplate({IDD_GRID,
                               "Grid",
                               0,
                               {{IDC_STATIC, "Static", "Name:"},
                                {IDC_NAME, "Edit", "", WS_TABSTOP, -1, -1, 1, 150},
                                {IDC_GRID, "LibraryGridWnd", "", WS_TABSTOP},
                                {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                                {IDCANCEL, "Button", "Cancel", WS_TABSTOP}}});
    return true;
}();

class CGridDlg : public CDialog {
public:
    CGridDlg() : CDialog(IDD_GRID) {}
    CWnd later;
    // Counts OnOK calls; it must stay 0 when Enter is pressed in the grid.
    int ok = 0;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Position and size are all zero, so any height the test finds later comes from the
        // layout. For a child window the menu argument carries the control id, widened to pointer
        // size first.
        later.CreateEx(0, "Edit", "made later", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0, m_hWnd,
                       reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_LATER)));
        return TRUE;
    }
    // Leaves out the base call, which would end the dialog, and only counts.
    void OnOK() override { ++ok; }
};

} // namespace wndclass_test

using namespace wndclass_test;

TEST(WindowClass, ALibrarysClassInATemplateGetsItsWidgetProcedureAndWrapper)
{
    ASSERT_TRUE(classRegistered);
    // The name alone makes this fail: the second entry differs in its null procedure and wrapper,
    // yet is still refused.
    EXPECT_FALSE(AfxRegisterWindowClass({"LibraryGridWnd", &CreateGridWidget, nullptr, nullptr}))
        << "a class name is registered once";
    CGridDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_GRID, nullptr));
    CWnd* grid = dlg.GetDlgItem(IDC_GRID);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->IsKindOf(RUNTIME_CLASS(CLibraryGrid))) << "the class's wrapper";
    ASSERT_NE(grid->GetWidget(), nullptr);
    EXPECT_EQ(grid->GetWidget()->objectName(), "library grid") << "the class's widget";
    EXPECT_EQ(grid->SendMessage(WM_GRID_ROWS), 25) << "the class's procedure";

    grid->SetFocus();
    // Return is the key that would press the default OK button if the grid's WM_GETDLGCODE answer
    // were ignored.
    QTest::keyClick(grid->GetWidget(), Qt::Key_Return);
    EXPECT_EQ(static_cast<CLibraryGrid*>(grid)->keys, std::vector<UINT>{VK_RETURN});
    EXPECT_EQ(dlg.ok, 0) << "the grid wants all keys, so Enter is the grid's";

    dlg.ShowWindow(SW_SHOW);
    // Lets the pending show and layout events run, so the geometries read below are the final
    // ones.
    QApplication::processEvents();
    vogtesting::gui::WriteScreenshot(dlg, "template_window_class");
    QRect name = dlg.GetDlgItem(IDC_NAME)->GetWidget()->geometry();
    QRect later = dlg.later.GetWidget()->geometry();
    EXPECT_GE(name.width(), 150) << "the item's minimum width";
    EXPECT_FALSE(later.intersects(name)) << "the control made in OnInitDialog has a place of its own";
    EXPECT_FALSE(later.intersects(grid->GetWidget()->geometry()));
    // An empty rectangle at the origin intersects nothing, so without this check the two tests
    // above could pass for a control that was never laid out.
    EXPECT_GT(later.height(), 0);
    dlg.DestroyWindow();
}
