// The filter's "Filter" node in the workspace tree, by the column names of
// a grid or of a mixin's column list.
#include <matrel/filter.h>

#include <functional>
#include <gridkit/model/gxdefs.h>
#include <matrel/matrel.h>
#include <toolkit/persistent_tree.h>

namespace {

CString Numbered(LPCSTR format, int n)
{
    CString name;
    name.Format(format, n);
    return name;
}

// The mixin's field of a column name: its position (from 1) in the column
// list; -1 when the list has no such column.
short MixinField(NonOLEMatrelMixin& mixin, const CString& column)
{
    const int index = NonOLEMatrelMixin::FindColumn(mixin.GetColumns(), column);
    return index < 0 ? short{-1} : static_cast<short>(index + 1);
}

// The grid's field of a column name; -1 when no column bears it, so that
// the condition is dropped rather than put on a field of no column.
short GridField(COLEMatrel& grid, const CString& column)
{
    int col = grid.FindColumnByName(column, -1);
    return col < 0 ? -1 : grid.GetFieldFromCol(static_cast<ROWCOL>(col));
}

} // namespace

BOOL CFilterArray::Save(SECPersistentTreeNode* parent, SECPTNFactory* factory, COLEMatrel* grid)
{
    // A field that no column shows is written with an empty name.
    return SaveNode(parent, factory, [grid](short field, CString& column) {
        column = grid->GetColumnName(grid->GetColFromField(field));
        return true;
    });
}

BOOL CFilterArray::Save(SECPersistentTreeNode*, COLEMatrel*) { return TRUE; }

BOOL CFilterArray::Save(SECPersistentTreeNode* parent, SECPTNFactory* factory, NonOLEMatrelMixin* mixin)
{
    CGridColumnList columns = mixin->GetColumns();
    // A condition on a field outside the column list has no column name to
    // be found by again; it is not written.
    return SaveNode(parent, factory, [&columns](short field, CString& column) {
        const CGridColumnInfo* info = NonOLEMatrelMixin::GetColumnAt(columns, field - 1);
        if (!info)
            return false;
        column = info->m_strName;
        return true;
    });
}

BOOL CFilterArray::SaveNode(SECPersistentTreeNode* parent, SECPTNFactory* factory,
                            const std::function<bool(short, CString&)>& nameOf)
{
    SECPersistentTreeNode* filter = factory->CreateNode("Filter", parent);
    for (int r = 0; r < GetRowCount(); ++r) {
        SECPersistentTreeNode* alternative = factory->CreateNode(Numbered("Or-%d", r), filter);
        const CFilterRow& row = GetAt(r);
        int written = 0;
        for (INT_PTR p = 0; p < row.GetSize(); ++p) {
            const CFilterEntry& e = row.GetAt(p);
            CString column;
            if (!e.IsUsed() || !nameOf(e.m_nField, column))
                continue;
            SECPersistentTreeNode* entry = factory->CreateNode(Numbered("Entry-%d", written++), alternative);
            entry->SetStringValue("Column", column);
            entry->SetIntValue("CompareOp", static_cast<LONG>(e.m_dwCompareOp));
            entry->SetStringValue("Value", e.m_strValue);
            entry->SetBoolValue("Link", e.m_bLink);
        }
    }
    return TRUE;
}

BOOL CFilterArray::Load(SECPersistentTreeNode* parent, COLEMatrel* grid)
{
    return LoadNode(parent, [grid](const CString& column) { return GridField(*grid, column); });
}

BOOL CFilterArray::Load(SECPersistentTreeNode* parent, NonOLEMatrelMixin* mixin)
{
    return LoadNode(parent, [mixin](const CString& column) { return MixinField(*mixin, column); });
}

BOOL CFilterArray::LoadNode(SECPersistentTreeNode* parent, const std::function<short(const CString&)>& fieldOf)
{
    RemoveAll();
    SECPersistentTreeNode* filter = parent->FindChildNode("Filter");
    if (filter == nullptr)
        return TRUE;
    for (int r = 0;; ++r) {
        SECPersistentTreeNode* alternative = filter->FindChildNode(Numbered("Or-%d", r));
        if (alternative == nullptr)
            break;
        // The first condition read of every alternative after the first opens
        // it, whatever its entry number: a skipped entry 0 must not turn an
        // OR into an AND.
        bool opened = r == 0;
        for (int n = 0;; ++n) {
            SECPersistentTreeNode* entry = alternative->FindChildNode(Numbered("Entry-%d", n));
            if (entry == nullptr)
                break;
            int column = 0, op = 0, value = 0, link = 0;
            CString name = entry->ReadStringValue("Column", column);
            LONG compareOp = entry->ReadIntValue("CompareOp", op);
            CString text = entry->ReadStringValue("Value", value);
            BOOL isLink = entry->ReadBoolValue("Link", link);
            if (column || op || value || link)
                continue;
            short field = fieldOf(name);
            if (field < 0)
                continue;
            CFilterEntry condition(field, static_cast<unsigned long>(compareOp), text, isLink);
            if (UpdateLinkFilter(condition)) {
                opened = true;
                continue;
            }
            if (!opened) {
                AppendFreeRow();
                opened = true;
            } else if (GetSize() == 0) {
                SetRowCount(1);
            }
            Place(GetRowCount() - 1, condition);
        }
    }
    return TRUE;
}
