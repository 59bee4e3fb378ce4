/*
 * Stores a grid's styles sparsely: a map of cells keyed by row and column, and separate arrays of
 * row and column styles. Each insertion, removal or move is applied to the cells and to the
 * matching row or column styles together, so that they keep the same numbering. GX_INVALID in
 * place of a column or row addresses the style of a whole row or column.
 */
#include <gridkit/model/data.h>

#include <mfc/file.h>

IMPLEMENT_SERIAL(CGXData, CObject, 1)

namespace {

ROWCOL& RowOf(std::pair<ROWCOL, ROWCOL>& key) { return key.first; }
ROWCOL& ColOf(std::pair<ROWCOL, ROWCOL>& key) { return key.second; }

} // namespace

void CGXData::StoreRowCount(ROWCOL rows)
{
    // Only shrinking discards styles: going from 10 rows to 7 removes the cells and row styles
    // from row 8 on.
    if (rows < m_rowCount && rows != GX_MAXROWCOL) {
        GXRemoveIndexes(m_cells, RowOf, rows + 1, GX_MAXROWCOL);
        m_rowStyles.RemoveRange(rows + 1, GX_MAXROWCOL);
    }
    m_rowCount = rows;
}

void CGXData::StoreColCount(ROWCOL cols)
{
    if (cols < m_colCount && cols != GX_MAXROWCOL) {
        GXRemoveIndexes(m_cells, ColOf, cols + 1, GX_MAXROWCOL);
        m_colStyles.RemoveRange(cols + 1, GX_MAXROWCOL);
    }
    m_colCount = cols;
}

// Null when nothing is stored; row or column styles are not merged into a cell's.
const CGXStyle* CGXData::GetStyle(ROWCOL row, ROWCOL col) const
{
    if (col == GX_INVALID)
        return m_rowStyles.Find(row);
    if (row == GX_INVALID)
        return m_colStyles.Find(col);
    auto it = m_cells.find({row, col});
    return it == m_cells.end() ? nullptr : &it->second;
}

void CGXData::StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle& style, GXModifyType mode)
{
    // The subscripts below create a missing entry before the change. One left empty is erased
    // again, so stored styles do not pile up blank; target is dead after erase.
    auto store = [&](CGXStyle& target, auto erase) {
        target.ChangeStyle(style, mode);
        if (target.IsEmpty())
            erase();
    };
    if (row == GX_INVALID && col == GX_INVALID)
        return;
    if (col == GX_INVALID)
        store(m_rowStyles[row], [&] { m_rowStyles.Remove(row); });
    else if (row == GX_INVALID)
        store(m_colStyles[col], [&] { m_colStyles.Remove(col); });
    else
        store(m_cells[{row, col}], [&] { m_cells.erase({row, col}); });
}

void CGXData::StoreInsertRows(ROWCOL row, ROWCOL count)
{
    GXInsertIndexes(m_cells, RowOf, row, count);
    m_rowStyles.InsertAt(row, count);
}

void CGXData::StoreRemoveRows(ROWCOL first, ROWCOL last)
{
    GXRemoveIndexes(m_cells, RowOf, first, last);
    m_rowStyles.RemoveRange(first, last);
}

void CGXData::StoreMoveRows(ROWCOL first, ROWCOL last, ROWCOL dest)
{
    GXMoveIndexes(m_cells, RowOf, first, last, dest);
    m_rowStyles.Move(first, last, dest);
}

void CGXData::StorePermuteRows(ROWCOL first, const std::vector<ROWCOL>& order)
{
    // One mapping serves both containers, which keeps cells and row styles on the same row.
    auto move = GXPermutation(first, order);
    GXRenumber(m_cells, RowOf, move);
    m_rowStyles.Renumber(move);
}

void CGXData::StoreInsertCols(ROWCOL col, ROWCOL count)
{
    GXInsertIndexes(m_cells, ColOf, col, count);
    m_colStyles.InsertAt(col, count);
}

void CGXData::StoreRemoveCols(ROWCOL first, ROWCOL last)
{
    GXRemoveIndexes(m_cells, ColOf, first, last);
    m_colStyles.RemoveRange(first, last);
}

void CGXData::StoreMoveCols(ROWCOL first, ROWCOL last, ROWCOL dest)
{
    GXMoveIndexes(m_cells, ColOf, first, last, dest);
    m_colStyles.Move(first, last, dest);
}

// Row and column counts go back to their defaults too.
void CGXData::DeleteContents() { *this = CGXData(); }

void CGXData::Serialize(CArchive& ar)
{
    auto storeSparse = [&](CGXSparseArray<CGXStyle>& styles) {
        ar << static_cast<DWORD>(styles.GetCount());
        for (const auto& [i, style] : styles) {
            // Serialize is not const, so a copy is written from the const entry.
            CGXStyle copy = style;
            ar << i;
            copy.Serialize(ar);
        }
    };
    auto loadSparse = [&](CGXSparseArray<CGXStyle>& styles) {
        DWORD count = 0;
        ar >> count;
        for (DWORD n = 0; n < count; ++n) {
            ROWCOL i = 0;
            ar >> i;
            styles[i].Serialize(ar);
        }
    };
    if (ar.IsStoring()) {
        ar << m_rowCount << m_colCount << static_cast<DWORD>(m_cells.size());
        for (auto& [key, style] : m_cells) {
            ar << key.first << key.second;
            style.Serialize(ar);
        }
        storeSparse(m_rowStyles);
        storeSparse(m_colStyles);
        return;
    }
    // Read in the order written, into a separate object: an exception from the archive leaves the
    // present contents whole.
    CGXData loaded;
    DWORD count = 0;
    ar >> loaded.m_rowCount >> loaded.m_colCount >> count;
    for (DWORD n = 0; n < count; ++n) {
        CellKey key;
        ar >> key.first >> key.second;
        loaded.m_cells[key].Serialize(ar);
    }
    loadSparse(loaded.m_rowStyles);
    loadSparse(loaded.m_colStyles);
    *this = loaded;
}
