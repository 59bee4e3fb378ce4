/*
 * Sorts the rows or columns of a grid by one or more keys. SortRows and SortCols narrow the range
 * to the part past the headers, work out a stable order from the cell values and pass it on to be
 * applied. ApplyRowOrder hands the whole order to the grid in one call, while ApplyColOrder moves
 * columns one at a time. A header click becomes a one-key sort sent through the grid, and the last
 * column and direction are remembered so that the next click can reverse it.
 */
#include <gridkit/model/sortimp.h>

#include <algorithm>
#include <gridkit/model/formatting.h>
#include <gridkit/model/gridcore.h>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// The rows (columns) from the first after the headers to the end of the
// range, the grid's records counted first when the range reaches past them.
BOOL SortSpan(CGXGridCore* grid, const CGXRange& range, BOOL rows, ROWCOL& first, ROWCOL& last)
{
    if (!grid || !grid->GetParam() || !range.IsValid())
        return FALSE;
    // Has to come before GetRowCount is read below, since the count may change here. A column or
    // table range has no last row of its own, so it asks for the maximum.
    if (rows)
        grid->OnTestGridDimension(range.IsRows() || range.IsCells() ? range.bottom : GX_MAXROWCOL, grid->GetColCount());
    CGXRange cells = range;
    cells.ExpandRange(grid->GetRowCount(), grid->GetColCount());
    if (!cells.IsValid())
        return FALSE;
    // With GetHeaderRows() at 1, a range over rows 0 to 20 starts at row 2. A range that already
    // begins further down keeps its own start.
    first = std::max(rows ? cells.top : cells.left, (rows ? grid->GetHeaderRows() : grid->GetHeaderCols()) + 1);
    last = rows ? cells.bottom : cells.right;
    // A single row or column needs no sorting, so success means at least two of them.
    return first < last;
}

// BeginSort and EndSort around a sort, also when a cell's style throws.
class SortScope {
public:
    SortScope(CGXAbstractGridSortImp& imp, CGXGridCore* grid) : m_imp(imp), m_grid(grid) { m_imp.BeginSort(grid); }
    ~SortScope() { m_imp.EndSort(m_grid); }
    SortScope(const SortScope&) = delete;
    SortScope& operator=(const SortScope&) = delete;

private:
    CGXAbstractGridSortImp& m_imp;
    CGXGridCore* m_grid;
};

} // namespace

void CGXGridSortImp::SortRows(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags)
{
    ROWCOL first = 0, last = 0;
    if (sortInfo.IsEmpty() || !SortSpan(grid, range, TRUE, first, last))
        return;
    SortScope scope(*this, grid);
    // Keys are fetched once per row, so comparisons need no further style lookups. Slot i holds
    // the keys of row first + i, in the order of sortInfo.
    std::vector<std::vector<CString>> keys(last - first + 1);
    for (ROWCOL row = first; row <= last; ++row)
        for (INT_PTR k = 0; k < sortInfo.GetSize(); ++k)
            GetSortKey(grid, row, sortInfo[k].nRC, sortInfo[k], keys[row - first].emplace_back());
    // Holds offsets into keys, not row numbers. The first row is added back when the result is
    // built.
    std::vector<ROWCOL> order(keys.size());
    for (ROWCOL i = 0; i < order.size(); ++i)
        order[i] = i;
    // A stable sort leaves rows with equal keys in their present order, so the outcome of an
    // earlier sort by another column survives among them.
    std::stable_sort(order.begin(), order.end(), [&](ROWCOL a, ROWCOL b) {
        for (INT_PTR k = 0; k < sortInfo.GetSize(); ++k) {
            int c = CompareKeys(sortInfo[k], keys[a][k], keys[b][k]);
            // The first key that differs decides, and later keys matter just for ties. Descending
            // reverses the test, so ties stay ties in both directions.
            if (c != 0)
                return sortInfo[k].sortOrder == CGXSortInfo::descending ? c > 0 : c < 0;
        }
        return false;
    });
    CRowColArray rows;
    // Entry n names the row that is to stand at first + n. With first at 2 and offsets 1, 0 the
    // result is 3, 2.
    for (ROWCOL i : order)
        rows.Add(first + i);
    ApplyRowOrder(grid, CGXRange().SetRows(first, last), rows, flags);
}

