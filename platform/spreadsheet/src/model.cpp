/*
 * Stores a sheet as rows of cells, each row only as long as its writes have made it, and reads
 * whatever lies beyond as empty. Inserting and removing either move whole rows or copy cell by
 * cell through At and Set, then call Compact so that the row and column counts shrink back to what
 * is filled.
 */
#include "model.h"

#include <algorithm>
#include <cctype>

namespace spreadsheet {

namespace {
const Cell kEmpty{};
}

// The sizes are compared first because this form of std::equal would read past a shorter b. The
// casts keep UTF-8 bytes from reaching tolower as negative values.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const Cell& Sheet::At(long row, long col) const
{
    if (row < 1 || row > RowCount())
        return kEmpty;
    const std::vector<Cell>& cells = rows_[row - 1];
    return col >= 1 && col <= static_cast<long>(cells.size()) ? cells[col - 1] : kEmpty;
}

// Row and column must be at least 1. The cell comes by value, so a reference from At is copied
// before a resize can invalidate it.
void Sheet::Set(long row, long col, Cell cell)
{
    if (cell.kind == Cell::Kind::Empty && At(row, col).kind == Cell::Kind::Empty)
        return;
    if (row > RowCount())
        rows_.resize(row);
    std::vector<Cell>& cells = rows_[row - 1];
    if (col > static_cast<long>(cells.size()))
        cells.resize(col);
    cells[col - 1] = std::move(cell);
}

long Sheet::ColCount() const
{
    size_t count = 0;
    for (const std::vector<Cell>& cells : rows_)
        count = std::max(count, cells.size());
    return static_cast<long>(count);
}

Area Sheet::UsedArea() const { return Area{1, 1, std::max(RowCount(), 1L), std::max(ColCount(), 1L)}; }

// Columns past the last used one hold nothing to move, so with three used columns an area over 1
// to 3 counts as whole rows.
bool Sheet::CoversAllColumns(const Area& area) const { return area.firstCol == 1 && area.lastCol >= ColCount(); }

void Sheet::InsertShiftingDown(const Area& area)
{
    if (area.firstRow > RowCount())
        return;
    const long count = area.lastRow - area.firstRow + 1;
    if (CoversAllColumns(area)) {
        rows_.insert(rows_.begin() + (area.firstRow - 1), count, std::vector<Cell>());
    } else {
        // Goes bottom up so that no row is overwritten before it is copied. Inserting at rows 2 to
        // 3 of four moves 4 to 6, 3 to 5 and 2 to 4, then leaves 2 and 3 empty.
        for (long row = RowCount(); row >= area.firstRow; --row)
            for (long col = area.firstCol; col <= area.lastCol; ++col) {
                Set(row + count, col, At(row, col));
                if (row < area.firstRow + count)
                    Set(row, col, Cell{});
            }
    }
    // Nothing may be pushed below the sheet's last row.
    if (RowCount() > kMaxRows)
        rows_.resize(kMaxRows);
    Compact();
}

void Sheet::RemoveShiftingUp(const Area& area)
{
    if (area.firstRow > RowCount())
        return;
    const long count = area.lastRow - area.firstRow + 1;
    if (CoversAllColumns(area)) {
        const long last = std::min(area.lastRow, RowCount());
        rows_.erase(rows_.begin() + (area.firstRow - 1), rows_.begin() + last);
    } else {
        const long rows = RowCount();
        // Goes top down, and reading past the end yields empty cells, which clears the rows left
        // over at the bottom.
        for (long row = area.firstRow; row <= rows; ++row)
            for (long col = area.firstCol; col <= area.lastCol; ++col)
                Set(row, col, At(row + count, col));
    }
    Compact();
}

void Sheet::Compact()
{
    for (std::vector<Cell>& cells : rows_)
        while (!cells.empty() && cells.back().kind == Cell::Kind::Empty)
            cells.pop_back();
    while (!rows_.empty() && rows_.back().empty())
        rows_.pop_back();
}

std::shared_ptr<Sheet> Workbook::FindSheet(const std::string& name) const
{
    for (const std::shared_ptr<Sheet>& sheet : sheets_)
        if (SameName(sheet->Name(), name))
            return sheet;
    return nullptr;
}

// The counter only rises, so a removed sheet's number is not reused; the loop skips names already
// taken, such as by a renamed sheet.
std::string Workbook::NextSheetName()
{
    std::string name;
    do
        name = "Sheet" + std::to_string(++sheetsNamed_);
    while (FindSheet(name));
    return name;
}

} // namespace spreadsheet
