// Drag and drop of a grid: the selection as the data source's text, the
// drop target's steps through the grid's hooks, and reading what another
// program dropped within the size of its block.
#include <algorithm>
#include <cstring>
#include <gridkit/model/gridcore.h>
#include <gridkit/view/dnd.h>

namespace {

// Text larger than this is no grid's cells.
constexpr SIZE_T kMaxDroppedText = 16 * 1024 * 1024;

// The drop target of a grid's window: each step goes to the grid's hook
// with the proxy of the dropped data.
class GridDropTarget : public COleDropTarget {
public:
    // The target keeps a bare reference, so the grid must outlive it. EnableOleDropTarget moves
    // the target into the grid's own m_dropTarget.
    explicit GridDropTarget(CGXGridCore& grid) : m_grid(grid) {}
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) override
    {
        // The proxy lives on the stack for this one call, so a hook must not keep its pointer for
        // a later step.
        CGXNoOleDataObjectProxy proxy(data);
        return m_grid.OnGridDragEnter(&proxy, keyState, point);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) override
    {
        CGXNoOleDataObjectProxy proxy(data);
        return m_grid.OnGridDragOver(&proxy, keyState, point);
    }
    void OnDragLeave(CWnd*) override { m_grid.OnGridDragLeave(); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override
    {
        CGXNoOleDataObjectProxy proxy(data);
        return m_grid.OnGridDropData(&proxy, effect, point);
    }
    // MFC calls this before OnDrop. An answer of -1, the grid's default, makes it go on to OnDrop;
    // another value ends the drop here.
    DROPEFFECT OnDropEx(CWnd*, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point) override
    {
        CGXNoOleDataObjectProxy proxy(data);
        return m_grid.OnGridDropEx(&proxy, dropDefault, dropList, point);
    }
    DROPEFFECT OnDragScroll(CWnd*, DWORD keyState, CPoint point) override
    {
        return m_grid.OnGridDragScroll(keyState, point);
    }

private:
    CGXGridCore& m_grid;
};

} // namespace

// Takes over the block in both cases: a real source gets it, and without one it is freed here. The
// caller must not touch or free the block afterwards.
void CGXNoOleDataSourceProxy::CacheGlobalData(CLIPFORMAT format, HGLOBAL block, LPFORMATETC formatEtc)
{
    if (m_pDataSource)
        m_pDataSource->CacheGlobalData(format, block, formatEtc);
    else if (block)
        GlobalFree(block);
}

void CGXNoOleDataSourceProxy::Empty()
{
    if (m_pDataSource)
        m_pDataSource->Empty();
}

// A proxy without a data object answers as if nothing was offered, so callers need no null test of
// their own.
BOOL CGXNoOleDataObjectProxy::IsDataAvailable(CLIPFORMAT format) const
{
    return m_pDataObject && m_pDataObject->IsDataAvailable(format);
}

// A block that comes back belongs to the caller; ReadBlock frees it after copying.
HGLOBAL CGXNoOleDataObjectProxy::GetGlobalData(CLIPFORMAT format) const
{
    return m_pDataObject ? m_pDataObject->GetGlobalData(format) : nullptr;
}

CFile* CGXNoOleDataObjectProxy::GetFileData(CLIPFORMAT format) const
{
    return m_pDataObject ? m_pDataObject->GetFileData(format) : nullptr;
}

// Copies the block into `bytes`, so nothing of the caller's depends on the global memory later. On
// FALSE `bytes` is empty. Both limits are in bytes and inclusive.
BOOL CGXNoOleDataObjectProxy::ReadBlock(CLIPFORMAT format, std::vector<BYTE>& bytes, SIZE_T minimum,
                                        SIZE_T maximum) const
{
    bytes.clear();
    HGLOBAL block = GetGlobalData(format);
    if (!block)
        return FALSE;
    SIZE_T size = GlobalSize(block);
    BOOL fits = size >= minimum && size <= maximum;
    if (fits) {
        const void* data = GlobalLock(block);
        // An empty block has nothing to lock, so a null pointer counts as failure only when there
        // should have been bytes.
        fits = data != nullptr || size == 0;
        if (data) {
            bytes.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
            GlobalUnlock(block);
        }
    }
    // Reached whether the size fitted or not and whether the lock worked or not, so no path leaks
    // the block.
    GlobalFree(block);
    return fits;
}

BOOL CGXNoOleDataObjectProxy::ReadText(CString& text) const
{
    std::vector<BYTE> bytes;
    if (!ReadBlock(CF_TEXT, bytes, 0, kMaxDroppedText))
        return FALSE;
    // The text ends at its terminator or at its block's end, never beyond.
    const char* begin = reinterpret_cast<const char*>(bytes.data());
    // GlobalSize may answer more than was asked for at allocation, so bytes can follow the
    // terminator: a block holding "ab", a zero and two more bytes gives a length of 2.
    const void* end = std::memchr(begin, 0, bytes.size());
    size_t length = end ? static_cast<const char*>(end) - begin : bytes.size();
    // The cast to int cannot overflow, because ReadBlock has refused anything above 16 MB.
    text = CString(begin, static_cast<int>(length));
    return TRUE;
}

