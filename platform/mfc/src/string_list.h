// What a combo box and a list box do alike with their lists of strings.
#pragma once

#include <functional>
#include <mfc/wnd.h>

namespace afx {

using ItemText = std::function<CString(int)>;

// The index a sorted control inserts a new string at: after the strings
// that sort before it or equal it, found by halving, so a list of thousands
// reads a few of its strings per insert.
int SortedIndex(int count, LPCSTR text, const ItemText& at);

// The first string from the one after start on, round to the start again,
// that begins with wanted (or is it, when exact), ignoring case; a start
// outside the list searches from the top. -1 when none does.
LRESULT FindString(int count, int start, LPCSTR wanted, bool exact, const ItemText& at);

// The string at index with its terminator into the caller's buffer, which
// the caller sized from the string's length; -1 for no such string.
LRESULT CopyItemText(int count, int index, LPARAM buffer, const ItemText& at);

} // namespace afx
