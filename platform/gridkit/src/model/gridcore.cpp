/*
 * Ties a grid to the parameter object that holds its data, counts, headers and frozen area, and
 * answers for its size. SetParam makes the link in both directions, with or without taking
 * ownership, and OnGridInitialUpdate supplies a parameter object and standard styles where there
 * are none yet. The counts are read from the data on each call, and setting a count turns into
 * inserting or removing at the end. Without a parameter object the getters give 0 and the setters
 * of counts and frozen areas refuse.
 */
#include <gridkit/model/gridcore.h>
#include <mfc/oledata.h>

CGXGridCore::CGXGridCore() = default;

CGXGridCore::~CGXGridCore()
{
    if (m_pParam && m_pParam->GetGrid() == this)
        m_pParam->SetGrid(nullptr);
}

void CGXGridCore::SetParam(CGXGridParam* param, BOOL mustDelete)
{
    // The edit is dropped while the old object is still linked, since EndEditing reads the current
    // cell from it.
    if (m_pParam && m_pParam != param)
        EndEditing(FALSE);
    // The same object passed again changes only who deletes it; scroll position and pending paint
    // stay.
    if (m_pParam == param) {
        if (!mustDelete && m_ownParam)
            static_cast<void>(m_ownParam.release());
        else if (mustDelete && !m_ownParam)
            m_ownParam.reset(param);
        return;
    }
    // This has to come before the reset below, which may delete the old object.
    if (m_pParam && m_pParam->GetGrid() == this)
        m_pParam->SetGrid(nullptr);
    m_ownParam.reset(mustDelete ? param : nullptr);
    m_pParam = param;
    if (m_pParam)
        m_pParam->SetGrid(this);
    m_nTopRow = m_nLeftCol = 1;
    m_nPrevRow = m_nPrevCol = GX_INVALID;
    m_dirty.Clear();
}

void CGXGridCore::OnGridInitialUpdate()
{
    if (!m_pParam)
        SetParam(new CGXGridParam, TRUE);
    if (!m_pParam->GetStylesMap()) {
        auto map = std::make_unique<CGXStylesMap>();
        map->CreateStandardStyles();
        m_pParam->SetStylesMap(std::move(map));
    }
    ClampScrollPosition();
}

ROWCOL CGXGridCore::GetRowCount() { return m_pParam ? m_pParam->GetData()->GetRowCount() : 0; }

ROWCOL CGXGridCore::GetColCount() { return m_pParam ? m_pParam->GetData()->GetColCount() : 0; }

BOOL CGXGridCore::SetRowCount(ROWCOL rows, UINT flags)
{
    if (!m_pParam || rows > GX_MAXROWCOL)
        return FALSE;
    ROWCOL old = GetRowCount();
    // Going from 10 rows to 13 calls InsertRows(11, 3); going from 10 to 7 calls RemoveRows(8,
    // 10).
    if (rows > old)
        return InsertRows(old + 1, rows - old, nullptr, flags);
    if (rows < old)
        return RemoveRows(rows + 1, old, flags);
    return TRUE;
}

BOOL CGXGridCore::SetColCount(ROWCOL cols, UINT flags)
{
    if (!m_pParam || cols > GX_MAXROWCOL)
        return FALSE;
    ROWCOL old = GetColCount();
    if (cols > old)
        return InsertCols(old + 1, cols - old, nullptr, flags);
    if (cols < old)
        return RemoveCols(cols + 1, old, flags);
    return TRUE;
}

ROWCOL CGXGridCore::GetHeaderRows() const { return m_pParam ? m_pParam->m_nHeaderRows : 0; }
ROWCOL CGXGridCore::GetHeaderCols() const { return m_pParam ? m_pParam->m_nHeaderCols : 0; }
ROWCOL CGXGridCore::GetFrozenRows() const { return m_pParam ? m_pParam->m_nFrozenRows : 0; }
ROWCOL CGXGridCore::GetFrozenCols() const { return m_pParam ? m_pParam->m_nFrozenCols : 0; }

BOOL CGXGridCore::SetFrozenRows(ROWCOL frozenRows, ROWCOL headerRows, UINT flags)
{
    // Header rows are counted among the frozen ones, so headers <= frozen <= row count must hold;
    // FollowAxis keeps the same order when rows go away.
    if (!m_pParam || headerRows > frozenRows || frozenRows > GetRowCount())
        return FALSE;
    UndoRecorder undo(*this);
    m_pParam->m_nFrozenRows = frozenRows;
    m_pParam->m_nHeaderRows = headerRows;
    undo.Commit();
    ClampScrollPosition();
    Redraw(flags, FALSE);
    return TRUE;
}

BOOL CGXGridCore::SetFrozenCols(ROWCOL frozenCols, ROWCOL headerCols, UINT flags)
{
    if (!m_pParam || headerCols > frozenCols || frozenCols > GetColCount())
        return FALSE;
    UndoRecorder undo(*this);
    m_pParam->m_nFrozenCols = frozenCols;
    m_pParam->m_nHeaderCols = headerCols;
    undo.Commit();
    ClampScrollPosition();
    Redraw(flags, FALSE);
    return TRUE;
}

void CGXGridCore::OnTestGridDimension(ROWCOL, ROWCOL) {}

BOOL CGXGridCore::IsValidCell(ROWCOL row, ROWCOL col)
{
    // Row 0 and column 0 pass, so a valid cell may be a header.
    return m_pParam && row != GX_INVALID && col != GX_INVALID && row <= GetRowCount() && col <= GetColCount();
}
