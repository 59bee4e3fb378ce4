// Reading a provider rowset in tests: its rows as texts through one
// accessor over every column but the bookmark, and its bookmarks.
#pragma once

#include <oledb/oledb.h>

#include <com/atl.h>

#include <string>
#include <vector>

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
