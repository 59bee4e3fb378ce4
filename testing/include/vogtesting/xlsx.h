// Reads an .xlsx file back as a person opening it would see it: its sheets
// in order, each a table of cell texts (numbers as the file writes them,
// TRUE/FALSE for booleans, "#N/A" for a formula giving it), from A1.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vogtesting {

struct XlsxSheet {
    std::string name;
    // rows[r][c] is the cell in row r + 1, column c + 1; shorter rows end
    // with their last written cell.
    std::vector<std::vector<std::string>> rows;
};

// Empty when the file is missing or no workbook; failures are reported to
// the running test.
std::vector<XlsxSheet> ReadXlsx(const std::string& path);

} // namespace vogtesting
