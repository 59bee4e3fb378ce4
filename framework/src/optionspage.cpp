/*
 * Lets the user edit the options and keeps them in the application's profile. The constructor
 * reads the stored values or their defaults, DoDataExchange moves them between members and
 * controls, and OnApply writes them back and puts the flash time into effect. A change in any
 * mapped control only marks the page as modified; the profile is not written before OnApply.
 */
#include <mxe/app.h>
#include <mxe/confirm.h>
#include <mxe/optionspage.h>

#include <matrel/flashrow.h>

BEGIN_MESSAGE_MAP(COptionsPage, CPropertyPage)
ON_BN_CLICKED(IDC_MXE_AUTO_LOAD, OnChange)
ON_BN_CLICKED(IDC_MXE_AUTO_SAVE, OnChange)
ON_BN_CLICKED(IDC_MXE_CONFIRM_NEVER, OnChange)
ON_BN_CLICKED(IDC_MXE_CONFIRM_MULTIPLE, OnChange)
ON_BN_CLICKED(IDC_MXE_CONFIRM_ALWAYS, OnChange)
ON_BN_CLICKED(IDC_MXE_SAVE_WINDOW_POS, OnChange)
ON_BN_CLICKED(IDC_MXE_DRAG_DROP, OnChange)
ON_EN_CHANGE(IDC_MXE_FLASH_DELAY, OnChange)
END_MESSAGE_MAP()

namespace {

int Option(const char* entry, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(gszOptions, entry, defaultValue)) : defaultValue;
}

void WriteOption(const char* entry, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(gszOptions, entry, value);
}

} // namespace

COptionsPage::COptionsPage()
    : CPropertyPage(IDD_MXE_OPTIONS), m_nAutoLoad(Option(gszAutoLoad, 1)), m_nAutoSave(Option(gszAutoSave, 1)),
      m_nSaveWindowPos(Option(gszSaveWindowPos, 0)), m_nEnableDragDrop(Option(gszDragDrop, 0)),
      m_nFlashDelay(Option(gszFlashDelay, 1))
{
}

COptionsPage::~COptionsPage() = default;

BOOL COptionsPage::OnInitDialog()
{
    BOOL result = CPropertyPage::OnInitDialog();
    // Two characters are enough for the largest delay allowed, 99.
    m_editFlashDelay.LimitText(2);
    return result;
}

void COptionsPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MXE_FLASH_DELAY, m_editFlashDelay);
    DDX_Check(pDX, IDC_MXE_AUTO_LOAD, m_nAutoLoad);
    DDX_Check(pDX, IDC_MXE_AUTO_SAVE, m_nAutoSave);
    // Bound to the shared gConfirm and not to a member, so the level changes during
    // UpdateData(TRUE), before OnApply saves it.
    DDX_Radio(pDX, IDC_MXE_CONFIRM_NEVER, gConfirm.m_nLevel);
    DDX_Check(pDX, IDC_MXE_SAVE_WINDOW_POS, m_nSaveWindowPos);
    DDX_Check(pDX, IDC_MXE_DRAG_DROP, m_nEnableDragDrop);
    DDX_Text(pDX, IDC_MXE_FLASH_DELAY, m_nFlashDelay);
    // A negative delay would make the grids' unsigned flash time wrap to
    // weeks.
    DDV_MinMaxInt(pDX, m_nFlashDelay, 0, 99);
}

BOOL COptionsPage::OnApply()
{
    // A page without a window writes the values it already holds. Failed validation returns before
    // any option is written.
    if (m_hWnd && !UpdateData(TRUE))
        return FALSE;
    WriteOption(gszAutoLoad, m_nAutoLoad);
    WriteOption(gszAutoSave, m_nAutoSave);
    WriteOption(gszSaveWindowPos, m_nSaveWindowPos);
    WriteOption(gszDragDrop, m_nEnableDragDrop);
    WriteOption(gszFlashDelay, m_nFlashDelay);
    // Seconds become milliseconds: 5 gives 5000, and the limit of 99 gives 99000.
    CFlashRowList::m_dwTimeout = static_cast<DWORD>(m_nFlashDelay) * 1000;
    gConfirm.Save();
    return CPropertyPage::OnApply();
}

void COptionsPage::OnChange() { SetModified(TRUE); }
