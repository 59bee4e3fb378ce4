// The grid's side of master/detail links: a source tells its targets the
// values of its current row, a target narrows itself to the rows whose key
// columns hold the source's key values.
#include "linknames.h"

#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <oledb/oledb.h>
#include <utility>

namespace {

using matrel::detail::kSpeedIndex;

// Set while the grid makes a cell current to have a row to send, so that
// the move does not send the same row a second time.
bool g_bChoosingLinkCell = false;

} // namespace

void COLEMatrel::OnLinkNotify(CClipBoardOb& record)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return;
    CFilterArray filter = param->GetFilter();
    if (record.GetSize() == 0) {
        if (filter.ChangeLinks())
            ApplyFilter(filter);
        return;
    }
    for (int row = 0; row < record.GetSize(); ++row)
        for (int i = 0; i < record.GetEntrySize(row); ++i) {
            const CClipBoardEntry& entry = record.GetAt(row, i);
            const CString name = matrel::detail::MatchedKeyName(entry);
            if (name.IsEmpty())
                continue;
            const CString value = entry.m_strValue.IsEmpty() ? CString("0") : entry.m_strValue;
            bool first = true;
            for (int col = FindColumnByShortName(name, -1); col >= 0; col = FindColumnByShortName(name, col)) {
                const short field = GetFieldFromCol(static_cast<ROWCOL>(col));
                if (field < 0)
                    continue;
                CFilterEntry condition(field, DBCOMPAREOPS_EQ, value, 1);
                if (std::exchange(first, false))
                    filter.AndAll(condition);
                else
                    filter.Or(condition);
            }
        }
    ApplyFilter(filter);
}

void COLEMatrel::NotifyTargets()
{
    if (g_bChoosingLinkCell)
        return;
    CClipBoardOb empty;
    for (int i = 0; i < GetLinkCount(); ++i) {
        CContextLink* link = GetLink(i);
        if (link != this && !link->IsTarget())
            link->OnLinkNotify(empty);
    }
    if (!IsSource())
        return;
    ROWCOL row = 0, col = 0;
    if (!GetCurrentCell(row, col)) {
        g_bChoosingLinkCell = true;
        SetCurrentCell(1, 1, GX_SCROLLINVIEW);
        g_bChoosingLinkCell = false;
        // Without rows no cell can be current: the row sent is the header's.
        if (!GetCurrentCell(row, col))
            row = 0;
    }
    COLEDBParam* param = GetOLEDBParam();
    CClipBoardOb record;
    record.CreateNewRow();
    for (ROWCOL c = 1; c <= GetColCount(); ++c)
        record.AddEntry(GetColumnName(c), row == 0 ? CString() : GetValue(row, c),
                        param && param->IsKeyField(GetFieldFromCol(c)));
    for (int i = 0; i < GetLinkTargetCount(); ++i)
        if (CContextLink* target = GetLinkTarget(i))
            target->OnLinkNotify(record);
}

void COLEMatrel::GetLinkKeyNames(CStringArray& names)
{
    COLEDBParam* param = GetOLEDBParam();
    if (!param)
        return;
    for (ROWCOL c = 1; c <= GetColCount(); ++c) {
        const CString name = GetShortColumnName(c);
        if (param->IsKeyField(GetFieldFromCol(c)) && name != kSpeedIndex)
            names.Add(name);
    }
}

void COLEMatrel::GetLinkColNames(CStringArray& names)
{
    for (ROWCOL c = 1; c <= GetColCount(); ++c) {
        const CString name = GetShortColumnName(c);
        if (name != kSpeedIndex)
            names.Add(name);
    }
}
