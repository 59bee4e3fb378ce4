/*
 * Fetches rowset rows as UTF-16 and hands them to tests as UTF-8 strings. The RowReader
 * constructor takes the column count from the column info and creates two accessors, one laying
 * the data columns out as consecutive cells and one for the bookmark; Read, Bookmark and the
 * destructor depend on those handles. ReadAll fetches a row at a time and passes its handle to
 * Read. TextValue and TextBinding are a separate pair for a caller's own buffer.
 */
#include "rowset_helpers.h"

#include <gtest/gtest.h>
#include <win32/codepage.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr DBLENGTH kText = 512; // bytes per value
// One column's slot in the row buffer. The accessor takes its offsets from this layout, and Read
// receives the data into a vector of the same type.
struct Cell {
    DBSTATUS status;
    DBLENGTH length;
    char16_t text[kText / 2];
};
} // namespace

void TextValue::Set(std::u16string_view value)
{
    std::fill(std::begin(text), std::end(text), u'\0');
    // A 300-unit value is cut to 256 units with length 512; it then fills the buffer with no
    // terminator, so length marks the end.
    value = value.substr(0, std::size(text));
    std::copy(value.begin(), value.end(), text);
    length = value.size() * sizeof(char16_t);
    status = DBSTATUS_S_OK;
}

DBBINDING TextBinding(DBORDINAL ordinal)
{
    DBBINDING b{};
    b.iOrdinal = ordinal;
    b.wType = DBTYPE_WSTR;
    b.obStatus = offsetof(TextValue, status);
    b.obLength = offsetof(TextValue, length);
    b.obValue = offsetof(TextValue, text);
    b.cbMaxLen = sizeof TextValue::text;
    b.dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
    return b;
}

RowReader::RowReader(IUnknown* object) : rowset(object), accessor(object)
{
    CComQIPtr<IColumnsInfo> info(object);
    DBORDINAL count = 0;
    DBCOLUMNINFO* columnInfo = nullptr;
    OLECHAR* strings = nullptr;
    EXPECT_EQ(info->GetColumnInfo(&count, &columnInfo, &strings), S_OK);
    CoTaskMemFree(columnInfo);
    CoTaskMemFree(strings);
    // Ordinal 0 is the bookmark and is left out, so the rowset must have that column: a count of 4
    // means 3 data columns.
    columns = count - 1;
    std::vector<DBBINDING> bindings(columns);
    for (size_t i = 0; i < columns; ++i) {
        DBBINDING& b = bindings[i];
        b = DBBINDING{};
        b.iOrdinal = i + 1;
        b.obStatus = i * sizeof(Cell) + offsetof(Cell, status);
        b.obLength = i * sizeof(Cell) + offsetof(Cell, length);
        b.obValue = i * sizeof(Cell) + offsetof(Cell, text);
        b.dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
        b.cbMaxLen = kText;
        b.wType = DBTYPE_WSTR;
    }
    EXPECT_EQ(accessor->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(), columns * sizeof(Cell),
                                       &values, nullptr),
              S_OK);
    DBBINDING b{};
    b.iOrdinal = 0;
    b.dwPart = DBPART_VALUE;
    b.wType = DBTYPE_I4;
    b.cbMaxLen = 4;
    EXPECT_EQ(accessor->CreateAccessor(DBACCESSOR_ROWDATA, 1, &b, 4, &bookmark, nullptr), S_OK);
}

RowReader::~RowReader()
{
    accessor->ReleaseAccessor(values, nullptr);
    accessor->ReleaseAccessor(bookmark, nullptr);
}

std::vector<std::string> RowReader::Read(HROW row)
{
    std::vector<Cell> cells(columns);
    std::vector<std::string> result;
    HRESULT hr = rowset->GetData(row, values, cells.data());
    EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    for (const Cell& c : cells) {
        // The status tells a null from an empty string. Length is in bytes, hence the halving.
        if (c.status == DBSTATUS_S_ISNULL)
            result.push_back("<null>");
        else
            result.push_back(win32::WideToMultiByte(std::u16string_view(c.text, c.length / 2), CP_UTF8));
    }
    return result;
}

LONG RowReader::Bookmark(HROW row)
{
    LONG value = 0;
    EXPECT_EQ(rowset->GetData(row, bookmark, &value), S_OK);
    return value;
}

std::vector<std::vector<std::string>> RowReader::ReadAll()
{
    std::vector<std::vector<std::string>> rows;
    for (;;) {
        HROW handle = 0;
        HROW* handles = &handle;
        DBCOUNTITEM got = 0;
        rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &got, &handles);
        if (got == 0)
            break;
        rows.push_back(Read(handle));
        // The handle goes back before the next fetch, because a provider may refuse to move on
        // while rows are held.
        rowset->ReleaseRows(1, &handle, nullptr, nullptr, nullptr);
    }
    return rows;
}
