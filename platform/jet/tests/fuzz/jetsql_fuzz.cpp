// Statement texts from any bytes: the translation never fails hard, and a
// text it takes is one statement whose SQLite text has exactly one marker
// per bound value, and no statement separator, string or comment outside
// quoted names.
#include "jetsql.h"

#include <win32/codepage.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool Describe(const std::string& table, std::vector<std::string>& columns, std::string&)
{
    columns = {"ID", table, "a b", "c\"d"};
    return true;
}

void Check(const std::string& sql, size_t values)
{
    size_t markers = 0;
    bool inName = false;
    for (size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (c == '"')
            inName = !inName;
        else if (!inName && c == '?')
            ++markers;
        else if (!inName && (c == ';' || c == '\'' || (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-')))
            std::abort();
    }
    if (inName || markers != values)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text = win32::MultiByteToWide(std::string_view(reinterpret_cast<const char*>(data), size), CP_UTF8);
    jet::JetStatement statement;
    std::string why;
    if (jet::TranslateJet(text, Describe, statement, why))
        Check(statement.sql, statement.values.size());
    return 0;
}
