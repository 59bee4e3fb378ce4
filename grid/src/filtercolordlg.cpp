// The value-colour dialog. The colour list shows one entry per value (only
// the whole-column entry in column mode), each in its value's present
// foreground or background, as the two colour buttons say; the value takes
// the entry's colour back when the shown colour switches, when the
// selection moves and on OK.
#include <matrel/colordlgs.h>

#include <matrel/matrel.h>
#include <mfc/winconst.h>

namespace {

constexpr DWORD kEquals = 2; // DBCOMPAREOPS_EQ
constexpr DWORD kGreater = 4; // DBCOMPAREOPS_GT
constexpr DWORD kLess = 0; // DBCOMPAREOPS_LT
constexpr COLORREF kDefaultText = RGB(0, 0, 0);
constexpr COLORREF kDefaultBack = RGB(255, 255, 255);

// The controls that make no sense for the whole-column entry.
constexpr int kValueControls[] = {IDC_FILTERCOLOR_ROW,       IDC_FILTERCOLOR_EQUALS,   IDC_FILTERCOLOR_GREATER,
                                  IDC_FILTERCOLOR_LESS,      IDC_FILTERCOLOR_NEWVALUE, IDC_FILTERCOLOR_ADDNEW,
                                  IDC_FILTERCOLOR_DEFAULTALL};

} // namespace

BEGIN_MESSAGE_MAP(CFilterColorDlg, CDialog)
ON_BN_CLICKED(IDC_FILTERCOLOR_FOREGROUND, OnForeground)
ON_BN_CLICKED(IDC_FILTERCOLOR_BACKGROUND, OnBackground)
ON_BN_CLICKED(IDC_FILTERCOLOR_EQUALS, OnOperator)
ON_BN_CLICKED(IDC_FILTERCOLOR_GREATER, OnOperator)
ON_BN_CLICKED(IDC_FILTERCOLOR_LESS, OnOperator)
ON_BN_CLICKED(IDC_FILTERCOLOR_ROW, OnColorRow)
ON_BN_CLICKED(IDC_FILTERCOLOR_COLUMN, OnColorColumn)
ON_LBN_SELCHANGE(IDC_COLOR_LIST, OnSelchangeList)
ON_BN_CLICKED(IDC_FILTERCOLOR_DEFAULTSELECTION, OnDefaultSelection)
ON_BN_CLICKED(IDC_FILTERCOLOR_DEFAULTALL, OnDefaultAll)
ON_BN_CLICKED(IDC_FILTERCOLOR_ADDNEW, OnAddNew)
END_MESSAGE_MAP()

CFilterColorDlg::CFilterColorDlg(COLEMatrel* grid, CValueColorList* list, BOOL wholeColumn, CWnd* parent)
    : CDialog(IDD_FILTER_COLORS, parent), m_pList(list), m_pGrid(grid), m_bWholeColumn(wholeColumn)
{
}

