/*
 * Builds protocol records from dotted member paths and reads single columns back out of stored
 * rows, so that tests can state both as plain texts and numbers. Row selects the reply's body and
 * has SetPath fill it member by member; Text and Int go the other way and find their column
 * through ColumnIndex. The casts are unchecked, so the caller must name a member of the matching
 * kind.
 */
#include "rows.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vogprovider::test {

void SetPath(AsnType& value, const std::string& path, const Value& v)
{
    AsnType* at = &value;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '.')) {
        // Passing true creates what is missing on the way: "statics.firmName" makes statics first,
        // then firmName inside it.
        at = at->_getref(part.c_str(), true);
        ASSERT_NE(at, nullptr) << path;
    }
    if (std::holds_alternative<int>(v))
        static_cast<AsnInt&>(*at) = std::get<int>(v);
    else
        static_cast<AsnOcts&>(*at).ReSet(std::get<std::string>(v).c_str());
}

std::unique_ptr<Vog::VogQueryRep> Row(int choice, const std::vector<std::pair<std::string, Value>>& members)
{
    auto row = std::make_unique<Vog::VogQueryRep>();
    AsnType* body = row->_getref(Vog::VogQueryRep::_desc.choicebyvalue(choice), true);
    EXPECT_NE(body, nullptr);
    if (body)
        for (const auto& [path, v] : members)
            SetPath(*body, path, v);
    return row;
}

long ColumnIndex(const CTableMeta& meta, const std::string& column)
{
    for (size_t i = 0; i < meta.GetColumnCount(); ++i)
        if (meta.GetColumn(i).name == column)
            return static_cast<long>(i);
    ADD_FAILURE() << "no column " << column << " in " << meta.GetName();
    return -1;
}

// An absent value and an unknown column both give an empty text, but the unknown column also fails
// the test.
std::string Text(const CTableMeta& meta, const RowValues& values, const std::string& column)
{
    const long i = ColumnIndex(meta, column);
    if (i < 0 || !values[i])
        return "";
    const char* s = static_cast<const AsnOcts&>(*values[i]);
    return s ? s : "";
}

int Int(const CTableMeta& meta, const RowValues& values, const std::string& column)
{
    const long i = ColumnIndex(meta, column);
    // -999 stands for no value, so a test should not store that number.
    return i < 0 || !values[i] ? -999 : int32_t(static_cast<const AsnInt&>(*values[i]));
}

} // namespace vogprovider::test