// Only stores the flags. OnDndCacheGlobalData later looks for GX_DNDTEXT in them, and
// OnGridLButtonDown takes any non-zero value as leave to drag a selection.
BOOL CGXGridCore::EnableOleDataSource(DWORD flags)
{
    m_dndSourceFlags = flags;
    return TRUE;
}

// Needs a window that already exists. The flags and m_dropTarget change only after registration
// succeeds, so a failure leaves an earlier target in place.
BOOL CGXGridCore::EnableOleDropTarget(DWORD flags)
{
    CWnd* wnd = GridWnd();
    if (!wnd || !wnd->m_hWnd)
        return FALSE;
    auto target = std::make_unique<GridDropTarget>(*this);
    if (!target->Register(wnd))
        return FALSE;
    m_dropTarget = std::move(target);
    m_dndTargetFlags = flags;
    return TRUE;
}

// The cell passed in is not used: the whole selection is dragged, wherever in it the press was.
DWORD CGXGridCore::DndStartDragDrop(ROWCOL, ROWCOL)
{
    COleDataSource source;
    CGXNoOleDataSourceProxy proxy(&source);
    CGXRangeList selected = GetSelectedRanges();
    ROWCOL rowExt = 0, colExt = 0;
    if (!OnDndCacheGlobalData(&proxy, selected, rowExt, colExt))
        return DROPEFFECT_NONE;
    // DoDragDrop returns only when the drag is over, so the extents must be set before it and are
    // cleared after it. They are thus non-zero only while this grid is the source.
    m_nDndRowExt = rowExt;
    m_nDndColExt = colExt;
    DWORD effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    m_nDndRowExt = m_nDndColExt = 0;
    return effect;
}

