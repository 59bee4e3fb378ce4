// Rows dragged from one grid onto another: the dragged rows travel as a
// record under "CF_OLEMATREL" beside the kit's own formats, and the grid
// they are dropped on narrows itself to the rows whose key columns hold the
// dropped rows' key values.
#include "linknames.h"

#include <gridkit/view/dnd.h>
#include <matrel/matrel.h>
#include <matrel/oledbparam.h>
#include <memory>
#include <mfc/sharedfile.h>
#include <oledb/oledb.h>
#include <vector>

namespace {

// The drag data's block grows in these steps.
constexpr UINT kDragDataGrowth = 4096;

// The filter with the placement of a condition into one given alternative.
class CDropFilter : public CFilterArray {
public:
    using CFilterArray::FindField;
};

// The record the data carries under the grid library's format. The data
// may come from another process: the reader takes nothing on trust that the
// block does not hold, and a record it cannot read counts as no record.
BOOL ReadDroppedRecord(CGXNoOleDataObjectProxy* data, CClipBoardOb& record)
{
    const CLIPFORMAT format = static_cast<CLIPFORMAT>(COLEMatrel::m_clipformat);
    if (!data || !data->IsDataAvailable(format))
        return FALSE;
    std::unique_ptr<CFile> file(data->GetFileData(format));
    if (!file)
        return FALSE;
    try {
        CArchive ar(file.get(), CArchive::load);
        record.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        record.RemoveAll();
        return FALSE;
    }
    return TRUE;
}

} // namespace

BOOL COLEMatrel::OnDndCacheGlobalData(CGXNoOleDataSourceProxy* source, const CGXRangeList& selected, ROWCOL& dragRowExt,
                                      ROWCOL& dragColExt)
{
    CGXBrowserGrid::OnDndCacheGlobalData(source, selected, dragRowExt, dragColExt);
    if (!source)
        return FALSE;
    CRowColArray firsts, lasts;
    GetSelectedRows(firsts, lasts, FALSE, TRUE);
    std::vector<ROWCOL> rows;
    for (INT_PTR i = 0; i < firsts.GetSize(); ++i)
        for (ROWCOL row = firsts[i]; row <= lasts[i] && row != GX_INVALID; ++row)
            if (row > GetHeaderRows())
                rows.push_back(row);

    COLEDBParam* param = GetOLEDBParam();
    CClipBoardOb record;
    for (ROWCOL row : rows) {
        record.CreateNewRow();
        for (ROWCOL col = 1; col <= GetColCount(); ++col)
            record.AddEntry(GetColumnName(col), GetValue(row, col), param && param->IsKeyField(GetFieldFromCol(col)));
    }
    CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, kDragDataGrowth);
    CArchive ar(&file, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    source->CacheGlobalData(static_cast<CLIPFORMAT>(m_clipformat), file.Detach());
    return TRUE;
}

BOOL COLEMatrel::OnDndQueryAcceptData(CGXNoOleDataObjectProxy* data)
{
    // Drag and drop is one switch: a grid that does not drag takes no drops.
    if (!GetDndSourceFlags() || !GetParam() || GetParam()->IsRefuseDrops())
        return FALSE;
    CClipBoardOb record;
    if (!ReadDroppedRecord(data, record) || record.GetSize() == 0)
        return FALSE;
    for (int i = 0; i < record.GetEntrySize(0); ++i) {
        const CString name = matrel::detail::MatchedKeyName(record.GetAt(0, i));
        if (!name.IsEmpty() && FindFieldByShortName(name) >= 0)
            return TRUE;
    }
    return FALSE;
}

BOOL COLEMatrel::OnGridDrop(CGXNoOleDataObjectProxy* data, DWORD effect, CPoint point)
{
    COLEDBParam* param = GetOLEDBParam();
    CClipBoardOb record;
    if (param && ReadDroppedRecord(data, record)) {
        // The conditions of each dropped row that names a key of this grid.
        std::vector<std::vector<CFilterEntry>> dropped;
        for (int row = 0; row < record.GetSize(); ++row) {
            std::vector<CFilterEntry> conditions;
            for (int i = 0; i < record.GetEntrySize(row); ++i) {
                const CClipBoardEntry& entry = record.GetAt(row, i);
                const CString name = matrel::detail::MatchedKeyName(entry);
                const short field = name.IsEmpty() ? -1 : FindFieldByShortName(name);
                if (field >= 0)
                    conditions.emplace_back(field, DBCOMPAREOPS_EQ, entry.m_strValue, 0);
            }
            if (!conditions.empty())
                dropped.push_back(std::move(conditions));
        }

        CFilterArray filter = param->GetFilter();
        if (effect & DROPEFFECT_COPY) {
            // Each dropped row is an alternative of its own.
            for (std::vector<CFilterEntry>& conditions : dropped) {
                filter.Or(conditions.front());
                for (size_t i = 1; i < conditions.size(); ++i)
                    filter.And(conditions[i]);
            }
        } else if (dropped.size() == 1) {
            for (CFilterEntry& condition : dropped.front())
                filter.AndAll(condition);
        } else if (dropped.size() > 1) {
            // One row's key in every alternative would ask a row to hold
            // every dropped key at once; instead every alternative goes with
            // every dropped row, so the rows shown are those of the filter
            // that match any dropped row.
            CDropFilter narrowed;
            narrowed.m_lCaseSensitive = filter.m_lCaseSensitive;
            CFilterArray alternatives = filter;
            if (alternatives.GetSize() == 0)
                alternatives.SetSize(1);
            for (INT_PTR a = 0; a < alternatives.GetSize(); ++a)
                for (size_t r = 0; r < dropped.size(); ++r)
                    narrowed.Add(alternatives[a]);
            for (INT_PTR k = 0; k < narrowed.GetSize(); ++k)
                for (const CFilterEntry& condition : dropped[static_cast<size_t>(k) % dropped.size()]) {
                    const int pos = narrowed.FindField(condition.m_nField, static_cast<unsigned long>(k));
                    narrowed[k][pos] = condition;
                }
            filter = narrowed;
        }
        ApplyFilter(filter);
    }
    CGXBrowserGrid::OnGridDrop(data, effect, point);
    return TRUE;
}

// No move outline is drawn over a grid while rows are dragged over it.
void COLEMatrel::DndDrawMoveRect(CPoint, BOOL, BOOL) {}
