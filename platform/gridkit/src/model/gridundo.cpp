// Undo and redo: each recorded change keeps the state before and after it.
#include <gridkit/model/gridcore.h>

std::function<void()> CGXGridCore::SaveUndoState()
{
    CGXGridParam* p = m_pParam;
    return [p, store = SaveStoreState(), rowHeights = p->m_rowHeights, colWidths = p->m_colWidths,
            hiddenRows = p->m_hiddenRows, hiddenCols = p->m_hiddenCols, frozenRows = p->m_nFrozenRows,
            frozenCols = p->m_nFrozenCols, headerRows = p->m_nHeaderRows, headerCols = p->m_nHeaderCols,
            rowHeight = p->m_nDefaultRowHeight, colWidth = p->m_nDefaultColWidth] {
        store();
        p->m_rowHeights = rowHeights;
        p->m_colWidths = colWidths;
        p->m_hiddenRows = hiddenRows;
        p->m_hiddenCols = hiddenCols;
        p->m_nFrozenRows = frozenRows;
        p->m_nFrozenCols = frozenCols;
        p->m_nHeaderRows = headerRows;
        p->m_nHeaderCols = headerCols;
        p->m_nDefaultRowHeight = rowHeight;
        p->m_nDefaultColWidth = colWidth;
    };
}

CGXGridCore::UndoRecorder::UndoRecorder(CGXGridCore& grid) : m_grid(grid)
{
    CGXGridParam* p = grid.m_pParam;
    if (p && p->IsEnableUndo() && !grid.m_bUndoing && grid.m_nUndoDepth == 0 && p->m_nUndoLimit > 0)
        m_before = grid.SaveUndoState();
    ++grid.m_nUndoDepth;
}

CGXGridCore::UndoRecorder::~UndoRecorder() { --m_grid.m_nUndoDepth; }

void CGXGridCore::UndoRecorder::Commit()
{
    if (!m_before)
        return;
    m_grid.m_undo.push_back({std::move(m_before), m_grid.SaveUndoState()});
    while (m_grid.m_undo.size() > static_cast<size_t>(m_grid.m_pParam->m_nUndoLimit))
        m_grid.m_undo.pop_front();
    m_grid.m_redo.clear();
}

void CGXGridCore::ApplyUndoState(const std::function<void()>& state)
{
    m_bUndoing = TRUE;
    state();
    m_bUndoing = FALSE;
    ROWCOL row, col;
    if (GetCurrentCell(row, col) && (!IsValidCell(row, col) || IsRowHidden(row) || IsColHidden(col)))
        StoreCurrentCell(FALSE);
    m_pParam->m_selection.DeleteAll();
    ClampScrollPosition();
    Redraw(GX_INVALIDATE | GX_SMART, TRUE);
}

BOOL CGXGridCore::Undo()
{
    if (!m_pParam || m_undo.empty())
        return FALSE;
    EndEditing(FALSE);
    UndoStep step = std::move(m_undo.back());
    m_undo.pop_back();
    ApplyUndoState(step.before);
    m_redo.push_back(std::move(step));
    return TRUE;
}

BOOL CGXGridCore::Redo()
{
    if (!m_pParam || m_redo.empty())
        return FALSE;
    EndEditing(FALSE);
    UndoStep step = std::move(m_redo.back());
    m_redo.pop_back();
    ApplyUndoState(step.after);
    m_undo.push_back(std::move(step));
    return TRUE;
}
