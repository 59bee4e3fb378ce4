// The row position object: one current row of a rowset shared by several
// consumers, who hear of each change through IRowPositionChange in its
// phases and may veto it before it happens.
#include "objects.h"

#include <oledb/components.h>
#include <oledb/errors.h>

#include <com/atl.h>
#include <com/atl/connection.h>

#include <vector>

namespace oledb {

namespace {

// Keeps one reference on the current row, taken in Change and given back in ReleaseRow. Until
// Initialize has supplied a rowset, no other IRowPosition method can succeed.
class CRowPosition : public CComObjectRootEx<CComMultiThreadModel>,
                     public IRowPosition,
                     public IConnectionPointContainerImpl<CRowPosition>,
                     public IConnectionPointImpl<CRowPosition, &IID_IRowPositionChange> {
public:
    BEGIN_COM_MAP(CRowPosition)
    COM_INTERFACE_ENTRY(IRowPosition)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CRowPosition)
    CONNECTION_POINT_ENTRY(IID_IRowPositionChange)
    END_CONNECTION_POINT_MAP()

    void FinalRelease() { ReleaseRow(); }

    HRESULT ClearRowPosition() override
    {
        if (!rowset_)
            return E_UNEXPECTED;
        return Change(DBREASON_ROWPOSITION_CLEARED, DB_NULL_HCHAPTER, DB_NULL_HROW, DBPOSITION_NOROW);
    }

    HRESULT GetRowPosition(HCHAPTER* phChapter, HROW* phRow, DBPOSITIONFLAGS* pdwPositionFlags) override
    {
        // The handles are cleared before the checks, so a failed call leaves no stale row or
        // chapter with the caller.
        if (phRow)
            *phRow = DB_NULL_HROW;
        if (phChapter)
            *phChapter = DB_NULL_HCHAPTER;
        if (!phRow)
            return E_INVALIDARG;
        if (!rowset_)
            return E_UNEXPECTED;
        // The caller gets a row reference of its own and must release it through the rowset.
        if (row_ != DB_NULL_HROW)
            rowset_->AddRefRows(1, &row_, nullptr, nullptr);
        *phRow = row_;
        if (phChapter)
            *phChapter = chapter_;
        if (pdwPositionFlags)
            *pdwPositionFlags = flags_;
        return S_OK;
    }

    HRESULT GetRowset(REFIID riid, IUnknown** ppRowset) override
    {
        if (!ppRowset)
            return E_INVALIDARG;
        *ppRowset = nullptr;
        if (!rowset_)
            return E_UNEXPECTED;
        return rowset_->QueryInterface(riid, reinterpret_cast<void**>(ppRowset));
    }

    HRESULT Initialize(IUnknown* pRowset) override
    {
        if (rowset_)
            return DB_E_ALREADYINITIALIZED;
        if (!pRowset)
            return E_INVALIDARG;
        // The member is set only after the query succeeds, so a failed call may be repeated. Once
        // set, the rowset cannot be exchanged for another.
        CComPtr<IRowset> rowset;
        if (FAILED(pRowset->QueryInterface(IID_IRowset, reinterpret_cast<void**>(&rowset))))
            return E_NOINTERFACE;
        rowset_ = rowset;
        return S_OK;
    }

    HRESULT SetRowPosition(HCHAPTER hChapter, HROW hRow, DBPOSITIONFLAGS dwPositionFlags) override
    {
        if (!rowset_)
            return E_UNEXPECTED;
        // A real row goes only with DBPOSITION_OK; the caller's flags matter when the row is null.
        if (hRow != DB_NULL_HROW && dwPositionFlags != DBPOSITION_OK)
            return E_INVALIDARG;
        // A changed chapter decides the reason, even if the row changes with it.
        DBREASON reason = hChapter != chapter_ ? DBREASON_ROWPOSITION_CHAPTERCHANGED : DBREASON_ROWPOSITION_CHANGED;
        return Change(reason, hChapter, hRow, hRow == DB_NULL_HROW ? dwPositionFlags : DBPOSITION_OK);
    }

private:
    // Tells every sink of the phase; false when one vetoes (only where the
    // change may still be denied).
    bool Notify(DBREASON reason, DBEVENTPHASE phase, BOOL cantDeny)
    {
        bool vetoed = false;
        ForEachSink<IRowPositionChange>([&](IRowPositionChange* sink) {
            // After the first veto the remaining sinks are not asked in this phase. When cantDeny
            // is set the answers are ignored, so every sink is told.
            if (vetoed)
                return;
            HRESULT hr = sink->OnRowPositionChange(reason, phase, cantDeny);
            if (!cantDeny && (hr == S_FALSE || FAILED(hr)))
                vetoed = true;
        });
        return !vetoed;
    }

    HRESULT Change(DBREASON reason, HCHAPTER chapter, HROW row, DBPOSITIONFLAGS flags)
    {
        // A sink may not move the position while it hears of a move.
        if (notifying_)
            return DB_E_NOTREENTRANT;
        // A sink that calls SetRowPosition or ClearRowPosition from its handler is refused while
        // this is set; it can still read the position.
        notifying_ = true;
        HRESULT result = S_OK;
        // Both phases run before anything is changed, so a sink that reads the position here still
        // sees the old row. A veto in the first phase skips the second, and FAILEDTODO then goes
        // to all sinks, including those that were not asked.
        if (!Notify(reason, DBEVENTPHASE_OKTODO, FALSE) || !Notify(reason, DBEVENTPHASE_ABOUTTODO, FALSE)) {
            Notify(reason, DBEVENTPHASE_FAILEDTODO, TRUE);
            result = DB_E_CANCELED;
        } else {
            // The new row is referenced before the old one is released. If both are the same row,
            // its count would otherwise fall and the row could be gone before it is taken again.
            if (row != DB_NULL_HROW)
                rowset_->AddRefRows(1, &row, nullptr, nullptr);
            ReleaseRow();
            row_ = row;
            chapter_ = chapter;
            flags_ = flags;
            // From here on the members hold the new position, and sinks can no longer stop the
            // change.
            Notify(reason, DBEVENTPHASE_SYNCHAFTER, TRUE);
            Notify(reason, DBEVENTPHASE_DIDEVENT, TRUE);
        }
        notifying_ = false;
        return result;
    }

    // Does nothing without a current row and forgets the handle afterwards, so a second call
    // releases nothing twice. FinalRelease relies on this while rowset_ is still held.
    void ReleaseRow()
    {
        if (row_ != DB_NULL_HROW && rowset_)
            rowset_->ReleaseRows(1, &row_, nullptr, nullptr, nullptr);
        row_ = DB_NULL_HROW;
    }

    CComPtr<IRowset> rowset_;
    HROW row_ = DB_NULL_HROW;
    HCHAPTER chapter_ = DB_NULL_HCHAPTER;
    DBPOSITIONFLAGS flags_ = DBPOSITION_NOROW;
    bool notifying_ = false;
};

} // namespace

// The caller gets one reference and has to call Initialize with a rowset next.
HRESULT CreateRowPosition(IRowPosition** out) { return detail::CreateObject<CRowPosition>(out); }

} // namespace oledb
