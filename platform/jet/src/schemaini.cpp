/*
 * Finds in the text of a "schema.ini" how one delimited file is laid out. ReadSchemaIni walks the
 * text line by line, tracks whether the current section is the file's, and passes the values of
 * known keys to a small reader for each kind. A reader changes its output only when it accepts the
 * value, and a refusal becomes a message naming the line.
 */
#include "schemaini.h"

#include <win32/codepage.h>

#include <cstdlib>
#include <strings.h>

namespace jet {

namespace {

// The result is a view into the same text and lives no longer than it. Trimming '\r' lets files
// with CRLF line ends be split at '\n' alone.
std::string_view Trim(std::string_view s)
{
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Comparing the lengths first rules out mere prefixes and keeps strncasecmp inside the view, which
// has no terminating null.
bool Same(std::string_view a, const char* b)
{
    return a.size() == std::char_traits<char>::length(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

bool ReadFormat(std::string_view value, TextFormat& format)
{
    if (Same(value, "CSVDelimited")) {
        format.delimiter = ',';
        return true;
    }
    if (Same(value, "TabDelimited")) {
        format.delimiter = '\t';
        return true;
    }
    // Delimited(x): any one character but the quote and the line ends.
    if (value.size() == 12 && strncasecmp(value.data(), "Delimited(", 10) == 0 && value[11] == ')') {
        // "Delimited(" fills indexes 0 to 9, so the character is at 10 and the bracket at 11:
        // "Delimited(;)" gives a semicolon.
        char c = value[10];
        if (c == '"' || c == '\r' || c == '\n' || c == '\0')
            return false;
        format.delimiter = c;
        return true;
    }
    return false;
}

bool ReadBool(std::string_view value, bool& out)
{
    if (Same(value, "True") || Same(value, "1") || Same(value, "Yes")) {
        out = true;
        return true;
    }
    if (Same(value, "False") || Same(value, "0") || Same(value, "No")) {
        out = false;
        return true;
    }
    return false;
}

bool ReadCharacterSet(std::string_view value, UINT& codePage)
{
    if (Same(value, "ANSI")) {
        codePage = CP_ACP;
        return true;
    }
    if (Same(value, "OEM")) {
        codePage = CP_OEMCP;
        return true;
    }
    if (Same(value, "UTF-8") || Same(value, "UTF8")) {
        codePage = CP_UTF8;
        return true;
    }
    // The digits-only test excludes the signs and blanks strtoul would take, and five digits
    // cannot overflow it.
    if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    UINT page = static_cast<UINT>(std::strtoul(std::string(value).c_str(), nullptr, 10));
    if (!IsValidCodePage(page))
        return false;
    codePage = page;
    return true;
}

} // namespace

bool ReadSchemaIni(std::string_view ini, const std::string& fileName, TextFormat& format, std::string& why)
{
    // Starting from the defaults makes a missing section a success. After a failure format may be
    // partly filled.
    format = TextFormat{};
    bool inSection = false;
    size_t number = 0;
    while (!ini.empty()) {
        ++number;
        size_t end = ini.find('\n');
        std::string_view line = Trim(ini.substr(0, end));
        // A last line without '\n' empties the text, which ends the loop.
        ini = end == std::string_view::npos ? std::string_view() : ini.substr(end + 1);
        std::string at = " (schema.ini, line " + std::to_string(number) + ")";
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // This also catches a lone "[", so the length minus 2 below cannot wrap. It applies to
            // the headers of other files' sections too.
            if (line.back() != ']') {
                why = "A section name is not closed" + at + ".";
                return false;
            }
            std::string_view name = Trim(line.substr(1, line.size() - 2));
            inSection = name.size() == fileName.size() && strncasecmp(name.data(), fileName.data(), name.size()) == 0;
            continue;
        }
        if (!inSection)
            continue;
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            why = "A line of the file's section is not a \"key=value\" line" + at + ".";
            return false;
        }
        std::string_view key = Trim(line.substr(0, equals)), value = Trim(line.substr(equals + 1));
        // A key that matches no branch leaves this true and is passed over.
        bool ok = true;
        if (Same(key, "Format"))
            ok = ReadFormat(value, format);
        else if (Same(key, "ColNameHeader"))
            ok = ReadBool(value, format.header);
        else if (Same(key, "CharacterSet"))
            ok = ReadCharacterSet(value, format.codePage);
        if (!ok) {
            why = "The value \"" + std::string(value) + "\" of " + std::string(key) + " is not understood" + at + ".";
            return false;
        }
    }
    return true;
}

} // namespace jet