// An entry's index in the colour list equals its value's index in m_pList, and the other methods
// rely on that, so the order of the values is settled here before any entry is added.
BOOL CFilterColorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_colorList.Initialize(this, IDC_COLOR_LIST) || !m_pList)
        return TRUE;
    // Opened for a whole column, the dialog stays in column mode: both scope boxes are disabled,
    // and the colour buttons are set before EnterColumnMode reads them.
    if (m_bWholeColumn) {
        CheckDlgButton(IDC_FILTERCOLOR_FOREGROUND, BST_CHECKED);
        CheckDlgButton(IDC_FILTERCOLOR_BACKGROUND, BST_UNCHECKED);
        CheckDlgButton(IDC_FILTERCOLOR_COLUMN, BST_CHECKED);
        GetDlgItem(IDC_FILTERCOLOR_ROW)->EnableWindow(FALSE);
        GetDlgItem(IDC_FILTERCOLOR_COLUMN)->EnableWindow(FALSE);
        EnterColumnMode();
        return TRUE;
    }
    CString format, description, caption;
    format.LoadString(IDS_FILTERCOLOR_CAPTION);
    if (m_pGrid)
        description = m_pGrid->GetColumnDescription(m_pGrid->GetColFromField(static_cast<short>(m_pList->m_nField)));
    caption.Format(format.GetString(), description.GetString());
    SetWindowText(caption);
    // A value that colours the whole column comes first and is edited alone.
    for (INT_PTR i = 0, head = 0; i < m_pList->GetSize(); ++i)
        if (m_pList->GetAt(i).m_bCol) {
            // Copied before RemoveAt takes the element away. head counts the values moved so far,
            // so they keep their order: if B and D colour the column, A, B, C, D becomes B, D, A,
            // C.
            CValueColor value = m_pList->GetAt(i);
            m_pList->RemoveAt(i);
            m_pList->InsertAt(head++, value);
            CheckDlgButton(IDC_FILTERCOLOR_COLUMN, BST_CHECKED);
        }
    if (IsDlgButtonChecked(IDC_FILTERCOLOR_COLUMN) == BST_CHECKED)
        EnterColumnMode();
    else
        ShowAll();
    // Foreground is checked before SelectEntry because ShowSettings goes by that button in
    // choosing the colour to show.
    if (m_pList->GetSize() > 0) {
        CheckDlgButton(IDC_FILTERCOLOR_FOREGROUND, BST_CHECKED);
        CheckDlgButton(IDC_FILTERCOLOR_BACKGROUND, BST_UNCHECKED);
        SelectEntry(0);
    }
    return TRUE;
}

bool CFilterColorDlg::ShowsForeground() const { return IsDlgButtonChecked(IDC_FILTERCOLOR_FOREGROUND) == BST_CHECKED; }

// In column mode the list shows value 0 alone, so five values count as one. Loops over the shown
// entries need this count, as the other values have no entry.
INT_PTR CFilterColorDlg::ShownCount() const
{
    INT_PTR count = m_pList->GetSize();
    return IsDlgButtonChecked(IDC_FILTERCOLOR_COLUMN) == BST_CHECKED && count > 1 ? 1 : count;
}

// Copies an entry's colour into one side of its value. The caller names the side, because during
// Switch the buttons may already say the new one. An index outside the list or the values, such as
// -1 for no selection, is ignored.
void CFilterColorDlg::TakeShownColor(int index, bool asForeground)
{
    if (index < 0 || index >= m_colorList.GetCount() || index >= m_pList->GetSize())
        return;
    CValueColor& value = m_pList->ElementAt(index);
    (asForeground ? value.m_crText : value.m_crBack) = m_colorList.GetItemColor(index);
}

// Goes the other way, from the value to its entry and the buttons. It overwrites the entry's
// colour, so a colour the user has just given must be taken first.
void CFilterColorDlg::ShowSettings(int index)
{
    if (index < 0 || index >= m_colorList.GetCount() || index >= m_pList->GetSize())
        return;
    const CValueColor& value = m_pList->GetAt(index);
    m_colorList.SetItemColor(index, ShowsForeground() ? value.m_crText : value.m_crBack);
    CheckDlgButton(IDC_FILTERCOLOR_ROW, value.m_bRow ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FILTERCOLOR_EQUALS, value.m_dwCompareOp == kEquals ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FILTERCOLOR_GREATER, value.m_dwCompareOp == kGreater ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FILTERCOLOR_LESS,
                   value.m_dwCompareOp != kEquals && value.m_dwCompareOp != kGreater ? BST_CHECKED : BST_UNCHECKED);
}

// Adds the text colours whatever the buttons say; its callers check Foreground before they select
// an entry.
void CFilterColorDlg::ShowAll()
{
    m_colorList.ResetContent();
    for (INT_PTR i = 0; i < m_pList->GetSize(); ++i)
        m_colorList.AddColorItem(m_pList->GetAt(i).m_strValue, m_pList->GetAt(i).m_crText);
}

void CFilterColorDlg::SelectEntry(int index)
{
    m_colorList.SetCurSel(index);
    ShowSettings(index);
}

