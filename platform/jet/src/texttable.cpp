/*
 * Turns one delimited file of a folder into the rows and columns of a RowsetContent. The name is
 * checked and resolved first, then schema.ini gives the format, ReadDelimited splits the bytes
 * into records, and the records are measured before any row is built. The measuring comes first
 * because the number of columns must be known to fill short records with nulls. Failures go
 * through Refuse, which reports the text and gives back the code to return.
 */
#include "texttable.h"

#include "delimited.h"
#include "report.h"
#include "types.h"
#include "values.h"

#include <win32/codepage.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace jet {

namespace {

// Binary mode keeps line ends as they are in the file. An empty file succeeds with empty bytes:
// inserting nothing sets the failure state of text, not of in.
bool ReadFile(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return !in.bad();
}

HRESULT Refuse(HRESULT hr, const std::string& why) { return Report(hr, IID_IOpenRowset, why); }

} // namespace

HRESULT TextTableRows(const std::string& folder, const std::string& table, RowsetContent& content)
{
    // Separators, "." and ".." are refused before the path is joined, because they could name
    // something other than an entry of the folder itself.
    if (table.empty() || table.find_first_of("/\\") != std::string::npos || table == "." || table == ".." ||
        table.find('\0') != std::string::npos)
        return Refuse(DB_E_NOTABLE, "\"" + table + "\" is not the name of a file in the folder.");
    std::filesystem::path path = std::filesystem::path(folder) / table;
    std::error_code ec;
    std::string name = table;
    // The literal name wins; only when no such file exists is the last "#" read as a dot, so
    // "a#b#csv" becomes "a#b.csv". The resolved name is also the one looked up in schema.ini and
    // used in messages.
    if (!std::filesystem::is_regular_file(path, ec)) {
        size_t hash = table.rfind('#');
        if (hash != std::string::npos) {
            name[hash] = '.';
            path = std::filesystem::path(folder) / name;
        }
    }
    std::string bytes;
    if (!std::filesystem::is_regular_file(path, ec) || !ReadFile(path, bytes))
        return Refuse(DB_E_NOTABLE, "The file \"" + path.string() + "\" cannot be read.");
    TextFormat format;
    std::string ini, why;
    std::filesystem::path iniPath = std::filesystem::path(folder) / "schema.ini";
    // A missing schema.ini leaves ini empty and is no error; one that exists but cannot be read
    // is.
    if (std::filesystem::exists(iniPath, ec) && !ReadFile(iniPath, ini))
        return Refuse(E_FAIL, "The file \"" + iniPath.string() + "\" cannot be read.");
    if (!ReadSchemaIni(ini, name, format, why))
        return Refuse(E_FAIL, why);
    std::vector<TextRecord> records;
    if (!ReadDelimited(bytes, format, records, why))
        return Refuse(E_FAIL, "\"" + name + "\": " + why);
    size_t first = 0;
    std::vector<std::u16string> names;
    if (format.header && !records.empty()) {
        names = records[0].fields;
        // A trailing delimiter gives no column.
        while (!names.empty() && names.back().empty() && !records[0].quoted[names.size() - 1])
            names.pop_back();
        first = 1;
    }
    size_t width = names.size();
    for (size_t r = first; r < records.size(); ++r) {
        const TextRecord& record = records[r];
        size_t used = record.fields.size();
        while (used > 0 && record.fields[used - 1].empty() && !record.quoted[used - 1])
            --used;
        // With a header the width is fixed by its names, and unquoted empty fields at the end of a
        // record do not count. Under three names, the fields 1, 2, 3 and an empty fourth pass,
        // while a fourth field holding 4 is refused. Without a header the width grows to the
        // widest record.
        if (format.header && used > width)
            return Refuse(E_FAIL,
                          "\"" + name + "\": line " + std::to_string(record.line) + " has " + std::to_string(used) +
                              " fields for " + std::to_string(width) + " columns.");
        width = std::max(width, used);
    }
    for (size_t c = 0; c < width; ++c) {
        if (c >= names.size())
            names.push_back({});
        // A column without a name is called by its 1-based place, so an empty second name becomes
        // F2.
        if (names[c].empty())
            names[c] = u"F" + win32::MultiByteToWide(std::to_string(c + 1), CP_UTF8);
    }
    // Starts at 255, so a column reports at least that size; a text of 300 characters raises it to
    // 300.
    std::vector<size_t> longest(width, kDefaultTextSize);
    for (size_t r = first; r < records.size(); ++r) {
        Row row;
        if (r - first + 1 > static_cast<size_t>(INT32_MAX))
            return Refuse(E_FAIL, "\"" + name + "\" has more records than bookmarks can number.");
        // Counts data records from 1, whether or not a header came before them.
        row.bookmark = static_cast<LONG>(r - first + 1);
        for (size_t c = 0; c < width; ++c) {
            const TextRecord& record = records[r];
            // An unquoted empty field and a field beyond the record's end are both null, but a
            // quoted empty field is an empty text.
            bool present = c < record.fields.size() && (!record.fields[c].empty() || record.quoted[c]);
            CComVariant value;
            if (present) {
                const std::u16string& text = record.fields[c];
                value = CComBSTR(static_cast<UINT>(text.size()), text.data());
                longest[c] = std::max(longest[c], text.size());
            } else {
                value.vt = VT_NULL;
            }
            row.values.push_back(std::move(value));
        }
        content.rows.push_back(std::move(row));
    }
    for (size_t c = 0; c < width; ++c) {
        ResultColumn column;
        column.name = names[c];
        column.type = TypeOfDeclared("VARCHAR");
        column.type.size = longest[c];
        content.columns.push_back(std::move(column));
    }
    return S_OK;
}

} // namespace jet
