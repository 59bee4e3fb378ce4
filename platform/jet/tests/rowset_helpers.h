// Reading a provider rowset in tests: its rows as texts through one
// accessor over every column but the bookmark, and its bookmarks.
#pragma once

#include <oledb/oledb.h>

#include <com/atl.h>

#include <string>
#include <vector>

// One text value in a consumer's buffer, and a binding of a column to it.
struct TextValue {
    DBSTATUS status = DBSTATUS_S_OK;
    DBLENGTH length = 0;
    char16_t text[256] = {};
    // At most the buffer's size of the value.
    void Set(std::u16string_view value);
};
DBBINDING TextBinding(DBORDINAL ordinal);

struct RowReader {
    explicit RowReader(IUnknown* rowset);
    ~RowReader();

    // Each row's values as UTF-8 texts ("<null>" for a null), from the next fetch
    // position to the end.
    std::vector<std::vector<std::string>> ReadAll();
    std::vector<std::string> Read(HROW row);
    LONG Bookmark(HROW row);

    CComQIPtr<IRowset> rowset;
    CComQIPtr<IAccessor> accessor;
    HACCESSOR values = 0;
    HACCESSOR bookmark = 0;
    size_t columns = 0;
};
