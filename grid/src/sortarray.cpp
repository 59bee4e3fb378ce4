// The sort keys of a grid and their "Sort" node in the workspace tree, by
// the grid's column names.
#include <matrel/filter.h>

#include "numbered_entries.h"

#include <gridkit/model/gxdefs.h>
#include <matrel/matrel.h>
#include <toolkit/persistent_tree.h>

using matrel::detail::EntryName;

CSortArray::CSortArray(const CSortArray& other) : CArray<CSortEntry, CSortEntry&>() { Copy(other); }

CSortArray& CSortArray::operator=(const CSortArray& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

BOOL CSortArray::IsSorted(short field, DWORD& order) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i).m_nField == field) {
            order = GetAt(i).m_dwOrder;
            return TRUE;
        }
    return FALSE;
}

int CSortArray::IsSorted() const { return static_cast<int>(GetSize()); }

BOOL CSortArray::Save(SECPersistentTreeNode* node, SECPTNFactory& factory, COLEMatrel* grid)
{
    SECPersistentTreeNode* sort = factory.CreateNode("Sort", node);
    sort->SetIntValue("NumEntries", static_cast<LONG>(GetSize()));
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        SECPersistentTreeNode* entry = factory.CreateNode(EntryName(static_cast<int>(i)), sort);
        entry->SetStringValue("Column", grid->GetColumnName(grid->GetColFromField(GetAt(i).m_nField)));
        entry->SetIntValue("Order", static_cast<LONG>(GetAt(i).m_dwOrder));
    }
    return TRUE;
}

BOOL CSortArray::Load(SECPersistentTreeNode* node, COLEMatrel* grid)
{
    RemoveAll();
    SECPersistentTreeNode* sort = node->FindChildNode("Sort");
    if (sort == nullptr)
        return TRUE;
    matrel::detail::ForEachEntry(*sort, sort->GetIntValue("NumEntries", 0), [&](SECPersistentTreeNode& entry) {
        int status = 0;
        const CString name = entry.ReadStringValue("Column", status);
        if (status != 0)
            return;
        // A column the grid no longer has would become a key on no field,
        // which the provider refuses along with the whole sort.
        const int col = grid->FindColumnByName(name, -1);
        if (col < 0)
            return;
        const LONG order = entry.ReadIntValue("Order", status);
        if (status != 0)
            return;
        CSortEntry key(grid->GetFieldFromCol(static_cast<ROWCOL>(col)), static_cast<unsigned long>(order));
        Add(key);
    });
    return TRUE;
}
