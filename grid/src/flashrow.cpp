// The flashing rows of a grid and their one timer.
#include <matrel/flashrow.h>

#include <algorithm>
#include <memory>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/range.h>
#include <matrel/matrel.h>
#include <mfc/wnd.h>
#include <win32/message.h>
#include <win32/time.h>

// Milliseconds from Add to the end of a flash, shared by all lists. Rows are appended with this
// same delay, so while it stays unchanged the list runs in order of expiry and OnTimer need look
// only at the head.
DWORD CFlashRowList::m_dwTimeout = 1000;

namespace {

constexpr unsigned int kFlashTimer = 100;
// Rows due this close to the present step end with it.
constexpr LONGLONG kEndWindowMs = 50;

// Gives null when there is no grid or no window yet, and callers then leave the timer alone.
HWND GridWindow(COLEMatrel* grid)
{
    CWnd* wnd = grid ? grid->GridWnd() : nullptr;
    return wnd ? wnd->GetSafeHwnd() : nullptr;
}

} // namespace

CFlashRow::CFlashRow() = default;
CFlashRow::~CFlashRow() = default;

CFlashRowList::CFlashRowList() = default;

CFlashRowList::~CFlashRowList() { Reset(); }

CFlashRow* CFlashRowList::Add(const ATL::CBookmark<0>& bookmark)
{
    CFlashRow* row = nullptr;
    if (m_map.Lookup(bookmark, row)) {
        // A row that is already flashing is only unlinked here. It keeps its object and map entry
        // and goes back to the tail with a new expiry, so a bookmark never has two rows.
        Remove(row);
    } else {
        auto made = std::make_unique<CFlashRow>();
        made->SetBookmark(bookmark.GetSize(), bookmark.GetBuffer());
        row = made.release();
        m_map.SetAt(bookmark, row);
    }
    row->m_ullExpiry = GetTickCount64() + m_dwTimeout;
    AddTail(row);
    // Called directly rather than waiting for the message, to end rows already due and set the
    // timer for the head.
    OnTimer(kFlashTimer);
    return row;
}

CFlashRow* CFlashRowList::Find(const ATL::CBookmark<0>& bookmark)
{
    CFlashRow* row = nullptr;
    return m_map.Lookup(bookmark, row) ? row : nullptr;
}

void CFlashRowList::Remove(const ATL::CBookmark<0>& bookmark)
{
    CFlashRow* row = nullptr;
    if (!m_map.Lookup(bookmark, row))
        return;
    // Unlike the overload that takes a row, this one also drops the map entry and frees the row.
    m_map.RemoveKey(bookmark);
    Remove(row);
    delete row;
}

void CFlashRowList::Reset()
{
    // The map holds plain pointers to the rows, so it is emptied before they are deleted.
    m_map.RemoveAll();
    while (CFlashRow* row = m_pHead) {
        Remove(row);
        delete row;
    }
}

void CFlashRowList::OnTimer(unsigned int event)
{
    if (event != kFlashTimer)
        return;
    const HWND window = GridWindow(m_pGrid);
    if (window)
        KillTimer(window, kFlashTimer);
    const ULONGLONG now = GetTickCount64();
    // The signed difference on the 64-bit tick: a flash ends on time however
    // long the system has been up.
    while (m_pHead && static_cast<LONGLONG>(m_pHead->m_ullExpiry - now) < kEndWindowMs) {
        CFlashRow* row = m_pHead;
        Remove(row);
        // The row serves as its own bookmark key, so it must outlive both this call and the
        // redraw. Leaving the map first means that Find no longer returns it while the grid
        // repaints.
        m_map.RemoveKey(*row);
        RedrawRow(*row);
        delete row;
    }
    if (m_pHead && window) {
        // Cannot wrap below zero, since the loop leaves only a head due in 50 ms or more. At tick
        // 10000 a row due at 10040 has ended, while one due at 10200 sets the timer to 200.
        const ULONGLONG left = m_pHead->m_ullExpiry - now;
        SetTimer(window, kFlashTimer, static_cast<UINT>(std::min<ULONGLONG>(left, 0xFFFFFFFFu)), nullptr);
    }
}

void CFlashRowList::Redraw(const ATL::CBookmark<0>& bookmark) { RedrawRow(bookmark); }

void CFlashRowList::AddTail(CFlashRow* row)
{
    row->m_pPrev = m_pTail;
    row->m_pNext = nullptr;
    if (m_pTail)
        m_pTail->m_pNext = row;
    else
        m_pHead = row;
    m_pTail = row;
}

// Only unlinks. The map entry and the memory remain the caller's concern, which lets Add reuse the
// row. A null m_pPrev marks the head and a null m_pNext the tail, so those ends move instead of a
// neighbour.
void CFlashRowList::Remove(CFlashRow* row)
{
    if (row->m_pPrev)
        row->m_pPrev->m_pNext = row->m_pNext;
    else
        m_pHead = row->m_pNext;
    if (row->m_pNext)
        row->m_pNext->m_pPrev = row->m_pPrev;
    else
        m_pTail = row->m_pPrev;
    row->m_pNext = nullptr;
    row->m_pPrev = nullptr;
}

// A row the rowset no longer shows has no grid row to redraw.
void CFlashRowList::RedrawRow(const ATL::CBookmark<0>& bookmark)
{
    if (!m_pGrid)
        return;
    const ROWCOL row = m_pGrid->GetRowFromBookmark(bookmark);
    if (row != GX_INVALID)
        m_pGrid->RedrawRowCol(CGXRange().SetRows(row), GX_UPDATENOW, TRUE);
}
