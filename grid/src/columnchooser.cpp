// The column chooser, its two-grid form and the list of column names.
#include <matrel/choosers.h>

#include <algorithm>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/param.h>
#include <matrel/matrel.h>
#include <mfc/shell.h>
#include <vector>

BEGIN_MESSAGE_MAP(CColumnChooserDlg, CBaseChooserDlg)
ON_BN_CLICKED(IDC_CHOOSER_APPLY, OnApply)
ON_BN_CLICKED(IDC_CHOOSER_RESTOREDEFAULT, OnRestoreDefault)
ON_BN_CLICKED(IDC_CHOOSER_SAVEDEFAULT, OnSaveDefault)
ON_BN_CLICKED(IDC_CHOOSER_COLUMNIDS, OnColumnIds)
END_MESSAGE_MAP()

CColumnChooserDlg::CColumnChooserDlg(COLEMatrel* grid, CWnd* parent)
    : CColumnChooserDlg(IDD_COLUMN_CHOOSER, grid, parent)
{
}

// Lets a derived chooser bring its own dialog template while sharing the rest.
CColumnChooserDlg::CColumnChooserDlg(UINT templateId, COLEMatrel* grid, CWnd* parent)
    : CBaseChooserDlg(templateId, parent), m_pGrid(grid)
{
}

BOOL CColumnChooserDlg::OnInitDialog()
{
    if (!InitChooser(kChooserEditorStyle))
        return FALSE;
    // Support work only: the column names and the stored default layout.
    for (int id : {IDC_CHOOSER_COLUMNIDS, IDC_CHOOSER_SAVEDEFAULT})
        if (CWnd* button = GetDlgItem(id))
            button->ShowWindow(COLEMatrel::m_bSuperMode ? SW_SHOW : SW_HIDE);
    FillLists();
    return TRUE;
}

// Rebuilds both lists from the grid's present state: hidden columns on the left, shown ones on the
// right, in grid order. System columns appear in neither, so the user cannot move them. Moves not
// yet applied are lost.
void CColumnChooserDlg::FillLists()
{
    if (!m_pLeft || !m_pRight || !m_pGrid)
        return;
    m_pLeft->ResetContent();
    m_pRight->ResetContent();
    for (ROWCOL c = 1, count = m_pGrid->GetColCount(); c <= count; ++c) {
        if (m_pGrid->IsSystemCol(c))
            continue;
        CString description = m_pGrid->GetColumnDescription(c);
        (m_pGrid->IsColHidden(c) ? m_pLeft : m_pRight)->AddString(description);
    }
    UpdateButtons();
}

void CColumnChooserDlg::Apply(COLEMatrel* grid) { Lay(grid, false); }

// Turns the right list into a grid layout: finds the columns its entries name, sets the hidden
// flags, then works out the order and moves the columns into it. A null grid does nothing, which
// lets callers pass an absent second grid.
void CColumnChooserDlg::Lay(COLEMatrel* grid, bool reversed)
{
    if (!grid || !grid->GetParam() || !m_pRight)
        return;
    CGXGridParam* param = grid->GetParam();
    // The early returns lie before this line, so each TRUE is matched by the FALSE at the end; a
    // new return in between would leave the flag set.
    param->SetLayoutChanging(TRUE);
    const ROWCOL count = grid->GetColCount();
    // The columns the entries name, by their present numbers; an entry that
    // names no column of this grid (any more), or one already named, is
    // left out of both the flags and the order.
    std::vector<ROWCOL> named;
    // One flag per column including column 0, all starting as hidden. A cleared flag also marks a
    // column as already named, which is how a repeated description is caught.
    std::vector<BOOL> hidden(static_cast<size_t>(count) + 1, TRUE);
    for (int i = 0, n = m_pRight->GetCount(); i < n; ++i) {
        CString entry;
        m_pRight->GetText(i, entry);
        int found = grid->FindColumnByDescription(entry, -1);
        if (found < 0 || static_cast<ROWCOL>(found) > count)
            continue;
        const auto col = static_cast<ROWCOL>(found);
        if (!hidden[col] || grid->IsSystemCol(col))
            continue;
        hidden[col] = FALSE;
        named.push_back(col);
    }
    // Only the named columns turn round; system columns keep their places and the unnamed ones
    // still follow in their present order.
    if (reversed)
        std::reverse(named.begin(), named.end());
    grid->HideCols(0, count, TRUE, hidden.data(), GX_SMART);

    // The order wanted, by present column numbers: every system column at
    // its place, the named columns in the list's order at the other places,
    // then the rest as they stand.
    std::vector<ROWCOL> wanted(static_cast<size_t>(count) + 1, GX_INVALID);
    std::vector<ROWCOL> rest;
    for (ROWCOL c = 0; c <= count; ++c)
        if (grid->IsSystemCol(c))
            wanted[c] = c;
        else if (hidden[c])
            rest.push_back(c);
    named.insert(named.end(), rest.begin(), rest.end());
    // The list holds each non-system column exactly once, so it fills the open places exactly.
    // With columns 0 to 4, of which 0 and 2 are system columns, and a list naming 4 and 1, the
    // order wanted is 0, 4, 2, 1, 3.
    auto next = named.begin();
    for (ROWCOL& at : wanted)
        if (at == GX_INVALID)
            at = *next++;
    // Each place from the left takes its column from further right, which
    // leaves the places already filled as they are.
    std::vector<ROWCOL> now(wanted.size());
    // Tracks which original column stands at each place, since the wanted order uses the numbers
    // from before the moves.
    for (ROWCOL c = 0; c <= count; ++c)
        now[c] = c;
    for (ROWCOL position = 0; position <= count; ++position) {
        const auto from = static_cast<ROWCOL>(std::find(now.begin(), now.end(), wanted[position]) - now.begin());
        // The kit moves no column to or from column 0.
        if (from == position || !grid->MoveCols(from, from, position, GX_SMART))
            continue;
        // Repeats the grid's move in the tracking list, and only after it succeeded. In the
        // example, 4 moves to place 1, giving 0, 4, 1, 2, 3; then 2 moves to place 2, giving 0, 4,
        // 2, 1, 3.
        std::rotate(now.begin() + position, now.begin() + from, now.begin() + from + 1);
    }
    param->SetLayoutChanging(FALSE);
    grid->Redraw(GX_SMART, TRUE);
}

