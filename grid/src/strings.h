// The library's string tables: each area lists its strings once, with the
// English and the Hungarian text (UTF-8 here, registered in the active code
// page), and the library registers every table when it loads.
#pragma once

#include <cstddef>
#include <win32/types.h>

namespace matrel::detail {

// A string without an English text is the library's in Hungarian only.
struct LibraryString {
    UINT id;
    const char* english;
    const char* hungarian;
};

struct StringTable {
    const LibraryString* strings;
    std::size_t count;
};

extern const StringTable kErrorStrings;
extern const StringTable kColumnStrings;
extern const StringTable kSharedStrings;
extern const StringTable kDetailsStrings;
extern const StringTable kFindStrings;
extern const StringTable kDialogStrings;
extern const StringTable kLinkStrings;
extern const StringTable kSortStrings;
extern const StringTable kExcelStrings;
extern const StringTable kFilterStrings;
extern const StringTable kCommandStrings;

// The context menus in both languages; FALSE when one was refused.
bool RegisterMenus();
// The library's tool bar; FALSE when it was refused.
bool RegisterToolBar();
// The row details' dialog and form in both languages.
bool RegisterDetailsDialogs();

} // namespace matrel::detail
