/*
 * Puts pages into property sheets in modal, modeless and child form and checks when pages are
 * made, validated and applied. The pages append to one shared log as they are initialised and
 * applied, and the order of its entries is the main evidence. A modal sheet is driven from a
 * callback that runs while the sheet is up and whose result ends it; the others are created, used
 * and destroyed directly. Pages are owned by the tests and stay alive as long as the sheet that
 * points to them.
 */
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>
#include <mfc/propsheet.h>
#include <mfc/resource.h>
#include <mfc/services.h>
#include <string>
#include <vector>
#include <vogtesting/gui.h>

namespace propsheet_test {

enum : UINT { IDD_DETAILS = 20400, IDD_SIMPLE = 20401, IDC_ACCOUNT = 1601, IDC_LIMIT = 1602 };

// Registers the templates during static initialisation, before any test builds a page from their
// ids.
const bool registered = [] {
    AfxRegisterDialogTemplate(
        {IDD_DETAILS, "Details", WS_CHILD, {{IDC_STATIC, "Static", "Account:"}, {IDC_ACCOUNT, "Edit", ""}}});
    AfxRegisterDialogTemplate(
        {IDD_SIMPLE, "Simple", WS_CHILD, {{IDC_STATIC, "Static", "Limit:"}, {IDC_LIMIT, "Edit", ""}}});
    return true;
}();

// Shared by all tests in the process, so a test that reads it has to clear it first.
std::vector<std::string> g_log;

class CDetailsPage : public CPropertyPage {
public:
    CDetailsPage() : CPropertyPage(IDD_DETAILS) {}
    CString m_account = "ACC1";
    BOOL OnInitDialog() override
    {
        g_log.push_back("init:details");
        // The base call moves the members into the controls through DoDataExchange, so the edit
        // field starts with the member's value.
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_ACCOUNT, m_account); }
    BOOL OnApply() override
    {
        // Logs the member and not the control, so the entry shows whether the edited text had been
        // transferred by the time of the apply.
        g_log.push_back("apply:details:" + m_account.str());
        return CPropertyPage::OnApply();
    }
};

class CSimplePage : public CPropertyPage {
public:
    CSimplePage() : CPropertyPage(IDD_SIMPLE) {}
    int m_limit = 10;
    BOOL OnInitDialog() override
    {
        g_log.push_back("init:simple");
        return CPropertyPage::OnInitDialog();
    }
    // The range check must follow the transfer it belongs to. When the data is read from the
    // controls, 500 is refused as outside 1 to 99 and the exchange fails.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_LIMIT, m_limit);
        DDV_MinMaxInt(pDX, m_limit, 1, 99);
    }
    BOOL OnApply() override
    {
        g_log.push_back("apply:simple:" + std::to_string(m_limit));
        return CPropertyPage::OnApply();
    }
};

// A page under a caption of its own.
class CCaptionedPage : public CPropertyPage {
public:
    explicit CCaptionedPage(const char* caption) : CPropertyPage(IDD_DETAILS) { m_strCaption = caption; }
};

} // namespace propsheet_test

using namespace propsheet_test;

TEST(PropertySheet, PagesAreMadeWhenFirstShownAndApplyOnOk)
{
    g_log.clear();
    CScriptedServices script;
    CScopedServices scope(script);
    CDetailsPage details;
    CSimplePage simple;
    CPropertySheet sheet("Order");
    sheet.AddPage(&details);
    sheet.AddPage(&simple);
    // Runs while the sheet is up, in place of a user; the returned value becomes the result of
    // DoModal.
    script.onModal = [&](CWnd& w) -> std::optional<int> {
        auto& s = static_cast<CPropertySheet&>(w);
        EXPECT_EQ(g_log, std::vector<std::string>{"init:details"}) << "only the shown page is made";
        EXPECT_EQ(s.GetTabControl()->GetItemCount(), 2);
        EXPECT_FALSE(s.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
        details.SetDlgItemText(IDC_ACCOUNT, "ACC9");
        details.SetModified();
        EXPECT_TRUE(s.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
        // Leaving the first page transfers its data, and showing the second makes it, which adds
        // the second init entry.
        EXPECT_TRUE(s.SetActivePage(1));
        EXPECT_EQ(s.GetActivePage(), &simple);
        EXPECT_EQ(s.GetTabControl()->GetCurSel(), 1);
        // A page that does not validate is not left.
        simple.SetDlgItemText(IDC_LIMIT, "500");
        // The 500 fails validation, so the switch is refused and index 1 stays active. This is the
        // one call the script records.
        EXPECT_FALSE(s.SetActivePage(0));
        EXPECT_EQ(s.GetActiveIndex(), 1);
        // The value has to be valid again before IDOK, since OK validates the active page before
        // applying.
        simple.SetDlgItemText(IDC_LIMIT, "42");
        return IDOK;
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Both pages apply in the order they were added, although the second one is active.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"init:details", "init:simple", "apply:details:ACC9", "apply:simple:42"}));
    EXPECT_STREQ(details.m_account, "ACC9");
    EXPECT_EQ(simple.m_limit, 42);
    EXPECT_EQ(script.calls.size(), 1u) << "the range complaint";
}