void CGXGridSortImp::SortCols(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& sortInfo, UINT flags)
{
    ROWCOL first = 0, last = 0;
    if (sortInfo.IsEmpty() || !SortSpan(grid, range, FALSE, first, last))
        return;
    SortScope scope(*this, grid);
    std::vector<ROWCOL> order;
    for (ROWCOL col = first; col <= last; ++col)
        order.push_back(col);
    // Unlike SortRows, this fetches the keys anew for each comparison. CompareCols already takes
    // the direction into account, so a negative result means that a comes first.
    std::stable_sort(order.begin(), order.end(),
                     [&](ROWCOL a, ROWCOL b) { return CompareCols(grid, a, b, sortInfo) < 0; });
    CRowColArray cols;
    for (ROWCOL col : order)
        cols.Add(col);
    ApplyColOrder(grid, CGXRange().SetCols(first, last), cols, flags);
}

int CGXGridSortImp::CompareRows(CGXGridCore* grid, ROWCOL row1, ROWCOL row2, const CGXSortInfoArray& sortInfo)
{
    for (INT_PTR k = 0; k < sortInfo.GetSize(); ++k) {
        CString a, b;
        GetSortKey(grid, row1, sortInfo[k].nRC, sortInfo[k], a);
        GetSortKey(grid, row2, sortInfo[k].nRC, sortInfo[k], b);
        if (int c = CompareKeys(sortInfo[k], a, b))
            return sortInfo[k].sortOrder == CGXSortInfo::descending ? -c : c;
    }
    // Reached when no key tells the rows apart.
    return 0;
}

// The mirror of CompareRows: here nRC names the row whose cells are compared, and the two columns
// vary.
int CGXGridSortImp::CompareCols(CGXGridCore* grid, ROWCOL col1, ROWCOL col2, const CGXSortInfoArray& sortInfo)
{
    for (INT_PTR k = 0; k < sortInfo.GetSize(); ++k) {
        CString a, b;
        GetSortKey(grid, sortInfo[k].nRC, col1, sortInfo[k], a);
        GetSortKey(grid, sortInfo[k].nRC, col2, sortInfo[k], b);
        if (int c = CompareKeys(sortInfo[k], a, b))
            return sortInfo[k].sortOrder == CGXSortInfo::descending ? -c : c;
    }
    return 0;
}

// Leaves the sort info unnamed because the key is the plain cell value whatever the sort type.
// CompareKeys then decides whether to read it as a number.
void CGXGridSortImp::GetSortKey(CGXGridCore* grid, ROWCOL row, ROWCOL col, const CGXSortInfo&, CString& key)
{
    key = grid->LookupStyleRowCol(row, col).GetValue();
}

// Each call must be matched by one to EndSort. SortScope sees to that, even when an exception ends
// the sort.
void CGXGridSortImp::BeginSort(CGXGridCore* grid) { grid->BeginWaitCursor(); }

void CGXGridSortImp::EndSort(CGXGridCore* grid) { grid->EndWaitCursor(); }

int CGXGridSortImp::CompareKeys(const CGXSortInfo& info, const CString& key1, const CString& key2)
{
    double a = 0, b = 0;
    auto& numbers = GXGetNumberFormatting();
    switch (info.sortType) {
    case CGXSortInfo::alphanumeric: return std::strcmp(key1, key2);
    case CGXSortInfo::alphanumericNoCase: return strcasecmp(key1, key2);
    case CGXSortInfo::numeric:
    case CGXSortInfo::autodetect: {
        BOOL isA = numbers.ParseNumber(key1, a), isB = numbers.ParseNumber(key2, b);
        // Compared as numbers, "10" comes after "9", whereas the text comparisons above put it
        // first.
        if (isA && isB)
            return a < b ? -1 : a > b ? 1 : 0;
        // A text sorts before every number.
        if (info.sortType == CGXSortInfo::numeric && isA != isB)
            return isA ? 1 : -1;
        return strcasecmp(key1, key2);
    }
    }
    return 0;
}

