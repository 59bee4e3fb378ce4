// The Customize sheet: toolbars, their buttons, keyboard shortcuts and the
// options, then the program's own pages.
#include <mxe/mainframe.h>
#include <mxe/optionspage.h>
#include <mxe/shortcuts.h>
#include <mxe/toolbarmanager.h>

IMPLEMENT_DYNAMIC(MXEToolBarsPage, SECToolBarsPage)

namespace {

constexpr UINT IDS_CUSTOMIZE_CAPTION = 20538;
constexpr UINT IDS_COMMAND_PAGE = 201;
constexpr const char* kMenuGroup = "Menu";

} // namespace

MXEToolBarsPage::MXEToolBarsPage() : SECToolBarsPage(IDD) {}

MXEToolBarsPage::~MXEToolBarsPage() = default;

BOOL MXEToolBarsPage::OnInitDialog()
{
    SECToolBarsPage::OnInitDialog();
    if (CWnd* large = GetDlgItem(IDC_LARGE_BUTTONS))
        large->ShowWindow(SW_HIDE);
    if (m_pManager)
        m_pManager->EnableLargeBtns(FALSE);
    return TRUE;
}

void CMXEMainFrame::DoCustomize(CPropertySheet& extraPages)
{
    auto* manager = dynamic_cast<MXEToolBarManager*>(m_pControlBarManager);
    MXEToolBarsPage toolbars;
    toolbars.SetManager(manager);
    SECToolBarCmdPage commands(SECToolBarCmdPage::IDD, IDS_COMMAND_PAGE);
    commands.SetManager(manager);
    // The user is offered the buttons he may use, as log-in filtered them.
    if (manager)
        for (const MXEToolBarManager::ToolBarCopy& copy : manager->GetCopies())
            commands.DefineBtnGroup(copy.title, static_cast<int>(copy.buttons.size()), copy.buttons.data());
    commands.DefineMenuGroup(kMenuGroup);
    CCommandList commandList(TRUE);
    CShortcutTable shortcuts;
    SECShortcutPage shortcutPage(&commandList, &shortcuts);
    COptionsPage options;

    // Made after its pages, so that it goes before them.
    CString caption;
    caption.LoadString(IDS_CUSTOMIZE_CAPTION);
    SECToolBarSheet sheet(caption, nullptr, 0, FALSE);
    sheet.AddPage(&toolbars);
    sheet.AddPage(&commands);
    sheet.AddPage(&shortcutPage);
    sheet.AddPage(&options);
    for (int i = 0; i < extraPages.GetPageCount(); ++i)
        sheet.AddPage(extraPages.GetPage(i));
    if (sheet.DoModal() == IDOK && shortcutPage.IsModified())
        shortcuts.Save();
}
