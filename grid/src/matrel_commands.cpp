// The grid's commands that choose its rows and colour its cells: the quick
// filter from the selection, the filter, column and alert dialogs as the
// grid runs them, no filter, the colour rules of one or several columns and
// the way back to the default colours.
#include "layoutchanging.h"

#include <matrel/alert.h>
#include <matrel/alertdlg.h>
#include <matrel/choosers.h>
#include <matrel/colordlgs.h>
#include <matrel/filterdlg.h>
#include <matrel/filterlinkdlg.h>
#include <matrel/foreigncolumn.h>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <matrel/resource.h>
#include <matrel/valuecolor.h>

#include <algorithm>
#include <gridkit/model/gxdefs.h>
#include <mfc/cmdtarget.h>
#include <mfc/exceptions.h>
#include <mfc/services.h>
#include <mfc/wnd.h>
#include <utilities/numbers.h>

namespace {

// The quick filter asks before it builds more conditions than this in
// either direction.
constexpr INT_PTR kSimpleQuickFilter = 3;

// The minimised position that hides a grid's frame from the screen.
constexpr LONG kHiddenPosition = -1000;

// The selected columns as the kit lists them, row headers included.
void SelectedColumns(COLEMatrel& grid, CDWordArray& cols)
{
    CRowColArray firsts, lasts;
    grid.GetSelectedCols(firsts, lasts, FALSE, TRUE);
    // A range may end beyond the last column, so its end is cut to the column count: a range from
    // 3 to 900 in a grid of 5 columns adds 3, 4 and 5.
    for (INT_PTR i = 0; i < firsts.GetSize(); ++i)
        for (ROWCOL c = firsts.GetAt(i); c <= std::min(lasts.GetAt(i), grid.GetColCount()); ++c)
            cols.Add(c);
}

} // namespace

// Builds one condition for each selected cell and the current one, working on a local filter that
// takes effect only through ApplyFilter at the end. Leaving earlier, as when the user answers No,
// therefore changes nothing.
void COLEMatrel::OnQuickFilter()
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return;
    CDWordArray cols, rows;
    GetSelectedColsNoHeader(cols, FALSE, TRUE);
    GetSelectedRowsNoHeader(rows, FALSE, TRUE);
    ROWCOL currentRow = 0, currentCol = 0;
    // Row 0 and column 0 are headers, so a current cell there does not count as one to filter by.
    bool hasCurrent = GetCurrentCell(currentRow, currentCol) && currentRow > 0 && currentCol > 0;
    // The cell the grid kept while it lost its current cell (a reload)
    // stands for the selection the user made.
    if (cols.IsEmpty() && rows.IsEmpty() && !hasCurrent && m_dwStoredRow != 0 && m_dwStoredCol != 0) {
        // The stored cell goes into both lists so that the loops below run for it, and hasCurrent
        // is set because the cell need not be selected: without it the IsCellSelected test could
        // drop the cell.
        currentRow = m_dwStoredRow;
        currentCol = m_dwStoredCol;
        rows.Add(currentRow);
        cols.Add(currentCol);
        hasCurrent = true;
    }
    CFilterArray filter = param->GetFilter();
    // Exactly three rows or columns still pass without a question; a fourth in either direction
    // asks first.
    if ((rows.GetSize() > kSimpleQuickFilter || cols.GetSize() > kSimpleQuickFilter) &&
        AfxMessageBox(IDS_QUICKFILTER_COMPLEX, MB_YESNO | MB_ICONEXCLAMATION) == IDNO)
        return;
    // Taken before the loops, since the first condition added would already make the filter look
    // filled.
    const bool wasEmpty = filter.GetRowCount() == 0;
    for (INT_PTR p = 0; p < cols.GetSize(); ++p) {
        const ROWCOL col = cols.GetAt(p);
        if (IsSystemCol(col))
            continue;
        const short field = GetFieldFromCol(col);
        CForeignColumn* foreign = GetForeignColumn(field);
        // Fields from the bound count upwards do not come from the rowset; of these only looked-up
        // columns can be filtered, through their local key.
        const bool bound = field >= 0 && field < GetBoundColCount();
        if (!bound && !foreign)
            continue;
        // A looked-up column filters on the grid's own key field.
        const short filterField = foreign ? static_cast<short>(foreign->GetLocalField()) : field;
        // For a looked-up column the value must come from the key's own column, not from the text
        // the user sees. If the key field has no column in the grid, there is nowhere to read it
        // and the column is passed over.
        const ROWCOL valueCol = foreign ? GetColFromField(filterField) : col;
        if (filterField == 0 || valueCol == GX_INVALID)
            continue;
        for (INT_PTR r = 0; r < rows.GetSize(); ++r) {
            const ROWCOL row = rows.GetAt(r);
            // Rows and columns were collected separately, so their crossings can include cells
            // that nobody selected. Cells (2,1) and (5,3) also give the crossings (2,3) and (5,1),
            // which this test leaves out.
            const bool isCurrent = hasCurrent && row == currentRow && col == currentCol;
            if (!isCurrent && !IsCellSelected(row, col))
                continue;
            CString value;
            // A value of -1 means that the cell has no extra value; any other number is used in
            // place of the cell's text.
            if (const int extra = GetExtraValue(row, valueCol); extra != -1) {
                value.Format("%d", extra);
            } else {
                CGXStyle style;
                GetStyleRowCol(row, valueCol, style, gxCopy, 0);
                // A number is read once, from the user's notation the cell
                // shows: GetValue's text is English already, and reading it
                // again as the user's would take a decimal point for a
                // thousands separator where the user groups with one.
                if (style.GetIncludeValueType() && style.GetValueType() == GX_VT_NUMERIC)
                    value = ConvStrIntl2Engl(style.GetIncludeValue() ? style.GetValue() : CString());
                else
                    value = GetValue(row, valueCol);
            }
            CFilterEntry condition(filterField, 2, value, 0);
            // With no filter yet, the first column's values become alternatives: x and y selected
            // in column A give A = x or A = y. Otherwise the condition goes into every alternative
            // there is.
            if (wasEmpty && p == 0)
                filter.Or(condition);
            else
                filter.AndAll(condition);
        }
    }
    ApplyFilter(filter);
}

