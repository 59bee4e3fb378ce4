// The display-properties dialog with the library's colours: the colour
// list edits the properties' colour table, which the preview follows once
// a second while the colours have been touched.
#include <matrel/displaydlgs.h>

#include <algorithm>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/param.h>
#include <gridkit/model/properties.h>
#include <gridkit/model/range.h>
#include <matrel/resource.h>
#include <mfc/winconst.h>

namespace {

// The colour of the properties' entry named by the string, if it has one.
bool NamedColor(CGXProperties& properties, UINT nameId, COLORREF& color)
{
    CString name;
    if (!name.LoadString(nameId))
        return false;
    int index = properties.GetColorPropertyIndex(name);
    if (index < 0)
        return false;
    color = properties.GetColor(index);
    return true;
}

} // namespace

BEGIN_MESSAGE_MAP(CPropDialog, CGXDisplayPropertiesDialog)
ON_WM_TIMER()
ON_LBN_SELCHANGE(GX_IDC_COLORLIST, OnSelchangeIdcListcolors)
ON_LBN_DBLCLK(GX_IDC_COLORLIST, OnDblclkIdcListcolors)
END_MESSAGE_MAP()

CPropDialog::CPropDialog(CGXProperties* properties, CGXStylesMap* styles, int* saveDefault, int flags, UINT templateId,
                         CWnd* parent)
    : CGXDisplayPropertiesDialog(properties, styles, saveDefault, flags, templateId, parent)
{
}

CPropDialog::~CPropDialog() = default;

BOOL CPropDialog::OnInitDialog()
{
    SetTimer(kPropDialogTimer, kPropDialogTimerMs, nullptr);
    // The colour list takes the place of the kit's list and of its sample.
    m_colorList.Initialize(this, GX_IDC_COLORLIST);
    if (CWnd* sample = GetDlgItem(GX_IDC_COLORSAMPLE); sample && m_colorList.m_hWnd) {
        CRect list, place;
        m_colorList.GetWindowRect(&list);
        sample->GetWindowRect(&place);
        ScreenToClient(&list);
        ScreenToClient(&place);
        m_colorList.MoveWindow(CRect(std::min(list.left, place.left), std::min(list.top, place.top),
                                     std::max(list.right, place.right), std::max(list.bottom, place.bottom)),
                               TRUE);
        // Made after the list, the sample would be drawn over it.
        sample->ShowWindow(SW_HIDE);
    }
    if (GetDlgItem(GX_IDC_USERPROPERTIES))
        m_wndUserProperties.SubclassDlgItem(GX_IDC_USERPROPERTIES, this);
    if (GetDlgItem(GX_IDC_PREVIEWGRID))
        m_wndGrid.SubclassDlgItem(GX_IDC_PREVIEWGRID, this);
    CDialog::OnInitDialog();

    if (m_wndGrid.m_hWnd) {
        // A parameter object of the preview's own over the dialog's
        // properties and styles, which it shows but does not own.
        auto* param = new CGXGridParam;
        param->SetProperties(m_pSettings);
        param->SetSharedStylesMap(m_pStylesMap);
        m_wndGrid.SetParam(param, TRUE);
        m_wndGrid.Initialize();
        m_wndGrid.SetRowCount(10, GX_UPDATENOW);
        m_wndGrid.SetColCount(10, GX_UPDATENOW);
        m_wndGrid.SetFrozenCols(1, 0, GX_UPDATENOW);
        m_wndGrid.SetValueRange(CGXRange(1, 1), "Test,");
        CGXFont bold;
        bold.m_bold = TRUE;
        m_wndGrid.SetStyleRange(CGXRange(1, 2), CGXStyle().SetValue("text").SetFont(bold));
        m_wndGrid.SetValueRange(CGXRange(2, 2), "-12.35");
        m_wndGrid.SetValueRange(CGXRange(3, 2), "10.65");
        ApplyColors();
        m_wndGrid.SetCurrentCell(1, 1);
    }
    SetupControls();
    if (m_colorList.m_hWnd && m_pSettings)
        for (int i = 0; i < m_pSettings->GetColorCount(); ++i)
            m_colorList.AddColorItem(m_pSettings->GetColorName(i), m_pSettings->GetColor(i));

    ShowUserProperties();
    return TRUE;
}

void CPropDialog::ApplyColors()
{
    if (!m_pSettings || !m_wndGrid.m_hWnd)
        return;
    COLORREF color = 0;
    if (NamedColor(*m_pSettings, IDS_COLOR_NEGATIVE, color))
        m_wndGrid.StandardStyle().SetUserAttribute(GX_IDS_UA_NEGATIVECOLOR, static_cast<LONG>(color));
    CGXStyle changedRow;
    if (NamedColor(*m_pSettings, IDS_COLOR_UPDATETEXT, color))
        changedRow.SetTextColor(color);
    if (NamedColor(*m_pSettings, IDS_COLOR_UPDATEBACK, color))
        changedRow.SetInterior(color);
    m_wndGrid.SetStyleRange(CGXRange().SetRows(3), changedRow, gxOverride, 0);
}

void CPropDialog::TakeListColors()
{
    if (!m_pSettings)
        return;
    for (int i = 0, n = std::min(m_colorList.GetCount(), m_pSettings->GetColorCount()); i < n; ++i)
        m_pSettings->SetColor(i, m_colorList.GetItemColor(i));
}

void CPropDialog::OnTimer(UINT_PTR id)
{
    if (id != kPropDialogTimer || !m_bColorsChanged)
        return;
    TakeListColors();
    ApplyColors();
    if (m_wndGrid.m_hWnd)
        m_wndGrid.Redraw(GX_INVALIDATE, FALSE);
}

void CPropDialog::OnSelchangeIdcListcolors() { m_bColorsChanged = TRUE; }

// The colour list box lets the user pick the entry's colour itself; the
// kit's own chooser would ask a second time.
void CPropDialog::OnDblclkIdcListcolors() { m_bColorsChanged = TRUE; }

void CPropDialog::OnOK()
{
    if (m_bColorsChanged) {
        AfxMessageBox(IDS_COLORS_REOPEN, MB_ICONINFORMATION);
        // A colour picked since the last tick is not lost.
        TakeListColors();
    }
    CGXDisplayPropertiesDialog::OnOK();
    KillTimer(kPropDialogTimer);
}