TEST(PropertySheet, AChildSheetLivesInItsParentAndSwitchesByTab)
{
    g_log.clear();
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AFX_WND_CLASS, "form", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    CDetailsPage details;
    CSimplePage simple;
    CPropertySheet sheet;
    sheet.AddPage(&details);
    sheet.AddPage(&simple);
    // Creation already shows the first page. That is why details comes first in the log below even
    // though the loop starts at index 1, and why going back to 0 adds no entry.
    ASSERT_TRUE(sheet.Create(&parent, WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(sheet.GetParent(), &parent);
    // Showing each page once, the way a form prepares all of them.
    for (int i : {1, 0})
        EXPECT_TRUE(sheet.SetActivePage(i));
    EXPECT_EQ(g_log, (std::vector<std::string>{"init:details", "init:simple"}));
    auto* tabs = qobject_cast<QTabWidget*>(sheet.GetTabControl()->GetWidget());
    ASSERT_NE(tabs, nullptr);
    // Switches through the Qt tab widget, the path a click on a tab takes, and the sheet's active
    // page must follow.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(sheet.GetActivePage(), &simple);
    g_log.clear();
    // A child sheet has no Apply button, but the command itself still applies its pages, here with
    // their unedited defaults ACC1 and 10.
    sheet.SendMessage(WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"apply:details:ACC1", "apply:simple:10"}));
    // Destroying the parent takes the sheet and its pages with it; the page object itself lives on
    // with a null handle.
    parent.DestroyWindow();
    EXPECT_EQ(details.m_hWnd, nullptr);
}

TEST(PropertySheet, OnlyAModalSheetHasOkCancelAndApplyButtons)
{
    CScriptedServices script;
    CScopedServices scope(script);
    CWnd form;
    ASSERT_TRUE(form.CreateEx(0, AFX_WND_CLASS, "form", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    // Looks the buttons up by id in the order OK, Cancel, Apply, which is the order of the
    // expected lists in the cases.
    auto buttons = [](CPropertySheet& sheet) {
        std::vector<bool> made;
        for (int id : {IDOK, IDCANCEL, static_cast<int>(ID_APPLY_NOW)})
            made.push_back(sheet.GetDlgItem(id) != nullptr);
        return made;
    };
    const struct {
        const char* kind;
        std::vector<bool> buttons;
    } cases[] = {{"modal", {true, true, true}}, {"modeless", {false, false, false}}, {"child", {false, false, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CDetailsPage details;
        CPropertySheet sheet("Order");
        sheet.AddPage(&details);
        std::vector<bool> made;
        const std::string kind = c.kind;
        if (kind == "modal") {
            // The buttons of a modal sheet can only be looked at while DoModal is running, so the
            // callback stores the result for the check after the branches.
            script.onModal = [&](CWnd&) -> std::optional<int> {
                made = buttons(sheet);
                return IDCANCEL;
            };
            EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        } else {
            ASSERT_TRUE(kind == "child" ? sheet.Create(&form, WS_CHILD | WS_VISIBLE) : sheet.Create());
            made = buttons(sheet);
            if (kind == "child") {
                // The sheet is sized to fill the form before the picture of the form is taken.
                sheet.MoveWindow(0, 0, 400, 300);
                vogtesting::gui::WriteScreenshot(form, "mfc_child_sheet");
            }
            sheet.DestroyWindow();
        }
        EXPECT_EQ(made, c.buttons);
    }
    form.DestroyWindow();
}

// Every tab of a pop-up sheet shows, however many pages and long captions it
// has: the sheet is as wide as its tabs.
TEST(PropertySheet, APopUpSheetShowsEveryTab)
{
    // The sheet keeps pointers to the pages. Holding each page by unique_ptr keeps its address
    // fixed as the vector grows, and declaring the vector before the sheet makes the pages outlive
    // it.
    std::vector<std::unique_ptr<CCaptionedPage>> pages;
    CPropertySheet sheet("Customize");
    for (const char* caption : {"Toolbars and their buttons", "Commands", "Keyboard shortcuts", "Settings",
                                "Default selections", "Data provider"}) {
        pages.push_back(std::make_unique<CCaptionedPage>(caption));
        sheet.AddPage(pages.back().get());
    }
    ASSERT_TRUE(sheet.Create());
    // Lets Qt handle pending layout and show events, so the tab rectangles read below are the
    // final ones.
    QApplication::processEvents();
    auto* tabs = qobject_cast<QTabWidget*>(sheet.GetTabControl()->GetWidget());
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    // A tab that is scrolled out or cut off has a rectangle reaching beyond the bar's own and
    // fails the check.
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << "tab " << i;
    vogtesting::gui::WriteScreenshot(sheet, "mfc_sheet_every_tab");
    sheet.DestroyWindow();
}
