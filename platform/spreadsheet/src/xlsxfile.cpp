/*
 * Turns the in-memory workbook into an .xlsx file through libxlsxwriter. WriteXlsx opens a library
 * workbook under a temporary name, WriteSheets and WriteCell copy the model into it cell by cell,
 * and closing it produces the file, which is then renamed to its final name. Failures travel up as
 * text, where an empty string means success.
 */
#include "xlsxfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace spreadsheet {

namespace {

lxw_error WriteCell(lxw_worksheet* sheet, long row, long col, const Cell& cell)
{
    // The model counts rows and columns from 1 and the library from 0, so At(1, 1) lands in (0,
    // 0), which is A1.
    const auto r = static_cast<lxw_row_t>(row - 1);
    const auto c = static_cast<lxw_col_t>(col - 1);
    switch (cell.kind) {
    case Cell::Kind::Text: return worksheet_write_string(sheet, r, c, cell.text.c_str(), nullptr);
    case Cell::Kind::Number: return worksheet_write_number(sheet, r, c, cell.number, nullptr);
    case Cell::Kind::Boolean: return worksheet_write_boolean(sheet, r, c, cell.flag, nullptr);
    case Cell::Kind::NotAvailable: return worksheet_write_formula(sheet, r, c, "=NA()", nullptr);
    case Cell::Kind::Empty: break;
    }
    return LXW_NO_ERROR;
}

std::string WriteSheets(lxw_workbook* book, Workbook& workbook)
{
    for (const std::shared_ptr<Sheet>& sheet : workbook.Sheets()) {
        lxw_worksheet* out = workbook_add_worksheet(book, sheet->Name().c_str());
        if (!out)
            return "the sheet name \"" + sheet->Name() + "\" cannot be written";
        const long rows = sheet->RowCount(), cols = sheet->ColCount();
        for (long row = 1; row <= rows; ++row)
            for (long col = 1; col <= cols; ++col)
                if (lxw_error error = WriteCell(out, row, col, sheet->At(row, col)); error != LXW_NO_ERROR)
                    return lxw_strerror(error);
    }
    return {};
}

} // namespace

std::string WriteXlsx(Workbook& workbook, const std::string& path)
{
    const std::string partial = path + ".partial";
    lxw_workbook* book = workbook_new(partial.c_str());
    if (!book)
        return "cannot start the file " + partial;
    std::string failure = WriteSheets(book, workbook);
    // Closing writes the file and frees the workbook, whatever went before.
    const lxw_error closed = workbook_close(book);
    // An earlier failure is kept, as it lies nearer the cause.
    if (failure.empty() && closed != LXW_NO_ERROR)
        failure = lxw_strerror(closed);
    if (failure.empty() && std::rename(partial.c_str(), path.c_str()) != 0)
        failure = std::strerror(errno);
    if (!failure.empty()) {
        // strerror has already turned errno into text, so this call cannot disturb the reason
        // reported.
        std::remove(partial.c_str());
        return "cannot write " + path + ": " + failure;
    }
    return {};
}

} // namespace spreadsheet
