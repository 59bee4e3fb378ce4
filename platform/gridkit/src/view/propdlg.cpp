/*
 * Lets the user edit a grid's display settings through the caller's CGXProperties object. Check
 * boxes and colours are written to that object as soon as they change, and the preview grid draws
 * from the same object, so a redraw is enough to show the effect. User properties and the
 * save-as-default flag are written only when OK is pressed. The settings, the flag and single
 * controls of the template may be absent, so the steps test the pointer or the window handle
 * before they use it.
 */
#include <gridkit/model/properties.h>
#include <gridkit/view/gxinit.h>
#include <gridkit/view/propdlg.h>
#include <mfc/commdlg.h>
#include <mfc/controls.h>
#include <mfc/resource.h>

namespace {

// The kit's English template; a library may carry the other languages.
const bool templateRegistered = [] {
    // Runs once, during static initialization, with the kit's own set-up ahead of the template's
    // registration.
    GXInit();
    return AfxRegisterDialogTemplate(
        {GX_IDD_DISPLAYPROPERTIES,
         "Display Properties",
         0,
         {{GX_IDC_3DBUTTONS, "Button", "&3D Buttons", WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0},
          {GX_IDC_VERTLINES, "Button", "&Vertical Lines", WS_TABSTOP | BS_AUTOCHECKBOX, 1, 0},
          {GX_IDC_HORZLINES, "Button", "&Horizontal Lines", WS_TABSTOP | BS_AUTOCHECKBOX, 2, 0},
          {GX_IDC_MARKROW, "Button", "Mark Current &Row", WS_TABSTOP | BS_AUTOCHECKBOX, 3, 0},
          {GX_IDC_MARKCOL, "Button", "Mark Current &Column", WS_TABSTOP | BS_AUTOCHECKBOX, 4, 0},
          {GX_IDC_PREVIEWGRID, GX_GRIDWND_CLASS, "", WS_TABSTOP | WS_BORDER, 0, 1, 2, 320},
          {GX_IDC_COLORLIST, "ListBox", "", WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 5, 0},
          {GX_IDC_COLORSAMPLE, GX_GRIDWND_CLASS, "", WS_BORDER, 5, 1},
          {GX_IDC_USERPROPERTIES, GX_GRIDWND_CLASS, "", WS_TABSTOP | WS_BORDER, 6, 0, 2},
          {GX_IDC_SAVEDEFAULT, "Button", "&Save as default", WS_TABSTOP | BS_AUTOCHECKBOX, 7, 0},
          {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
          {IDCANCEL, "Button", "Cancel", WS_TABSTOP}},
         LANG_ENGLISH_US});
}();

// Ties a check box to the BOOL member it edits, so that loading, clicking and OK can share one
// table.
struct Switch {
    int id;
    BOOL CGXProperties::*member;
};
// A new check box needs a row here and an id between GX_IDC_3DBUTTONS and GX_IDC_MARKCOL, since
// the message map sends only that range to OnCheckBox.
constexpr Switch kSwitches[] = {
    {GX_IDC_3DBUTTONS, &CGXProperties::m_b3dButtons},        {GX_IDC_VERTLINES, &CGXProperties::m_bDisplayVertLines},
    {GX_IDC_HORZLINES, &CGXProperties::m_bDisplayHorzLines}, {GX_IDC_MARKROW, &CGXProperties::m_bMarkCurrentRow},
    {GX_IDC_MARKCOL, &CGXProperties::m_bMarkCurrentCol},
};

// Takes the control of the template over, once.
BOOL Subclass(CWnd& wnd, int id, CDialog& dialog)
{
    // A window that already has a handle counts as success and is not subclassed again. A template
    // without the control gives FALSE and leaves the handle null, which the later steps test for.
    return wnd.m_hWnd || (dialog.GetDlgItem(id) && wnd.SubclassDlgItem(id, &dialog));
}

} // namespace

// Shows one property per row, the name in column 1 and the value in column 2. The property at
// position i of the id list stands in row i + 1, and Store counts on the same rule.
void CGXUserPropertyGrid::Load(CGXProperties* properties, const CWordArray& ids)
{
    // The pointer is kept for Store, so the object must live at least until then.
    m_pProperties = properties;
    // The ids are copied, so a later change to the caller's array cannot shift the rows against
    // them, and a second Load starts from an empty list.
    m_ids.RemoveAll();
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        m_ids.Add(ids[i]);
    Initialize();
    SetColCount(2);
    SetRowCount(static_cast<ROWCOL>(m_ids.GetSize()));
    // Row 0 is the heading row, which is why the properties start at row 1.
    SetValueRange(CGXRange(0, 1), "Property", gxOverride, 0);
    SetValueRange(CGXRange(0, 2), "Value", gxOverride, 0);
    // The names are locked; only the value column can be edited.
    SetStyleRange(CGXRange().SetCols(1), CGXStyle().SetReadOnly(TRUE), gxOverride, 0);
    for (INT_PTR i = 0; i < m_ids.GetSize(); ++i) {
        ROWCOL row = static_cast<ROWCOL>(i) + 1;
        SetValueRange(CGXRange(row, 1), properties->GetUserPropertyName(m_ids[i]), gxOverride, 0);
        // A property without a stored style leaves its value cell as it is.
        if (const CGXStyle* value = properties->GetUserProperty(m_ids[i]))
            SetStyleRange(CGXRange(row, 2), *value, gxOverride, 0);
    }
    SetColWidth(1, 1, 140, 0);
    SetColWidth(2, 2, 140, 0);
    Redraw(GX_INVALIDATE, FALSE);
}

// Writes the value column back through the pointer that Load kept; before the first Load there is
// nothing to write.
void CGXUserPropertyGrid::Store()
{
    if (!m_pProperties)
        return;
    // Text still in the open cell editor must reach the grid first, or the loop below would read
    // that cell's old value.
    TransferCurrentCell(TRUE);
    // Only the value of each stored style is replaced; its other attributes stay.
    for (INT_PTR i = 0; i < m_ids.GetSize(); ++i)
        if (CGXStyle* value = m_pProperties->GetUserProperty(m_ids[i]))
            value->SetValue(GetValueRowCol(static_cast<ROWCOL>(i) + 1, 2));
}

IMPLEMENT_DYNAMIC(CGXDisplayPropertiesDialog, CDialog)

BEGIN_MESSAGE_MAP(CGXDisplayPropertiesDialog, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, GX_IDC_3DBUTTONS, GX_IDC_MARKCOL, OnCheckBox)
ON_LBN_SELCHANGE(GX_IDC_COLORLIST, OnSelchangeColor)
ON_LBN_DBLCLK(GX_IDC_COLORLIST, OnDblclkColor)
END_MESSAGE_MAP()

CGXDisplayPropertiesDialog::CGXDisplayPropertiesDialog(CGXProperties* properties, CGXStylesMap* styles,
                                                       int* saveDefault, int flags, UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_pSettings(properties), m_pStylesMap(styles), m_pbSaveDefault(saveDefault),
      m_nFlags(flags)
{
    // Naming the constant marks it as used. The registration itself is done by its initializer,
    // not here.
    static_cast<void>(templateRegistered);
}

BOOL CGXDisplayPropertiesDialog::OnInitDialog()
{
    // Each grid takes its control over if the template has one. A custom template may leave any of
    // them out.
    Subclass(m_wndGrid, GX_IDC_PREVIEWGRID, *this);
    Subclass(m_wndUserProperties, GX_IDC_USERPROPERTIES, *this);
    Subclass(m_wndColorSample, GX_IDC_COLORSAMPLE, *this);
    CDialog::OnInitDialog();
    InitPreviewGrid();
    SetupControls();
    // The first colour is selected so that the sample below has something to show. With no colours
    // the selection is -1, and ShowColorSample then returns early.
    if (auto* list = static_cast<CListBox*>(GetDlgItem(GX_IDC_COLORLIST)); list && m_pSettings) {
        for (int i = 0; i < m_pSettings->GetColorCount(); ++i)
            list->AddString(m_pSettings->GetColorName(i));
        list->SetCurSel(m_pSettings->GetColorCount() > 0 ? 0 : -1);
    }
    // The sample is a grid of one cell: row 0 and column 0 are hidden, so only cell (1, 1) is left
    // to carry the colour.
    if (m_wndColorSample.m_hWnd) {
        m_wndColorSample.Initialize();
        m_wndColorSample.SetRowCount(1, 0);
        m_wndColorSample.SetColCount(1, 0);
        m_wndColorSample.HideRows(0, 0, TRUE, nullptr, 0);
        m_wndColorSample.HideCols(0, 0, TRUE, nullptr, 0);
        m_wndColorSample.SetStyleRange(CGXRange(1, 1), CGXStyle().SetReadOnly(TRUE), gxOverride, 0);
        // Reads the list's selection, so it has to follow the filling of the list.
        ShowColorSample();
    }
    ShowUserProperties();
    return TRUE;
}

// Collects the ids afresh and either fills the grid or hides its control. OnOK tests the same id
// list before it calls Store.
void CGXDisplayPropertiesDialog::ShowUserProperties()
{
    m_awUserProperties.RemoveAll();
    if (m_pSettings)
        for (WORD id : m_pSettings->GetUserPropertyIds())
            m_awUserProperties.Add(id);
    if (m_awUserProperties.GetSize() > 0) {
        InitUserPropertiesGrid();
    } else if (CWnd* grid = GetDlgItem(GX_IDC_USERPROPERTIES)) {
        grid->EnableWindow(FALSE);
        grid->ShowWindow(SW_HIDE);
    }
}

void CGXDisplayPropertiesDialog::InitPreviewGrid()
{
    if (!m_wndGrid.m_hWnd)
        return;
    // Its own parameter object over the dialog's settings, which it shows
    // as they change but does not own.
    auto* param = new CGXGridParam;
    // Settings and styles are put into the parameter object before the grid is initialized with
    // it.
    param->SetProperties(m_pSettings);
    param->SetSharedStylesMap(m_pStylesMap);
    m_wndGrid.SetParam(param, TRUE);
    m_wndGrid.Initialize();
    m_wndGrid.SetRowCount(10, 0);
    m_wndGrid.SetColCount(10, 0);
    m_wndGrid.SetFrozenCols(1, 0, 0);
    m_wndGrid.SetValueRange(CGXRange(1, 1), "Text", gxOverride, 0);
    m_wndGrid.SetValueRange(CGXRange(2, 2), "-12.35", gxOverride, 0);
    m_wndGrid.SetValueRange(CGXRange(3, 2), "10.65", gxOverride, 0);
    // With a current cell set, the switches that mark its row and column have something to mark.
    m_wndGrid.SetCurrentCell(1, 1, 0);
    m_wndGrid.Redraw(GX_INVALIDATE, FALSE);
}

// Copies the settings into the check boxes; without settings the boxes stay as the template made
// them.
void CGXDisplayPropertiesDialog::SetupControls()
{
    if (!m_pSettings)
        return;
    for (const Switch& s : kSwitches)
        CheckDlgButton(s.id, m_pSettings->*s.member ? BST_CHECKED : BST_UNCHECKED);
    // The save flag is optional, and a null pointer shows as an unchecked box.
    CheckDlgButton(GX_IDC_SAVEDEFAULT, m_pbSaveDefault && *m_pbSaveDefault ? BST_CHECKED : BST_UNCHECKED);
}

void CGXDisplayPropertiesDialog::InitUserPropertiesGrid()
{
    if (m_wndUserProperties.m_hWnd && m_pSettings)
        m_wndUserProperties.Load(m_pSettings, m_awUserProperties);
}

// Finds the clicked box in the table and stores its state at once, so the redraw below already
// shows the new setting.
void CGXDisplayPropertiesDialog::OnCheckBox(UINT id)
{
    if (!m_pSettings)
        return;
    for (const Switch& s : kSwitches)
        if (s.id == static_cast<int>(id))
            m_pSettings->*s.member = IsDlgButtonChecked(s.id) == BST_CHECKED;
    if (m_wndGrid.m_hWnd)
        m_wndGrid.Redraw(GX_INVALIDATE, FALSE);
}

// The list position doubles as the colour index. That holds because OnInitDialog adds the names in
// index order and the template's list box has no LBS_SORT.
void CGXDisplayPropertiesDialog::ShowColorSample()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(GX_IDC_COLORLIST));
    int index = list ? list->GetCurSel() : -1;
    if (!m_wndColorSample.m_hWnd || !m_pSettings || index < 0)
        return;
    m_wndColorSample.SetStyleRange(CGXRange(1, 1), CGXStyle().SetInterior(m_pSettings->GetColor(index)), gxOverride,
                                   GX_INVALIDATE);
}