void CColumnChooserDlg::OnApply()
{
    CWaitCursor wait;
    Apply(m_pGrid);
}

void CColumnChooserDlg::OnOK()
{
    {
        // The inner block ends the wait cursor before the dialog closes.
        CWaitCursor wait;
        Apply(m_pGrid);
    }
    CBaseChooserDlg::OnOK();
}

void CColumnChooserDlg::OnRestoreDefault()
{
    if (!m_pGrid)
        return;
    m_pGrid->RestoreDefaultLayout();
    // The restored layout may hide and order columns differently, so the lists are read from the
    // grid again.
    FillLists();
    UpdateButtons();
}

void CColumnChooserDlg::OnSaveDefault()
{
    if (!m_pGrid)
        return;
    // The lists are applied first, so that the stored default is what the dialog shows and not the
    // grid's earlier layout.
    Apply(m_pGrid);
    m_pGrid->SaveDefaultLayout();
}

void CColumnChooserDlg::OnColumnIds()
{
    CColumnIdDisplay ids(m_pGrid, this);
    ids.DoModal();
}

BEGIN_MESSAGE_MAP(CColChooserEx, CColumnChooserDlg)
ON_BN_CLICKED(IDC_CHOOSER_BOTHSIDE, OnCheckbothside)
ON_BN_CLICKED(IDC_CHOOSER_MIRROR, OnCheckmirror)
ON_BN_CLICKED(IDC_CHOOSER_APPLY, OnApply)
END_MESSAGE_MAP()

CColChooserEx::CColChooserEx(COLEMatrel* first, COLEMatrel* second, CWnd* parent)
    : CColumnChooserDlg(IDD_COLUMN_CHOOSER_EX, first, parent), m_pSecondGrid(second)
{
}

void CColChooserEx::DoDataExchange(CDataExchange* pDX)
{
    CColumnChooserDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHOOSER_MIRROR, m_chkMirror);
    DDX_Control(pDX, IDC_CHOOSER_BOTHSIDE, m_chkBothSide);
}

BOOL CColChooserEx::OnInitDialog()
{
    // The base step runs the data exchange that attaches the two check boxes; before it they have
    // no windows to show.
    if (!CColumnChooserDlg::OnInitDialog())
        return FALSE;
    m_chkMirror.ShowWindow(SW_SHOW);
    m_chkBothSide.ShowWindow(SW_SHOW);
    return TRUE;
}

void CColChooserEx::OnCheckbothside()
{
    // Checking one box clears the other, but unchecking it leaves both off, so neither, or just
    // one, can be on.
    if (m_chkBothSide.GetCheck() == BST_CHECKED)
        m_chkMirror.SetCheck(BST_UNCHECKED);
}

void CColChooserEx::OnCheckmirror()
{
    if (m_chkMirror.GetCheck() == BST_CHECKED)
        m_chkBothSide.SetCheck(BST_UNCHECKED);
}

// The first grid takes the list as it stands; the second takes the same order, the reversed one,
// or nothing, depending on the check boxes. Both grids are matched by column description, so they
// need not have the same columns.
void CColChooserEx::OnApply()
{
    CWaitCursor wait;
    Apply(m_pGrid);
    if (m_chkBothSide.GetCheck() == BST_CHECKED)
        Apply(m_pSecondGrid);
    else if (m_chkMirror.GetCheck() == BST_CHECKED)
        Mirror(m_pSecondGrid);
}

void CColChooserEx::Mirror(COLEMatrel* grid) { Lay(grid, true); }

void CColChooserEx::OnOK()
{
    // Applies to both grids and then goes straight to the base chooser's OnOK, since the column
    // chooser's version would lay out the first grid a second time.
    OnApply();
    CBaseChooserDlg::OnOK();
}

CColumnIdDisplay::CColumnIdDisplay(COLEMatrel* grid, CWnd* parent) : CDialog(IDD_COLUMN_IDS, parent), m_pGrid(grid) {}

BOOL CColumnIdDisplay::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_list.SubclassDlgItem(IDC_COLUMNIDS_LIST, this) || !m_pGrid)
        return TRUE;
    // Lists the names in grid order, system and hidden columns included, unlike the chooser's own
    // lists, which show descriptions.
    for (ROWCOL c = 1, count = m_pGrid->GetColCount(); c <= count; ++c)
        m_list.AddString(m_pGrid->GetColumnName(c));
    return TRUE;
}