int CGXGridSortImp::GetSortType(CGXGridCore* grid, ROWCOL row, ROWCOL col)
{
    // Numeric is chosen just for a cell whose value type says so. Other cells get autodetect,
    // which tries to parse the text.
    return grid->LookupStyleRowCol(row, col).GetValueType() == GX_VT_NUMERIC ? CGXSortInfo::numeric
                                                                             : CGXSortInfo::autodetect;
}

void CGXGridSortImp::ApplyRowOrder(CGXGridCore* grid, const CGXRange& range, const CRowColArray& order, UINT flags)
{
    // The grid is redrawn just when it reports that the rows were moved.
    if (grid->StoreMoveDataRows(range, order))
        grid->Redraw(flags, TRUE);
}

void CGXGridSortImp::ApplyColOrder(CGXGridCore* grid, const CGXRange& range, const CRowColArray& order, UINT flags)
{
    // Column by column from the left, each taken from where it stands now.
    std::vector<ROWCOL> standing;
    // Slot i tells which original column now stands at range.left + i. It has to follow each move,
    // or later searches would give outdated positions.
    for (ROWCOL col = range.left; col <= range.right; ++col)
        standing.push_back(col);
    for (size_t i = 0; i < standing.size() && i < static_cast<size_t>(order.GetSize()); ++i) {
        // Slots before i are settled, so the search starts at i.
        auto it = std::find(standing.begin() + static_cast<std::ptrdiff_t>(i), standing.end(), order[i]);
        if (it == standing.end())
            return;
        size_t at = static_cast<size_t>(it - standing.begin());
        // With columns 2, 3, 4 and the order 4, 2, 3, the first step finds 4 in slot 2 and moves
        // it to the front. The list then reads 4, 2, 3, so the other two need no move.
        if (at != i) {
            grid->MoveCols(range.left + at, range.left + at, range.left + i, 0);
            // Repeats the move in the list: the found column goes to slot i, and those from i up
            // to its old place shift right by one.
            std::rotate(standing.begin() + static_cast<std::ptrdiff_t>(i), it, it + 1);
        }
    }
    grid->Redraw(flags, TRUE);
}

BOOL CGXGridSortImp::OnClickedHeader(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT flags)
{
    // Accepts clicks in rows up to and including GetHeaderRows(), on columns past the header
    // columns and inside the grid. Anything else returns FALSE with nothing changed.
    if (!grid || !grid->GetParam() || !grid->GetParam()->IsSortOnHeaderClick() || row > grid->GetHeaderRows() ||
        col <= grid->GetHeaderCols() || col > grid->GetColCount())
        return FALSE;
    CGXSortInfo info;
    info.nRC = col;
    // The first row below the headers decides the sort type for the entire column.
    info.sortType = static_cast<CGXSortInfo::SortType>(GetSortType(grid, grid->GetHeaderRows() + 1, col));
    // Clicking one column repeatedly gives ascending, descending, ascending. A different column
    // starts at ascending again.
    info.sortOrder = m_lastSortCol == col && m_lastOrder == CGXSortInfo::ascending ? CGXSortInfo::descending
                                                                                   : CGXSortInfo::ascending;
    CGXSortInfoArray sortInfo;
    sortInfo.Add(info);
    grid->SortRows(CGXRange().SetTable(), sortInfo, flags);
    // Recorded after the sort, so an exception from it leaves the remembered column and direction
    // as they were.
    m_lastSortCol = col;
    m_lastOrder = info.sortOrder;
    return TRUE;
}
