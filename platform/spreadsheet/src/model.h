// The spreadsheet's documents in memory: the application with its open
// workbooks, each workbook's sheets, each sheet's cells. Texts are UTF-8;
// rows and columns count from 1, as the spreadsheet's own references do.
// Nothing here knows COM: the automation objects stand over these.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace spreadsheet {

// The sheet's size limits: rows 1 to 1048576, columns A to XFD.
constexpr long kMaxRows = 1048576;
constexpr long kMaxCols = 16384;

struct Cell {
    enum class Kind { Empty, Text, Number, Boolean, NotAvailable };
    Kind kind = Kind::Empty;
    std::string text;
    double number = 0;
    bool flag = false;
};

// A block of cells: rows first..last, columns first..last.
struct Area {
    long firstRow = 1;
    long firstCol = 1;
    long lastRow = 1;
    long lastCol = 1;
};

class Workbook;

class Sheet {
public:
    explicit Sheet(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void Rename(std::string name) { name_ = std::move(name); }

    // An absent cell is empty.
    const Cell& At(long row, long col) const;
    // Emptied cells keep their place until Compact, so that a burst of
    // writes costs no trimming per cell.
    void Set(long row, long col, Cell cell);
    void Compact();
    // The cells from A1 to the last row and column holding anything.
    Area UsedArea() const;
    long RowCount() const { return static_cast<long>(rows_.size()); }
    long ColCount() const;

    // The area's rows open (insert) or close (remove) in its columns; the
    // cells below move down or up. Whole rows move as rows, which keeps
    // inserting a row of a wide sheet cheap.
    void InsertShiftingDown(const Area& area);
    void RemoveShiftingUp(const Area& area);

    bool closed = false;

private:
    bool CoversAllColumns(const Area& area) const;

    std::string name_;
    std::vector<std::vector<Cell>> rows_;
};

class Workbook {
public:
    explicit Workbook(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    // The file the workbook is written to; empty until it has one.
    const std::string& Path() const { return path_; }
    void SetFile(std::string path, std::string name)
    {
        path_ = std::move(path);
        name_ = std::move(name);
    }

    std::vector<std::shared_ptr<Sheet>>& Sheets() { return sheets_; }
    // The sheet of that name (compared without regard to case); null when none.
    std::shared_ptr<Sheet> FindSheet(const std::string& name) const;
    // "Sheet<n>" with the next number this workbook has not used.
    std::string NextSheetName();

    // What the spreadsheet shows in front; new sheets go before it.
    size_t active = 0;
    bool closed = false;
    // Changed since it was last written to its file.
    bool dirty = false;
    // Why the last write of the file failed; told with the next change.
    std::string writeError;

private:
    std::string name_;
    std::string path_;
    std::vector<std::shared_ptr<Sheet>> sheets_;
    int sheetsNamed_ = 0;
};

// Sheet names are compared as the spreadsheet compares them: ASCII letters
// without regard to case.
bool SameName(const std::string& a, const std::string& b);

} // namespace spreadsheet