void COLEMatrel::OnFilter()
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return;
    CFilterArray filter = param->GetFilter();
    // The dialog gets the local filter, so cancelling leaves the grid's filter as it was.
    CFilterDlg dlg(this, filter, nullptr);
    if (dlg.DoModal() == IDOK)
        ApplyFilter(filter);
}

void COLEMatrel::OnNoFilter()
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return;
    CFilterArray filter;
    // A grid that is the target of a link keeps the conditions the link put there. The others are
    // switched to kFilterIgnore rather than removed, so they keep their places in the filter. Any
    // other grid gets an empty filter.
    if (IsTarget()) {
        filter = param->GetFilter();
        for (int r = 0; r < filter.GetRowCount(); ++r) {
            CFilterRow& alternative = filter.ElementAt(r);
            for (INT_PTR p = 0; p < alternative.GetSize(); ++p)
                if (!alternative.ElementAt(p).m_bLink)
                    alternative.ElementAt(p).m_dwCompareOp = kFilterIgnore;
        }
    }
    ApplyFilter(filter);
}

void COLEMatrel::OnFilterLink()
{
    CFilterLinkDlg dlg(this, nullptr);
    if (dlg.DoModal() != IDOK)
        return;
    // The link texts are refreshed before the targets are told; GetLink may give null for an
    // index, which is skipped.
    for (int i = 0; i < GetLinkCount(); ++i)
        if (CContextLink* link = GetLink(i))
            link->ChangeLinkText();
    NotifyTargets();
}

void COLEMatrel::OnColumns()
{
    CColumnChooserDlg dlg(this, nullptr);
    dlg.DoModal();
}

void COLEMatrel::OnAlert()
{
    CAlertDlg dlg(this, nullptr, m_pAlert);
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK) {
        // The alert object exists only once the user has confirmed one. It must be filled before
        // HideGrid, which reads its hidden flag.
        if (!m_pAlert)
            m_pAlert = new CAlert;
        *m_pAlert = dlg.m_alert;
        HideGrid();
        ChangeLinkText();
    } else if (result == IDALERTCLEAR) {
        delete m_pAlert;
        // HideGrid and the next alert dialog both use this pointer, so it must not keep pointing
        // at the deleted alert.
        m_pAlert = nullptr;
        ChangeLinkText();
    }
}