void CGXDisplayPropertiesDialog::OnSelchangeColor() { ShowColorSample(); }

// The chooser opens on the present colour, and leaving it by anything but OK changes nothing.
void CGXDisplayPropertiesDialog::OnDblclkColor()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(GX_IDC_COLORLIST));
    int index = list ? list->GetCurSel() : -1;
    if (!m_pSettings || index < 0)
        return;
    CColorDialog chooser(m_pSettings->GetColor(index), 0, this);
    if (chooser.DoModal() != IDOK)
        return;
    m_pSettings->SetColor(index, chooser.GetColor());
    // The sample holds a copy of the colour in its cell style, so it must be set again, while the
    // preview needs only a redraw.
    ShowColorSample();
    if (m_wndGrid.m_hWnd)
        m_wndGrid.Redraw(GX_INVALIDATE, FALSE);
}

void CGXDisplayPropertiesDialog::OnOK()
{
    if (m_pSettings) {
        // Reads the boxes once more, so that a state set from code, without a click, is stored
        // too.
        for (const Switch& s : kSwitches)
            m_pSettings->*s.member = IsDlgButtonChecked(s.id) == BST_CHECKED;
        if (m_wndUserProperties.m_hWnd && m_awUserProperties.GetSize() > 0)
            m_wndUserProperties.Store();
    }
    if (m_pbSaveDefault)
        *m_pbSaveDefault = IsDlgButtonChecked(GX_IDC_SAVEDEFAULT) == BST_CHECKED;
    // The base call ends the dialog, so the controls are read before it.
    CDialog::OnOK();
}