BOOL CGXGridCore::OnDndCacheGlobalData(CGXNoOleDataSourceProxy* source, const CGXRangeList& selected,
                                       ROWCOL& dragRowExt, ROWCOL& dragColExt)
{
    if (!source || !(m_dndSourceFlags & GX_DNDTEXT))
        return FALSE;
    CString text;
    if (!CopyTextToString(text, selected))
        return FALSE;
    // GetLength leaves out the terminator, so one more byte is allocated and copied. ReadText can
    // then find the end even if the block is larger.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(text.GetLength()) + 1);
    if (!block)
        return FALSE;
    std::memcpy(GlobalLock(block), text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
    GlobalUnlock(block);
    source->CacheGlobalData(CF_TEXT, block);
    // The extents span every selected range, whole rows and columns cut to
    // the grid's data cells.
    ROWCOL top = GX_MAXROWCOL, left = GX_MAXROWCOL, bottom = 0, right = 0;
    // The loop works on a copy because ExpandRange changes the range it is called on, and
    // `selected` is const.
    for (const CGXRange& range : selected) {
        CGXRange cells = range;
        if (!cells.ExpandRange(GetRowCount(), GetColCount()).IsValid())
            continue;
        // Header cells are left out of the extents: with one header row numbered 0,
        // GetHeaderRows() is 0 and a range from row 0 counts from row 1.
        top = std::min(top, std::max(cells.top, GetHeaderRows() + 1));
        left = std::min(left, std::max(cells.left, GetHeaderCols() + 1));
        bottom = std::max(bottom, cells.bottom);
        right = std::max(right, cells.right);
    }
    // Ranges over rows 3 to 5 and 8 to 9 give top 3, bottom 9 and an extent of 7, the gap
    // included. If no range was valid, bottom is still 0 and top GX_MAXROWCOL, so the extent is 0.
    dragRowExt = bottom >= top ? bottom - top + 1 : 0;
    dragColExt = right >= left ? right - left + 1 : 0;
    return TRUE;
}

// Asked once, when the drag enters; OnGridDragEnter keeps the answer in m_bDndAccepting for the
// later steps.
BOOL CGXGridCore::OnDndQueryAcceptData(CGXNoOleDataObjectProxy* data)
{
    return m_pParam && !m_pParam->IsRefuseDrops() && (m_dndTargetFlags & GX_DNDTEXT) && data->IsDataAvailable(CF_TEXT);
}

// Writes the text from the cell under the point rightwards and down. "a", tab, "b", CR LF, "c"
// dropped on row 2, column 3 sets (2,3), (2,4) and (3,3). Rows and columns past the grid's end are
// dropped; the grid does not grow.
BOOL CGXGridCore::OnGridDrop(CGXNoOleDataObjectProxy* data, DWORD, CPoint point)
{
    ROWCOL row = GX_INVALID, col = GX_INVALID;
    CString text;
    if (HitTest(point, &row, &col) != GX_CELLHIT || !data->ReadText(text))
        return FALSE;
    ROWCOL r = row;
    int start = 0;
    // A line break at the very end puts `start` at the text's length, which ends the loop, so no
    // extra row is emptied.
    while (start < text.GetLength() && r <= GetRowCount()) {
        int end = text.Find('\n', start);
        CString line = text.Mid(start, (end < 0 ? text.GetLength() : end) - start);
        // Lines are split at LF, so the CR of a CR LF pair must go or it would end up in the last
        // cell.
        line.TrimRight("\r");
        ROWCOL c = col;
        int field = 0;
        while (c <= GetColCount()) {
            // An empty field is written too: "a" and a tab set the first cell to "a" and the next
            // one to nothing.
            int tab = line.Find('\t', field);
            SetValueRange(CGXRange(r, c), line.Mid(field, (tab < 0 ? line.GetLength() : tab) - field), gxOverride,
                          GX_INVALIDATE);
            if (tab < 0)
                break;
            field = tab + 1;
            ++c;
        }
        if (end < 0)
            break;
        start = end + 1;
        ++r;
    }
    return TRUE;
}

// The mark for the drop place is the current cell itself, which follows the mouse. With drawNew
// FALSE there is nothing to erase and the call does nothing.
void CGXGridCore::DndDrawMoveRect(CPoint point, BOOL, BOOL drawNew)
{
    ROWCOL row = GX_INVALID, col = GX_INVALID;
    if (drawNew && HitTest(point, &row, &col) == GX_CELLHIT)
        SetCurrentCell(row, col, GX_INVALIDATE | GX_REDRAWCURRENTCELL);
}

DWORD CGXGridCore::OnGridDragEnter(CGXNoOleDataObjectProxy* data, DWORD keyState, CPoint point)
{
    m_bDndAccepting = OnDndQueryAcceptData(data);
    return OnGridDragOver(data, keyState, point);
}

DWORD CGXGridCore::OnGridDragOver(CGXNoOleDataObjectProxy*, DWORD keyState, CPoint point)
{
    // The data is not asked again on each move; the answer from OnGridDragEnter holds until the
    // drag leaves or drops.
    if (!m_bDndAccepting || HitTest(point) != GX_CELLHIT)
        return DROPEFFECT_NONE;
    DndDrawMoveRect(point, TRUE, TRUE);
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CGXGridCore::OnGridDragLeave()
{
    if (m_bDndAccepting)
        DndDrawMoveRect(CPoint(-1, -1), TRUE, FALSE);
    m_bDndAccepting = FALSE;
}

BOOL CGXGridCore::OnGridDropData(CGXNoOleDataObjectProxy* data, DWORD effect, CPoint point)
{
    // Taken before m_bDndAccepting is cleared, and with a fresh hit test, because the drop is
    // judged by its own point.
    BOOL accepted = m_bDndAccepting && HitTest(point) == GX_CELLHIT;
    if (m_bDndAccepting)
        DndDrawMoveRect(point, TRUE, FALSE);
    m_bDndAccepting = FALSE;
    return accepted && OnGridDrop(data, effect, point);
}

// -1 tells MFC that this step did nothing, so it calls OnDrop and the drop arrives in
// OnGridDropData.
DWORD CGXGridCore::OnGridDropEx(CGXNoOleDataObjectProxy*, DWORD, DWORD, CPoint) { return static_cast<DWORD>(-1); }

DWORD CGXGridCore::OnGridDragScroll(DWORD keyState, CPoint point)
{
    if (!m_pParam || !(m_dndTargetFlags & (GX_DNDAUTOSCROLL | GX_DNDEGDESCROLL)))
        return DROPEFFECT_NONE;
    // A drag near the top or bottom edge of the scrolled rows scrolls a row.
    int inset = COleDropTarget::nScrollInset;
    // The frozen rows, headers included, do not scroll, so the upper scroll band begins below
    // them. The sum is at zoom 100 and must be zoomed to compare with the mouse.
    LONG frozen = static_cast<LONG>(ZoomSize(static_cast<int>(CalcSumOfRowHeights(0, GetFrozenRows()))));
    // With a viewport 300 high and an inset of 11, y from 289 to 299 scrolls down one row.
    // Scrolling up stops at the first row after the frozen ones.
    if (point.y >= m_viewport.cy - inset && point.y < m_viewport.cy)
        SetTopRow(m_nTopRow + 1, GX_INVALIDATE);
    else if (point.y >= frozen && point.y < frozen + inset && m_nTopRow > GetFrozenRows() + 1)
        SetTopRow(m_nTopRow - 1, GX_INVALIDATE);
    else
        return DROPEFFECT_NONE;
    return DROPEFFECT_SCROLL | ((keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
}