// Hides the frame by minimising it to a place off the screen, and undoes that place once the alert
// no longer asks for hiding.
void COLEMatrel::HideGrid()
{
    CWnd* gridWnd = GridWnd();
    CWnd* frame = gridWnd && gridWnd->m_hWnd ? gridWnd->GetParent() : nullptr;
    if (!frame)
        return;
    WINDOWPLACEMENT placement{};
    // Windows requires the length to be set before the structure is used.
    placement.length = sizeof placement;
    if (!frame->GetWindowPlacement(&placement))
        return;
    if (m_pAlert && m_pAlert->m_bHidden) {
        placement.showCmd = SW_MINIMIZE;
        placement.ptMinPosition = {kHiddenPosition, kHiddenPosition};
        // Without this flag Windows ignores the minimised position and the icon would stay
        // visible.
        placement.flags |= WPF_SETMINPOSITION;
        frame->SetWindowPlacement(&placement);
    } else if (placement.ptMinPosition.x < -1) {
        // The system's own place for a minimised window again.
        placement.ptMinPosition = {-1, -1};
        // Only a position below -1, such as the -1000 set above, is put back. The show command
        // stays as it was read, so a minimised frame stays minimised until the user restores it.
        placement.flags |= WPF_SETMINPOSITION;
        frame->SetWindowPlacement(&placement);
    }
}

void COLEMatrel::OnColColour()
{
    ROWCOL row = 0, col = 0;
    if (MultiColSelect())
        OnColorMultiColumn();
    else if (GetCurrentCell(row, col))
        OnColorSelectedColumn(col);
}

// The command needs both the current column's field to be free for colouring and the grid as a
// whole to allow it.
void COLEMatrel::OnUpdateColColour(CCmdUI* cmdUI)
{
    ROWCOL row = 0, col = 0;
    if (!GetCurrentCell(row, col))
        col = 0;
    const WORD field = static_cast<WORD>(GetFieldFromCol(col));
    cmdUI->Enable(CanFilterFieldColor(field) && CanFilterColor());
}

// Offers the values found in one column, together with those that already have a rule, and writes
// back only the entries the user changed.
void COLEMatrel::OnColorSelectedColumn(ROWCOL col)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return;
    const short field = GetFieldFromCol(col);
    if (field < 0)
        return;
    CValueColorList list;
    try {
        // Bound fields are asked of the parameter object; looked-up and other unbound fields have
        // their values collected by walking the grid's rows.
        if (field < GetBoundColCount())
            param->GetUniqueFieldValues(static_cast<WORD>(field), list);
        else if (IsForeignField(field))
            GetUniqueForeignColumnValues(static_cast<WORD>(field), list);
        else
            GetUniqueUnboundValues(static_cast<WORD>(field), list);
    } catch (CException* e) {
        e->ReportError();
        // A caught MFC exception belongs to the handler and must be deleted here. No rule has been
        // touched yet.
        e->Delete();
        return;
    }
    list.m_nField = static_cast<WORD>(field);
    CFieldColorFilter rules;
    // Merging also brings in values that have a rule but no longer occur in the data, so their
    // colours can still be changed or removed.
    if (m_FieldColorFilters.Find(static_cast<WORD>(field), rules) >= 0)
        mergeValueColors(rules, list);
    // With neither data nor rules there is nothing to list, so the general dialog takes over.
    if (list.IsEmpty()) {
        OnColorMultiColumn();
        return;
    }
    CFilterColorDlg dlg(this, &list, FALSE, nullptr);
    if (dlg.DoModal() != IDOK || !list.m_bModified)
        return;
    {
        // The inner block ends this object's life before Redraw is called.
        matrel::detail::LayoutChanging layout(GetParam());
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            const CValueColor& value = list.GetAt(i);
            if (!value.m_bChanged)
                continue;
            // Default colours are stored as the absence of a rule, so choosing them removes the
            // value's rule.
            if (value.IsDefault())
                m_FieldColorFilters.RemoveValueColor(static_cast<WORD>(field), value.m_strValue);
            else
                m_FieldColorFilters.SetValueColor(static_cast<WORD>(field), value.m_strValue, value.m_crText,
                                                  value.m_crBack, value.m_dwCompareOp, value.m_bRow, value.m_bCol);
        }
    }
    Redraw();
}

