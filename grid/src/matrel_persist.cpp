// The grid's layout as a table's default, and its workspace: the layout
// with the sort, the filter, the links and the alert. Sizes are stored in
// layout units, (1000 div the font unit) per pixel, so that a layout saved
// under one font opens at the same size in characters under another.
#include <matrel/matrel.h>

#include "layoutchanging.h"
#include "numbered_entries.h"

#include <algorithm>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/param.h>
#include <matrel/alert.h>
#include <matrel/oledbparam.h>
#include <toolkit/persistent_tree.h>

namespace {

using matrel::detail::EntryName;

// A font unit of 1000 pixels or more would make the factor 0, which no
// stored size can be divided by; such a unit stores pixels as they are.
LONG LayoutFactor(LONG unit) { return std::max<LONG>(1000 / std::max<LONG>(unit, 1), 1); }

// The stored columns move to the front in the stored order, each hidden or
// shown at its stored width; a name no column bears is passed over. The
// grid's own hiding and sizing keep system columns as they are.
void LoadColumns(COLEMatrel& grid, SECPersistentTreeNode& columns, LONG widthFactor)
{
    ROWCOL position = 0;
    matrel::detail::ForEachEntry(columns, columns.GetIntValue("NumEntries", 0), [&](SECPersistentTreeNode& entry) {
        int status = 0;
        const CString name = entry.ReadStringValue("Column", status);
        const int col = status == 0 ? grid.FindColumnByName(name, -1) : -1;
        if (col < 0)
            return;
        const LONG width = entry.GetIntValue("Width", 0);
        const ROWCOL from = static_cast<ROWCOL>(col);
        // The row headers' column never moves; what would go in its place
        // stays where it is.
        const ROWCOL at = from == position || grid.MoveCols(from, from, position, GX_SMART) ? position : from;
        if (width == 0) {
            grid.HideCols(at, at, TRUE, nullptr, GX_SMART);
        } else {
            grid.HideCols(at, at, FALSE, nullptr, GX_SMART);
            grid.SetColWidth(at, at, static_cast<int>(width / widthFactor), GX_SMART);
        }
        ++position;
    });
}

} // namespace

BOOL COLEMatrel::SaveTableDefaultInfo(SECPersistentTreeNode* node, SECPTNFactory& factory)
{
    const LONG heightFactor = LayoutFactor(GetFontUnit().cy), widthFactor = LayoutFactor(GetFontUnit().cx);
    if (GetZoom() != 100)
        node->SetIntValue("Zoom", GetZoom());
    node->SetIntValue("RowHeight", heightFactor * GetDefaultRowHeight());
    node->SetIntValue("HeaderHeight", heightFactor * GetRowHeight(0));
    SECPersistentTreeNode* columns = factory.CreateNode("Columns", node);
    const ROWCOL count = GetColCount();
    columns->SetIntValue("NumEntries", static_cast<LONG>(count) + 1);
    for (ROWCOL c = 0; c <= count; ++c) {
        SECPersistentTreeNode* entry = factory.CreateNode(EntryName(static_cast<int>(c)), columns);
        entry->SetStringValue("Column", GetColumnName(c));
        entry->SetIntValue("Width", IsColHidden(c) ? 0 : widthFactor * GetColWidth(c));
    }
    if (GetFrozenCols() != 0)
        node->SetIntValue("FrozenCols", static_cast<LONG>(GetFrozenCols()));
    m_FieldColorFilters.Save(node, &factory, this);
    return TRUE;
}

BOOL COLEMatrel::LoadTableDefaultInfo(SECPersistentTreeNode* node)
{
    if (!GetParam())
        return TRUE;
    {
        matrel::detail::LayoutChanging change(GetParam());
        const LONG heightFactor = LayoutFactor(GetFontUnit().cy), widthFactor = LayoutFactor(GetFontUnit().cx);
        SetZoom(node->GetIntValue("Zoom", 100), GX_SMART);
        if (const LONG height = node->GetIntValue("RowHeight", 0))
            SetDefaultRowHeight(height / heightFactor, GX_SMART);
        if (const LONG height = node->GetIntValue("HeaderHeight", 0))
            SetRowHeight(0, 0, height / heightFactor, GX_SMART);
        if (SECPersistentTreeNode* columns = node->FindChildNode("Columns"))
            LoadColumns(*this, *columns, widthFactor);
        SetFrozenCols(static_cast<ROWCOL>(std::max<LONG>(node->GetIntValue("FrozenCols", 0), 0)), 0, GX_SMART);
        m_FieldColorFilters.Load(node, this);
    }
    Redraw();
    return TRUE;
}

BOOL COLEMatrel::SaveWorkspaceInfo(SECPersistentTreeNode* node, SECPTNFactory& factory)
{
    SaveTableDefaultInfo(node, factory);
    COLEDBParam* param = GetOLEDBParam();
    if (param && IsSorted())
        param->GetSort().Save(node, factory, this);
    if (param && IsFiltered())
        param->GetFilter().Save(node, &factory, this);
    SaveLinkWorkspaceInfo(node, &factory);
    if (m_pAlert) {
        node->SetIntValue("IsAlert", 1);
        m_pAlert->Save(node, &factory);
    }
    return TRUE;
}

BOOL COLEMatrel::LoadWorkspaceInfo(SECPersistentTreeNode* node)
{
    if (!GetParam())
        return TRUE;
    {
        matrel::detail::LayoutChanging change(GetParam());
        LoadTableDefaultInfo(node);
        CSortArray sort;
        sort.Load(node, this);
        CFilterArray filter;
        filter.Load(node, this);
        // A workspace that keeps neither leaves the grid's own.
        if (sort.GetSize() > 0 || filter.GetRowCount() > 0)
            ApplyFilter(filter, sort);
        LoadLinkWorkspaceInfo(node);
        for (int i = 0; i < GetLinkCount(); ++i)
            if (CContextLink* link = GetLink(i))
                link->ChangeLinkText();
        if (node->GetIntValue("IsAlert", 0) != 0) {
            if (!m_pAlert)
                m_pAlert = new CAlert;
            m_pAlert->Load(node);
            ChangeLinkText();
        }
    }
    Redraw();
    return TRUE;
}
