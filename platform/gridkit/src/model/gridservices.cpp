// The grid's services beside its layout: sorting through the installed
// implementation, cell controls, find, copying as text, sizing to content.
#include <gridkit/model/formatting.h>
#include <gridkit/model/gridcore.h>

#include <algorithm>
#include <vector>

BOOL CGXGridCore::SortRows(const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags)
{
    if (!m_pParam || !m_sortImp)
        return FALSE;
    UndoRecorder undo(*this);
    m_sortImp->SortRows(this, range, sortInfo, flags);
    undo.Commit();
    return TRUE;
}

BOOL CGXGridCore::SortCols(const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags)
{
    if (!m_pParam || !m_sortImp)
        return FALSE;
    UndoRecorder undo(*this);
    m_sortImp->SortCols(this, range, sortInfo, flags);
    undo.Commit();
    return TRUE;
}

BOOL CGXGridCore::OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint)
{
    if (!IsValidCell(row, col) || row > GetHeaderRows() || col <= GetHeaderCols() || !m_sortImp)
        return FALSE;
    return m_sortImp->OnClickedHeader(this, row, col, flags);
}

void CGXGridCore::RegisterControl(WORD id, std::unique_ptr<CGXControl> control)
{
    if (auto it = m_controls.find(id); it != m_controls.end() && it->second.get() == m_pEditing)
        EndEditing(FALSE);
    if (control)
        m_controls[id] = std::move(control);
    else
        m_controls.erase(id);
}

CGXControl* CGXGridCore::GetRegisteredControl(WORD id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.get();
}

CGXControl* CGXGridCore::GetControl(ROWCOL row, ROWCOL col)
{
    if (!IsValidCell(row, col))
        return nullptr;
    return GetRegisteredControl(LookupStyleRowCol(row, col).GetControl());
}

BOOL CGXGridCore::TransferCurrentCell(BOOL saveAndValidate, UINT) { return EndEditing(saveAndValidate); }

CString CGXGridCore::GetDisplayText(ROWCOL row, ROWCOL col)
{
    if (!IsValidCell(row, col))
        return CString();
    CGXStyle style = LookupStyleRowCol(row, col);
    CString text;
    if (CGXControl* control = GetRegisteredControl(style.GetControl()))
        control->GetControlText(text, row, col, nullptr, style);
    else
        text = GXGetNumberFormatting().FormatValue(style, nullptr);
    return text;
}

BOOL CGXGridCore::OnFindNext(LPCSTR text, BOOL next, BOOL matchCase)
{
    if (!m_pParam || !text || !*text)
        return FALSE;
    m_find.text = text;
    m_find.down = next;
    m_find.matchCase = matchCase;
    ROWCOL firstRow = GetHeaderRows() + 1, firstCol = GetHeaderCols() + 1;
    ROWCOL row, col;
    if (!GetCurrentCell(row, col)) {
        if (!next)
            OnTestGridDimension(GX_MAXROWCOL, GetColCount());
        row = next ? firstRow : GetRowCount();
        col = next ? firstCol - 1 : GetColCount() + 1;
    }
    ROWCOL cols = GetColCount();
    if (cols < firstCol)
        return FALSE;
    CString wanted = text;
    if (!matchCase)
        wanted.MakeLower();
    // Cell by cell along the rows, never past the grid's last row.
    for (;;) {
        if (next) {
            if (++col > cols) {
                col = firstCol;
                if (row >= GX_MAXROWCOL)
                    return FALSE;
                OnTestGridDimension(++row, cols);
                if (row > GetRowCount())
                    return FALSE;
            }
        } else if (col-- <= firstCol) {
            col = cols;
            if (row-- <= firstRow)
                return FALSE;
        }
        if (IsRowHidden(row) || IsColHidden(col))
            continue;
        CString shown = GetDisplayText(row, col);
        if (!matchCase)
            shown.MakeLower();
        if (shown.Find(wanted) >= 0)
            return SetCurrentCell(row, col, GX_SCROLLINVIEW | GX_REDRAWCURRENTCELL | GX_INVALIDATE);
    }
}

BOOL CGXGridCore::CopyTextToString(CString& text)
{
    CGXRangeList selected = GetSelectedRanges();
    return CopyTextToString(text, selected);
}

BOOL CGXGridCore::CopyTextToString(CString& text, const CGXRangeList& ranges)
{
    text.Empty();
    if (!m_pParam)
        return FALSE;
    CGXRange box;
    ROWCOL row, col;
    for (const CGXRange& selected : ranges) {
        CGXRange cells = selected;
        OnTestGridDimension(cells.bottom, GetColCount());
        cells.ExpandRange(GetRowCount(), GetColCount());
        if (!cells.IsValid())
            continue;
        if (!box.IsValid())
            box = cells;
        else
            box.SetCells(std::min(box.top, cells.top), std::min(box.left, cells.left),
                         std::max(box.bottom, cells.bottom), std::max(box.right, cells.right));
    }
    if (!box.IsValid() && GetCurrentCell(row, col))
        box = CGXRange(row, col);
    if (!box.IsValid())
        return FALSE;
    BOOL selection = !ranges.IsEmpty();
    for (row = box.top;; ++row) {
        for (col = box.left;; ++col) {
            if (col > box.left)
                text += '\t';
            if (!selection || ranges.IsCellInList(row, col)) {
                CString cell = GetDisplayText(row, col);
                cell.Replace('\t', ' ');
                cell.Replace('\r', ' ');
                cell.Replace('\n', ' ');
                text += cell;
            }
            if (col == box.right)
                break;
        }
        text += "\r\n";
        if (row == box.bottom)
            break;
    }
    return TRUE;
}

CSize CGXGridCore::CalcTextSize(const CString& text, const CGXStyle&)
{
    return CSize(text.GetLength() * m_fontUnit.cx, m_fontUnit.cy);
}

BOOL CGXGridCore::ResizeColWidthsToFit(const CGXRange& range, UINT flags)
{
    if (!m_pParam || !range.IsValid())
        return FALSE;
    CGXRange cells = range;
    cells.ExpandRange(GetRowCount(), GetColCount());
    if (!cells.IsValid())
        return FALSE;
    // The rows measured: the header rows, then those in view.
    std::vector<ROWCOL> rows;
    for (ROWCOL row = cells.top; row <= std::min(GetHeaderRows(), cells.bottom); ++row)
        rows.push_back(row);
    ROWCOL last = LastRowInView();
    if (last != GX_INVALID)
        for (ROWCOL row = std::max(m_nTopRow, cells.top); row <= std::min(last, cells.bottom); ++row)
            rows.push_back(row);
    const int margin = 3;
    const int widest = m_pParam->m_nMaxColWidth * m_fontUnit.cx;
    for (ROWCOL col = cells.left;; ++col) {
        int width = 0;
        for (ROWCOL row : rows)
            if (!IsRowHidden(row)) {
                CString shown = GetDisplayText(row, col);
                if (!shown.IsEmpty())
                    width = std::max<int>(width, CalcTextSize(shown, LookupStyleRowCol(row, col)).cx + 2 * margin);
            }
        if (width > 0)
            m_pParam->m_colWidths.Set(col, std::min(width, widest));
        if (col == cells.right)
            break;
    }
    Redraw(flags, FALSE);
    return TRUE;
}