// The button that adds a value is among these controls: in column mode a new entry's index would
// no longer match that of its value.
void CFilterColorDlg::EnableValueControls(BOOL enable)
{
    for (int id : kValueControls)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable);
}

void CFilterColorDlg::EnterColumnMode()
{
    // What the user gave the entries so far stays with their values.
    for (int i = 0, n = m_colorList.GetCount(); i < n; ++i)
        TakeShownColor(i, ShowsForeground());
    m_colorList.ResetContent();
    EnableValueControls(FALSE);
    if (m_pList->GetSize() == 0 || !m_pList->GetAt(0).m_bCol) {
        CValueColor entire{CString(kEntireColumnValue)};
        entire.m_bChanged = TRUE;
        entire.m_bCol = TRUE;
        // Moves the other values up by one, which is why the shown colours were taken above, while
        // entry i still belonged to value i.
        m_pList->InsertAt(0, entire);
    }
    m_pList->m_bColumnMode = TRUE;
    m_colorList.AddColorItem(m_pList->GetAt(0).m_strValue, m_pList->GetAt(0).m_crText);
    SelectEntry(0);
}

// Takes value 0 to be the whole-column value that EnterColumnMode left there, and removes it
// together with its colours.
void CFilterColorDlg::LeaveColumnMode()
{
    m_colorList.ResetContent();
    EnableValueControls(TRUE);
    m_pList->m_bColumnMode = FALSE;
    if (m_pList->GetSize() > 0)
        m_pList->RemoveAt(0);
    ShowAll();
    if (m_pList->GetSize() > 0) {
        CheckDlgButton(IDC_FILTERCOLOR_FOREGROUND, BST_CHECKED);
        CheckDlgButton(IDC_FILTERCOLOR_BACKGROUND, BST_UNCHECKED);
        SelectEntry(0);
    }
}

void CFilterColorDlg::OnColorColumn()
{
    if (IsDlgButtonChecked(IDC_FILTERCOLOR_COLUMN) == BST_CHECKED)
        EnterColumnMode();
    else
        LeaveColumnMode();
}

// Does nothing unless the other side was showing. Each entry first gives its colour to the side
// being left and only then takes the new one; the other way round, the user's changes to the side
// being left would be lost.
void CFilterColorDlg::Switch(bool toForeground)
{
    const int other = toForeground ? IDC_FILTERCOLOR_BACKGROUND : IDC_FILTERCOLOR_FOREGROUND;
    if (IsDlgButtonChecked(other) != BST_CHECKED)
        return;
    for (int i = 0, n = static_cast<int>(ShownCount()); i < n; ++i) {
        TakeShownColor(i, !toForeground);
        const CValueColor& value = m_pList->GetAt(i);
        m_colorList.SetItemColor(i, toForeground ? value.m_crText : value.m_crBack);
    }
    CheckDlgButton(other, BST_UNCHECKED);
}

void CFilterColorDlg::OnForeground() { Switch(true); }

void CFilterColorDlg::OnBackground() { Switch(false); }

void CFilterColorDlg::OnSelchangeList()
{
    int index = m_colorList.GetCurSel();
    // Taken first, since ShowSettings repaints the entry from its value.
    TakeShownColor(index, ShowsForeground());
    ShowSettings(index);
}

// Serves all three buttons and works out the new operator from the stored one whose button is no
// longer checked. With Equals stored and Less clicked, neither Equals nor Greater is checked, so
// Less is stored.
void CFilterColorDlg::OnOperator()
{
    int index = m_colorList.GetCurSel();
    if (index < 0 || index >= m_pList->GetSize())
        return;
    CValueColor& value = m_pList->ElementAt(index);
    const bool equals = IsDlgButtonChecked(IDC_FILTERCOLOR_EQUALS) == BST_CHECKED;
    const bool greater = IsDlgButtonChecked(IDC_FILTERCOLOR_GREATER) == BST_CHECKED;
    const bool less = IsDlgButtonChecked(IDC_FILTERCOLOR_LESS) == BST_CHECKED;
    DWORD op = value.m_dwCompareOp;
    if (op == kEquals && !equals)
        op = greater ? kGreater : kLess;
    else if (op == kGreater && !greater)
        op = equals ? kEquals : kLess;
    else if (op == kLess && !less)
        op = equals ? kEquals : kGreater;
    // A click on the operator already stored must not mark the list as modified.
    if (op == value.m_dwCompareOp)
        return;
    value.m_dwCompareOp = op;
    value.m_bChanged = TRUE;
    m_pList->m_bModified = TRUE;
}

