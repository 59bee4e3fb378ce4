// The numbered children "Entry-<i>" of a node in the persistent tree, as
// the grid's "Sort" and "Columns" nodes keep them beside their count.
#pragma once

#include <mfc/cstring.h>
#include <toolkit/persistent_tree.h>

namespace matrel::detail {

inline CString EntryName(int i)
{
    CString name;
    name.Format("Entry-%d", i);
    return name;
}

// Hands visit each child "Entry-<i>", i from 0 to count - 1, skipping the
// numbers that are missing; a damaged count far above the entries stored
// ends with the last of them.
template <class Visit> void ForEachEntry(SECPersistentTreeNode& node, LONG count, Visit visit)
{
    for (LONG i = 0, found = 0; i < count && found < node.GetChildCount(); ++i)
        if (SECPersistentTreeNode* entry = node.FindChildNode(EntryName(static_cast<int>(i)))) {
            ++found;
            visit(*entry);
        }
}

} // namespace matrel::detail
