// Filters in the tests' shorthand: built from a list of conditions, and
// written as one line per alternative of "<field><op><value>" conditions,
// "*" before a link condition, free slots left out.
#pragma once

#include <matrel/filter.h>
#include <string>
#include <vector>

namespace matrel_test {

using Lines = std::vector<std::string>;

struct Condition {
    bool newAlternative; // Or, else And
    short field;
    DWORD op;
    std::string value;
    int link = 0;
};

inline CFilterArray BuildFilter(const std::vector<Condition>& conditions)
{
    CFilterArray filter;
    for (const Condition& c : conditions) {
        CFilterEntry e(c.field, c.op, c.value.c_str(), c.link);
        if (c.newAlternative)
            filter.Or(e);
        else
            filter.And(e);
    }
    return filter;
}

inline Lines FilterLines(const CFilterArray& filter)
{
    static const char* const ops[] = {"<", "<=", "=", ">=", ">", "^", "~", "!=", "", "!^", "!~"};
    Lines rows;
    for (int r = 0; r < filter.GetRowCount(); ++r) {
        std::string row;
        for (INT_PTR p = 0; p < filter.GetAt(r).GetSize(); ++p) {
            const CFilterEntry& e = filter.GetAt(r).GetAt(p);
            if (!e.IsUsed())
                continue;
            row += (row.empty() ? "" : " ") + std::string(e.m_bLink ? "*" : "") + std::to_string(e.m_nField) +
                ops[e.m_dwCompareOp] + e.m_strValue.GetString();
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace matrel_test