// Lets the user define one rule and gives it to every selected column.
void COLEMatrel::OnColorMultiColumn()
{
    ROWCOL row = 0, col = 0;
    if (!GetCurrentCell(row, col))
        col = 0;
    CValueColorList list;
    // The current column only supplies the field the dialog starts with; the rule itself goes to
    // the selected columns below.
    list.m_nField = static_cast<WORD>(GetFieldFromCol(col));
    CFilterColorDlg dlg(this, &list, TRUE, nullptr);
    // A cancelled dialog changes nothing and says nothing: the columns do
    // have values, the user only changed his mind.
    if (dlg.DoModal() != IDOK || list.IsEmpty() || !list.GetAt(0).m_bChanged)
        return;
    // Only the first entry of the list is used as the rule.
    const CValueColor& value = list.GetAt(0);
    CDWordArray cols;
    SelectedColumns(*this, cols);
    {
        matrel::detail::LayoutChanging layout(GetParam());
        for (INT_PTR i = 0; i < cols.GetSize(); ++i) {
            const WORD field = static_cast<WORD>(GetFieldFromCol(cols.GetAt(i)));
            if (value.IsDefault())
                m_FieldColorFilters.RemoveValueColor(field, value.m_strValue);
            else
                m_FieldColorFilters.SetValueColor(field, value.m_strValue, value.m_crText, value.m_crBack,
                                                  value.m_dwCompareOp, value.m_bRow, value.m_bCol);
        }
    }
    Redraw();
}

void COLEMatrel::mergeValueColors(CFieldColorFilter& rules, CValueColorList& list)
{
    // Ruled values are added first so that the second loop, which runs over the grown list, gives
    // them their colours too. Entries without a rule keep what they had.
    for (int i = 0; i < rules.GetSize(); ++i)
        list.AddValue(rules.GetAt(i).GetValue());
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CValueColor& value = list.ElementAt(i);
        CValueColorFilter rule;
        if (rules.FindValue(value.m_strValue, rule) < 0)
            continue;
        // Initial and current colours are set alike, so the entry starts out from the rule's
        // colours.
        value.m_crInitialText = value.m_crText = rule.GetForegroundColor();
        value.m_crInitialBack = value.m_crBack = rule.GetBackgroundColor();
        value.m_dwCompareOp = rule.GetOp();
        value.m_bRow = rule.IsColorRow();
        value.m_bCol = rule.IsColorColumn();
    }
}

void COLEMatrel::GetUniqueForeignColumnValues(WORD field, CValueColorList& list)
{
    // Every data row, from the first to the last; the rowset's end stops
    // the walk where the grid does not know its count yet.
    for (ROWCOL row = GetHeaderRows() + 1; row <= GetRowCount() && MoveToGetData(row); ++row) {
        CGXStyle style;
        // No row is passed: the style comes from the row that MoveToGetData has just moved to, so
        // the move must come first.
        GetForeignColumnStyle(field, style);
        if (!style.GetValue().IsEmpty())
            list.AddValue(style.GetValue());
    }
}

void COLEMatrel::GetUniqueUnboundValues(WORD field, CValueColorList& list)
{
    for (ROWCOL row = GetHeaderRows() + 1; row <= GetRowCount() && MoveToGetData(row); ++row) {
        CGXStyle style;
        GetUnboundStyle(static_cast<short>(field), row, style);
        // Empty cells offer no value to colour.
        if (!style.GetValue().IsEmpty())
            list.AddValue(style.GetValue());
    }
}

void COLEMatrel::DefaultColors()
{
    if (AfxMessageBox(IDS_DEFAULTCOLORS_ASK, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // Drops the rules of all columns, not just the selected ones.
    m_FieldColorFilters.RemoveAll();
    Redraw();
}

// Every field may be coloured unless DisableFilterFieldColor has listed it.
BOOL COLEMatrel::CanFilterFieldColor(WORD field)
{
    for (INT_PTR i = 0; i < m_noColorFields.GetSize(); ++i)
        if (m_noColorFields.GetAt(i) == field)
            return FALSE;
    return TRUE;
}

// Adding a field twice does no harm, because the search stops at its first match.
void COLEMatrel::DisableFilterFieldColor(WORD field) { m_noColorFields.Add(field); }
