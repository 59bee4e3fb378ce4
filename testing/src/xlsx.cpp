/*
 * Reads the cell texts of an Excel workbook, so a test can compare them. The file is unzipped into
 * a map of its parts; the workbook part names the sheets, the relationships lead from each sheet
 * to its part, and the shared strings fill in cells that hold only an index. The XML is searched
 * with regular expressions, not parsed, so it suits markup with plain, unprefixed element names.
 */
#include <vogtesting/xlsx.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <zlib.h>

namespace vogtesting {

namespace {

// Reads a little-endian number from its highest byte down: 34 12 with width 2 gives 0x1234.
// Reading past the end throws, through at().
uint32_t Le(const std::string& bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// The members of a zip archive by name, inflated.
std::map<std::string, std::string> Unzip(const std::string& bytes)
{
    std::map<std::string, std::string> members;
    // The end record stands after the members, so it is looked for from the back. Its fixed part
    // is 22 bytes.
    const size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > bytes.size()) {
        ADD_FAILURE() << "no zip archive";
        return members;
    }
    size_t at = Le(bytes, end + 16, 4);
    for (uint32_t n = Le(bytes, end + 10, 2); n > 0; --n) {
        if (Le(bytes, at, 4) != 0x02014b50u) {
            ADD_FAILURE() << "a broken central directory";
            break;
        }
        // The sizes come from the central directory, because a local header may hold zeros when
        // the sizes follow the data.
        const uint32_t method = Le(bytes, at + 10, 2), packed = Le(bytes, at + 20, 4), size = Le(bytes, at + 24, 4);
        const uint32_t nameLength = Le(bytes, at + 28, 2);
        const size_t local = Le(bytes, at + 42, 4);
        const std::string name = bytes.substr(at + 46, nameLength);
        // An entry is 46 bytes plus its name, extra field and comment: "xl/workbook.xml" with
        // neither of the last two moves on by 61.
        at += 46 + nameLength + Le(bytes, at + 30, 2) + Le(bytes, at + 32, 2);
        // The local header has its own name and extra lengths, and its extra field may differ from
        // the central one, so both are read again here.
        const size_t data = local + 30 + Le(bytes, local + 26, 2) + Le(bytes, local + 28, 2);
        std::string out(size, '\0');
        if (method == 0) {
            out = bytes.substr(data, packed);
        } else {
            z_stream z{};
            // Negative window bits mean raw deflate data, as zip stores it, without a zlib header.
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = size;
            // One call is enough, since the output already has the full size.
            const int state = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            EXPECT_EQ(state, Z_STREAM_END) << name;
        }
        members[name] = out;
    }
    return members;
}

std::string Unescaped(std::string text)
{
    // The ampersand comes last: "&amp;lt;" must end as "&lt;", and decoding it first would turn it
    // into "<".
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities)
        for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += std::strlen(plain))
            text.replace(at, std::strlen(entity), plain);
    return text;
}

// A missing attribute and an empty one both give an empty string. The name goes into the pattern
// as it is, so it must hold no special characters.
std::string Attribute(const std::string& element, const std::string& name)
{
    std::smatch match;
    if (std::regex_search(element, match, std::regex("\\b" + name + "=\"([^\"]*)\"")))
        return Unescaped(match[1]);
    return {};
}

// The position in the result is the index that cells refer to, so an item without text still takes
// a place. Formatted runs are joined: "Buy " and "100" give "Buy 100".
std::vector<std::string> SharedStrings(const std::string& xml)
{
    std::vector<std::string> strings;
    const std::regex item("<si>([\\s\\S]*?)</si>"), text("<t[^>]*>([\\s\\S]*?)</t>");
    for (std::sregex_iterator it(xml.begin(), xml.end(), item), end; it != end; ++it) {
        const std::string inner = (*it)[1];
        std::string joined;
        for (std::sregex_iterator t(inner.begin(), inner.end(), text); t != end; ++t)
            joined += Unescaped((*t)[1]);
        strings.push_back(joined);
    }
    return strings;
}

