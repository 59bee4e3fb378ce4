// The rows of a grid that flash now: after the host inserted or updated a
// row, the grid draws it in its flash style until its time is up. Each
// grid owns one list, keyed by the rows' bookmarks; the records also stand
// in a list in the order they were last flashed, which is the order in
// which they end, so one window timer (100) on the grid's window, armed for
// the earliest end only, ends them. Expiry is on the 64-bit tick, so a row
// flashes for its time across the wrap of the 32-bit count.
#pragma once

#include <Matrel/Matrel_export.h>
#include <mfc/collections.h>
#include <oledb/consumer.h>

class CGXStyle;
class COLEMatrel;

// The map's bucket of a bookmark: its first four bytes as a little-endian
// DWORD, a shorter one its bytes folded in order (an empty one 0).
template <> inline UINT HashKey<const ATL::CBookmark<0>&>(const ATL::CBookmark<0>& key)
{
    const BYTE* bytes = key.GetBuffer();
    const DBLENGTH size = key.GetSize();
    if (size >= 4)
        return static_cast<UINT>(bytes[0]) | static_cast<UINT>(bytes[1]) << 8 | static_cast<UINT>(bytes[2]) << 16 |
            static_cast<UINT>(bytes[3]) << 24;
    UINT hash = 0;
    for (DBLENGTH i = 0; i < size; ++i)
        hash = (hash << 8) + bytes[i];
    return hash;
}

// Equal lengths and equal bytes; a prefix is never equal.
template <>
inline BOOL CompareElements<ATL::CBookmark<0>, ATL::CBookmark<0>>(const ATL::CBookmark<0>* element1,
                                                                  const ATL::CBookmark<0>* element2)
{
    return *element1 == *element2;
}

// One flashing row: a copy of its bookmark, the styles it is drawn in (not
// owned) and when its flash ends.
class MATREL_API CFlashRow : public ATL::CBookmark<0> {
public:
    CFlashRow();
    ~CFlashRow() override;
    CFlashRow(const CFlashRow&) = delete;
    CFlashRow& operator=(const CFlashRow&) = delete;

    // Null until the grid's flash-style operation sets it.
    CGXStyle* m_pRowStyle = nullptr;
    // By field number; empty unless a grid class fills it.
    CTypedPtrArray<CPtrArray, CGXStyle*> m_FieldStyles;
    // The GetTickCount64 tick at which the flash ends.
    ULONGLONG m_ullExpiry = 0;
    CFlashRow* m_pNext = nullptr;
    CFlashRow* m_pPrev = nullptr;
};

class MATREL_API CFlashRowList {
public:
    CFlashRowList();
    // Drops every record, without redrawing and without touching the timer.
    ~CFlashRowList();
    CFlashRowList(const CFlashRowList&) = delete;
    CFlashRowList& operator=(const CFlashRowList&) = delete;

    // Starts or restarts the flash of a row; a row already flashing keeps
    // its record and its styles and goes to the end of the list.
    CFlashRow* Add(const ATL::CBookmark<0>& bookmark);
    CFlashRow* Find(const ATL::CBookmark<0>& bookmark);
    // No row flashes: the grid's cells need not look for theirs.
    BOOL IsEmpty() const { return m_pHead == nullptr; }
    // End flashes at once, without redrawing.
    void Remove(const ATL::CBookmark<0>& bookmark);
    void Reset();
    // The timer step, for event 100 only: ends every flash due within the
    // next 50 ms, redrawing its row, and arms the timer for the next one.
    void OnTimer(unsigned int event);
    void Redraw(const ATL::CBookmark<0>& bookmark);

    // The flash time in milliseconds, the framework's option; 1000 at load.
    static DWORD m_dwTimeout;

    // Set by the grid's constructor.
    COLEMatrel* m_pGrid = nullptr;

private:
    void AddTail(CFlashRow* row);
    // Unlinks; the record stays in the map and alive.
    void Remove(CFlashRow* row);
    void RedrawRow(const ATL::CBookmark<0>& bookmark);

    CMap<ATL::CBookmark<0>, const ATL::CBookmark<0>&, CFlashRow*, CFlashRow*> m_map{10};
    CFlashRow* m_pHead = nullptr;
    CFlashRow* m_pTail = nullptr;
};