void CFilterColorDlg::OnColorRow()
{
    int index = m_colorList.GetCurSel();
    if (index < 0 || index >= m_pList->GetSize())
        return;
    CValueColor& value = m_pList->ElementAt(index);
    BOOL row = IsDlgButtonChecked(IDC_FILTERCOLOR_ROW) == BST_CHECKED;
    if (row == value.m_bRow)
        return;
    value.m_bRow = row;
    value.m_bChanged = TRUE;
    m_pList->m_bModified = TRUE;
    m_pList->m_bRowFlagsChanged = TRUE;
}

void CFilterColorDlg::OnDefaultSelection()
{
    int index = m_colorList.GetCurSel();
    if (index < 0 || index >= m_pList->GetSize())
        return;
    m_pList->ElementAt(index).Reset();
    m_pList->m_bModified = TRUE;
    // Without this the entry would keep its old colour, and TakeShownColor would bring it back on
    // OK.
    ShowSettings(index);
}

void CFilterColorDlg::OnDefaultAll()
{
    for (INT_PTR i = 0; i < m_pList->GetSize(); ++i)
        m_pList->ElementAt(i).Reset();
    m_pList->m_bModified = TRUE;
    for (int i = 0, n = static_cast<int>(ShownCount()); i < n; ++i)
        ShowSettings(i);
    // The loop left the buttons at the settings of the last entry; this puts back those of the
    // selected one.
    ShowSettings(m_colorList.GetCurSel());
}

void CFilterColorDlg::OnAddNew()
{
    CString text;
    GetDlgItemText(IDC_FILTERCOLOR_NEWVALUE, text);
    SetDlgItemText(IDC_FILTERCOLOR_NEWVALUE, "");
    // The whole-column text is reserved for the value that column mode puts first.
    if (text.IsEmpty() || text == kEntireColumnValue)
        return;
    INT_PTR found = m_pList->Find(text);
    if (found >= 0) {
        m_colorList.SetCurSel(static_cast<int>(found));
        // Setting the selection from code sends no LBN_SELCHANGE, so the handler is called
        // directly.
        OnSelchangeList();
        return;
    }
    m_pList->AddValue(text);
    // Counts on AddValue having put the value last in m_pList.
    CValueColor& value = m_pList->ElementAt(m_pList->GetSize() - 1);
    value.Reset();
    m_pList->m_bModified = TRUE;
    int index = m_colorList.AddColorItem(value.m_strValue, value.m_crText);
    SelectEntry(index);
}

// The side now showing is out of date in the values until it is taken from the entries, so that
// comes before the comparisons.
void CFilterColorDlg::OnOK()
{
    const bool foreground = ShowsForeground();
    for (int i = 0, n = static_cast<int>(ShownCount()); i < n; ++i) {
        TakeShownColor(i, foreground);
        CValueColor& value = m_pList->ElementAt(i);
        // Text in the colour of its background could not be read, so the value is reset and black
        // on white becomes its initial pair.
        if (value.m_crText == value.m_crBack) {
            value.Reset();
            value.m_crInitialText = kDefaultText;
            value.m_crInitialBack = kDefaultBack;
            m_pList->m_bModified = TRUE;
        } else if (value.m_crText != value.m_crInitialText || value.m_crBack != value.m_crInitialBack) {
            value.m_bChanged = TRUE;
            m_pList->m_bModified = TRUE;
        }
    }
    CDialog::OnOK();
}