void ReadCells(const std::string& xml, const std::vector<std::string>& strings, XlsxSheet& sheet)
{
    // A cell is either closed in its own tag, which leaves the inner text empty, or has a body
    // that ends at the first closing tag.
    const std::regex cell("<c ([^>]*?)(?:/>|>([\\s\\S]*?)</c>)"), value("<v>([\\s\\S]*?)</v>"),
        formula("<f>([\\s\\S]*?)</f>"), inline_("<t[^>]*>([\\s\\S]*?)</t>");
    for (std::sregex_iterator it(xml.begin(), xml.end(), cell), end; it != end; ++it) {
        const std::string attributes = (*it)[1], inner = (*it)[2];
        const std::string ref = Attribute(attributes, "r"), type = Attribute(attributes, "t");
        std::smatch v, f;
        const bool hasValue = std::regex_search(inner, v, value);
        // The raw value stands unless the type or an NA() formula below replaces it.
        std::string text = hasValue ? Unescaped(v[1]) : std::string();
        if (type == "s")
            text = strings.at(std::stoul(text));
        else if (type == "b")
            text = text == "1" ? "TRUE" : "FALSE";
        else if (type == "inlineStr" && std::regex_search(inner, v, inline_))
            text = Unescaped(v[1]);
        else if (std::regex_search(inner, f, formula) && f[1] == "NA()")
            text = "#N/A";
        // The letters count in base 26 with A as 1: "AB12" gives column 1 * 26 + 2 = 28 and row
        // 12.
        size_t at = 0;
        long col = 0;
        while (at < ref.size() && std::isalpha(static_cast<unsigned char>(ref[at])))
            col = col * 26 + (ref[at++] - 'A' + 1);
        const long row = std::stol(ref.substr(at));
        // Empty cells may be absent from the XML, so the gaps are filled with empty texts. A lone
        // B3 makes three rows, the third with two cells.
        if (static_cast<long>(sheet.rows.size()) < row)
            sheet.rows.resize(row);
        std::vector<std::string>& cells = sheet.rows[row - 1];
        if (static_cast<long>(cells.size()) < col)
            cells.resize(col);
        cells[col - 1] = text;
    }
}

} // namespace

// A file that cannot be opened gives an empty list without a test failure, so the caller should
// check the number of sheets.
std::vector<XlsxSheet> ReadXlsx(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, std::string> members = Unzip(bytes);
    const std::string workbook = members["xl/workbook.xml"], rels = members["xl/_rels/workbook.xml.rels"];
    // A part that is absent reads as an empty string here, so a workbook without shared strings
    // just gets an empty list.
    const std::vector<std::string> strings = SharedStrings(members["xl/sharedStrings.xml"]);
    std::map<std::string, std::string> targets;
    const std::regex relation("<Relationship [^>]*>"), sheetElement("<sheet [^>]*>");
    for (std::sregex_iterator it(rels.begin(), rels.end(), relation), end; it != end; ++it)
        targets[Attribute(it->str(), "Id")] = Attribute(it->str(), "Target");
    std::vector<XlsxSheet> sheets;
    for (std::sregex_iterator it(workbook.begin(), workbook.end(), sheetElement), end; it != end; ++it) {
        XlsxSheet sheet;
        sheet.name = Attribute(it->str(), "name");
        // The id leads to the part: "rId1" may give "worksheets/sheet1.xml", which is found as
        // "xl/worksheets/sheet1.xml". Targets are taken as relative to xl.
        const std::string target = targets[Attribute(it->str(), "r:id")];
        const auto found = members.find("xl/" + target);
        if (found == members.end()) {
            ADD_FAILURE() << "no part for the sheet " << sheet.name;
            continue;
        }
        ReadCells(found->second, strings, sheet);
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace vogtesting
