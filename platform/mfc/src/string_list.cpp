/*
 * Sorted insertion, wrap-around search and copying of item text, reading the strings through the
 * caller's callback.
 */
#include "string_list.h"

#include <cstring>

namespace afx {

int SortedIndex(int count, LPCSTR text, const ItemText& at)
{
    int low = 0;
    int high = count;
    while (low < high) {
        int middle = low + (high - low) / 2;
        // Equal strings send the search right: "b" into a, B, c gives 2.
        if (at(middle).CompareNoCase(text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

LRESULT FindString(int count, int start, LPCSTR wanted, bool exact, const ItemText& at)
{
    CString text(wanted);
    for (int n = 0; n < count; ++n) {
        // With count 5 and start 3 the order is 4, 0, 1, 2, 3.
        int i = (start < -1 || start >= count) ? n : (start + 1 + n) % count;
        CString candidate = at(i);
        if (exact ? candidate.CompareNoCase(text) == 0 : candidate.Left(text.GetLength()).CompareNoCase(text) == 0)
            return i;
    }
    return -1;
}

LRESULT CopyItemText(int count, int index, LPARAM buffer, const ItemText& at)
{
    if (index < 0 || index >= count || buffer == 0)
        return -1;
    CString text = at(index);
    // Copies the terminator too, though the returned length excludes it.
    std::memcpy(reinterpret_cast<char*>(buffer), text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
    return text.GetLength();
}

} // namespace afx
