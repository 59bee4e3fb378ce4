// The rowset's changes in delayed-update mode: SetData, InsertRow and
// DeleteRows make rows pending; Update stores them in one transaction and
// tells the other rowsets over the table; Undo puts them back. Each step is
// told to the IRowsetNotify sinks in its phases, and a sink may veto it
// while it is still to come.
#include "rowsetobject.h"

#include "report.h"

#include <com/memory.h>

namespace jet {

namespace {

// The phases a step goes through before it is done. They are told in this order, and the first two
// can be denied.
const std::initializer_list<DBEVENTPHASE> kBefore = {DBEVENTPHASE_OKTODO, DBEVENTPHASE_ABOUTTODO,
                                                     DBEVENTPHASE_SYNCHAFTER};

// Does not look at gone: a row that is gone has its pending state cleared too, so it would read as
// unchanged. GetRowStatus tests gone first for that reason.
DBPENDINGSTATUS StatusOf(const Row& row)
{
    switch (row.pending) {
    case Pending::Changed: return DBPENDINGSTATUS_CHANGED;
    case Pending::Inserted: return DBPENDINGSTATUS_NEW;
    case Pending::Deleted: return DBPENDINGSTATUS_DELETED;
    default: return DBPENDINGSTATUS_UNCHANGED;
    }
}

// Copies the values into task memory, which the consumer frees. An empty list gives a null pointer
// and S_OK, so callers test the HRESULT and not the pointer.
template <class T> HRESULT HandOutArray(const std::vector<T>& values, T** out)
{
    *out = nullptr;
    if (values.empty())
        return S_OK;
    *out = static_cast<T*>(CoTaskMemAlloc(values.size() * sizeof(T)));
    if (!*out)
        return E_OUTOFMEMORY;
    std::copy(values.begin(), values.end(), *out);
    return S_OK;
}

} // namespace

// Gives each phase to all the sinks before going on to the next. Returns false after a veto, and
// callers must then stop before making the change. Calls for steps already settled pass cantDeny
// as TRUE and can ignore the result, since no veto is then counted.
bool CJetRowset::Tell(const std::vector<HROW>& rows, DBREASON reason, std::initializer_list<DBEVENTPHASE> phases,
                      BOOL cantDeny)
{
    for (DBEVENTPHASE phase : phases) {
        bool vetoed = false;
        ForEachSink<IRowsetNotify>([&](IRowsetNotify* sink) {
            HRESULT hr = sink->OnRowChange(this, rows.size(), rows.data(), reason, phase, cantDeny);
            vetoed = vetoed || (!cantDeny && hr == S_FALSE && phase != DBEVENTPHASE_SYNCHAFTER);
        });
        if (vetoed) {
            // Sinks that had already agreed need to learn that the step will not happen, so all of
            // them get FAILEDTODO, which cannot itself be denied.
            ForEachSink<IRowsetNotify>([&](IRowsetNotify* sink) {
                sink->OnRowChange(this, rows.size(), rows.data(), reason, DBEVENTPHASE_FAILEDTODO, TRUE);
            });
            return false;
        }
    }
    return true;
}

void CJetRowset::TellField(HROW row, const std::vector<DBORDINAL>& columns, DBREASON reason, DBEVENTPHASE phase)
{
    std::vector<DBORDINAL> copy = columns;
    ForEachSink<IRowsetNotify>(
        [&](IRowsetNotify* sink) { sink->OnFieldChange(this, row, copy.size(), copy.data(), reason, phase, TRUE); });
}

// Works in two stages: the bindings are read into changes without touching the row, then the sinks
// are asked and the values moved in. Nothing reaches the database here; the row only turns
// pending, and Update stores it.
HRESULT CJetRowset::SetData(HROW hRow, HACCESSOR hAccessor, void* pData)
{
    RowPtr row = RowOf(hRow);
    if (!row)
        return DB_E_BADROWHANDLE;
    if (row->gone || row->pending == Pending::Deleted)
        return DB_E_DELETEDROW;
    const Accessor* a = accessors_.Find(hAccessor);
    if (!a)
        return DB_E_BADACCESSORHANDLE;
    if (!pData && !a->bindings.empty())
        return E_INVALIDARG;
    auto* data = static_cast<BYTE*>(pData);
    std::vector<std::pair<DBORDINAL, CComVariant>> changes;
    size_t bad = 0;
    for (const DBBINDING& b : a->bindings) {
        DBSTATUS* status = (b.dwPart & DBPART_STATUS) ? reinterpret_cast<DBSTATUS*>(data + b.obStatus) : nullptr;
        bool ignored = status && (*status == DBSTATUS_S_IGNORE || *status == DBSTATUS_S_DEFAULT);
        if (ignored)
            continue;
        // Ordinal 0 is the bookmark, which cannot be set. Testing it first also keeps the index
        // from running below zero.
        if (b.iOrdinal == 0 || !content_.columns[b.iOrdinal - 1].writable) {
            if (status)
                *status = DBSTATUS_E_PERMISSIONDENIED;
            ++bad;
            continue;
        }
        bool set = false;
        CComVariant value;
        if (FAILED(ReadBinding(convert_, b, data, content_.columns[b.iOrdinal - 1], set, value))) {
            ++bad;
            continue;
        }
        if (set)
            changes.emplace_back(b.iOrdinal, std::move(value));
    }
    if (bad)
        return bad < a->bindings.size() ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
    if (changes.empty())
        return S_OK;
    std::vector<HROW> one{row->handle};
    // The question is asked only when a row goes from unchanged to changed. Once a row is pending,
    // further calls skip it and just report the fields.
    if (row->pending == Pending::None && !Tell(one, DBREASON_ROW_FIRSTCHANGE, kBefore, FALSE))
        return DB_E_CANCELED;
    std::vector<DBORDINAL> ordinals;
    for (const auto& change : changes)
        ordinals.push_back(change.first);
    if (row->pending == Pending::None) {
        // Kept at the first change and not again: with a value going from 5 to 7 to 9, original
        // stays 5, which is what Undo restores.
        row->original = row->values;
        row->pending = Pending::Changed;
        // The consumer may hold no reference to the row. This entry keeps a pending row within
        // reach of Update, Undo and GetPendingRows, which walk handles_ to find pending rows.
        handles_[row->handle] = row;
        Tell(one, DBREASON_ROW_FIRSTCHANGE, {DBEVENTPHASE_DIDEVENT}, TRUE);
    }
    for (auto& [ordinal, value] : changes)
        row->values[ordinal - 1] = std::move(value);
    TellField(row->handle, ordinals, DBREASON_COLUMN_SET, DBEVENTPHASE_DIDEVENT);
    return S_OK;
}

// Makes a pending row that exists in this rowset alone until Update stores it. Unlike SetData, it
// stops at the first refused binding, before a row or a handle has been made.
HRESULT CJetRowset::InsertRow(HCHAPTER, HACCESSOR hAccessor, void* pData, HROW* phRow)
{
    if (phRow)
        *phRow = DB_NULL_HROW;
    const Accessor* a = accessors_.Find(hAccessor);
    if (!a)
        return DB_E_BADACCESSORHANDLE;
    if (!pData && !a->bindings.empty())
        return E_INVALIDARG;
    Row fresh;
    fresh.values.resize(content_.columns.size());
    // Sized like values, since GetOriginalData reads original while the row is pending and pairs
    // it with the same columns; for a new row the entries are all empty.
    fresh.original.resize(content_.columns.size());
    fresh.pending = Pending::Inserted;
    auto* data = static_cast<BYTE*>(pData);
    for (const DBBINDING& b : a->bindings) {
        DBSTATUS* status = (b.dwPart & DBPART_STATUS) ? reinterpret_cast<DBSTATUS*>(data + b.obStatus) : nullptr;
        if (status && (*status == DBSTATUS_S_IGNORE || *status == DBSTATUS_S_DEFAULT))
            continue;
        if (b.iOrdinal == 0 || !content_.columns[b.iOrdinal - 1].writable) {
            if (status)
                *status = DBSTATUS_E_PERMISSIONDENIED;
            return DB_E_ERRORSOCCURRED;
        }
        bool set = false;
        CComVariant value;
        if (FAILED(ReadBinding(convert_, b, data, content_.columns[b.iOrdinal - 1], set, value)))
            return DB_E_ERRORSOCCURRED;
        if (set)
            fresh.values[b.iOrdinal - 1] = std::move(value);
    }
    RowPtr row = NewRow(std::move(fresh));
    // The row is not in list_ yet, so without this entry a sink asked about it could not read it
    // by its handle. A veto takes the entry out again and the row disappears with it.
    handles_[row->handle] = row;
    std::vector<HROW> one{row->handle};
    if (!Tell(one, DBREASON_ROW_INSERT, kBefore, FALSE)) {
        handles_.erase(row->handle);
        return DB_E_CANCELED;
    }
    list_.push_back(row);
    if (phRow)
        *phRow = Hold(row);
    Tell(one, DBREASON_ROW_INSERT, {DBEVENTPHASE_DIDEVENT}, TRUE);
    return S_OK;
}

// The rows to delete are gathered first and told of in one call, so a sink's veto stops the whole
// group. Stored rows are only marked here and stay in list_ until Update; refused handles do not
// keep the others from being deleted.
HRESULT CJetRowset::DeleteRows(HCHAPTER, DBCOUNTITEM cRows, const HROW rghRows[], DBROWSTATUS rgRowStatus[])
{
    if (cRows && !rghRows)
        return E_INVALIDARG;
    std::vector<RowPtr> rows;
    size_t bad = 0;
    for (DBCOUNTITEM i = 0; i < cRows; ++i) {
        RowPtr row = RowOf(rghRows[i]);
        DBROWSTATUS status = !row                             ? DBROWSTATUS_E_INVALID
            : (row->gone || row->pending == Pending::Deleted) ? DBROWSTATUS_E_DELETED
                                                              : DBROWSTATUS_S_OK;
        if (rgRowStatus)
            rgRowStatus[i] = status;
        if (status == DBROWSTATUS_S_OK)
            rows.push_back(row);
        else
            ++bad;
    }
    if (!rows.empty()) {
        std::vector<HROW> handles;
        for (const RowPtr& row : rows)
            handles.push_back(row->handle);
        if (!Tell(handles, DBREASON_ROW_DELETE, kBefore, FALSE))
            return DB_E_CANCELED;
        for (const RowPtr& row : rows) {
            if (row->pending == Pending::Inserted) {
                // A row never stored simply goes.
                row->pending = Pending::None;
                // The flag is for consumers that still hold the handle: they get DB_E_DELETEDROW
                // from GetData, and their last ReleaseRows removes the entry because nothing is
                // pending.
                row->gone = true;
                Drop(row);
                if (row->refs == 0)
                    handles_.erase(row->handle);
                continue;
            }
            // A row already changed has its stored values in original. Copying again would put the
            // unsaved ones there, and Undo would bring those back instead.
            if (row->pending == Pending::None)
                row->original = row->values;
            row->pending = Pending::Deleted;
            handles_[row->handle] = row;
        }
        Tell(handles, DBREASON_ROW_DELETE, {DBEVENTPHASE_DIDEVENT}, TRUE);
    }
    return bad == 0 ? S_OK : bad < cRows ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

HRESULT CJetRowset::GetOriginalData(HROW hRow, HACCESSOR hAccessor, void* pData)
{
    RowPtr row = RowOf(hRow);
    if (!row)
        return DB_E_BADROWHANDLE;
    if (row->gone)
        return DB_E_DELETEDROW;
    const Accessor* a = accessors_.Find(hAccessor);
    if (!a)
        return DB_E_BADACCESSORHANDLE;
    if (!pData)
        return E_INVALIDARG;
    // With nothing pending, original is not kept up, being cleared by Undo and Update, so the
    // current values are the stored ones.
    const auto& values = row->pending == Pending::None ? row->values : row->original;
    return WriteRow(convert_, *a, content_.columns, *row, values, static_cast<BYTE*>(pData));
}

HRESULT CJetRowset::GetPendingRows(HCHAPTER, DBPENDINGSTATUS dwRowStatus, DBCOUNTITEM* pcPendingRows,
                                   HROW** prgPendingRows, DBPENDINGSTATUS** prgPendingStatus)
{
    if (pcPendingRows)
        *pcPendingRows = 0;
    if (prgPendingRows)
        *prgPendingRows = nullptr;
    if (prgPendingStatus)
        *prgPendingStatus = nullptr;
    if (dwRowStatus & ~(DBPENDINGSTATUS_NEW | DBPENDINGSTATUS_CHANGED | DBPENDINGSTATUS_DELETED))
        return E_INVALIDARG;
    std::vector<HROW> rows;
    std::vector<DBPENDINGSTATUS> statuses;
    for (auto& [handle, row] : handles_)
        if (row->pending != Pending::None && (StatusOf(*row) & dwRowStatus)) {
            rows.push_back(handle);
            statuses.push_back(StatusOf(*row));
        }
    if (prgPendingRows) {
        if (FAILED(HandOutArray(rows, prgPendingRows)))
            return E_OUTOFMEMORY;
        for (HROW handle : rows)
            Hold(handles_[handle]);
    }
    // The references just taken must go back before the array is freed, or the rows would stay
    // held by handles the consumer never received.
    if (prgPendingStatus && FAILED(HandOutArray(statuses, prgPendingStatus))) {
        if (prgPendingRows) {
            ReleaseRows(rows.size(), rows.data(), nullptr, nullptr, nullptr);
            CoTaskMemFree(*prgPendingRows);
            *prgPendingRows = nullptr;
        }
        return E_OUTOFMEMORY;
    }
    if (pcPendingRows)
        *pcPendingRows = rows.size();
    return rows.empty() ? S_FALSE : S_OK;
}

HRESULT CJetRowset::GetRowStatus(HCHAPTER, DBCOUNTITEM cRows, const HROW rghRows[], DBPENDINGSTATUS rgPendingStatus[])
{
    if (cRows && (!rghRows || !rgPendingStatus))
        return E_INVALIDARG;
    size_t bad = 0;
    for (DBCOUNTITEM i = 0; i < cRows; ++i) {
        RowPtr row = RowOf(rghRows[i]);
        rgPendingStatus[i] = !row || row->gone ? DBPENDINGSTATUS_INVALIDROW : StatusOf(*row);
        bad += rgPendingStatus[i] == DBPENDINGSTATUS_INVALIDROW;
    }
    return bad == 0 ? S_OK : bad < cRows ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

// Puts rows back without asking: the sinks are told with cantDeny set. With no handles given,
// every pending row is undone; rows given that have nothing pending just report success.
HRESULT CJetRowset::Undo(HCHAPTER, DBCOUNTITEM cRows, const HROW rghRows[], DBCOUNTITEM* pcRowsUndone,
                         HROW** prgRowsUndone, DBROWSTATUS** prgRowStatus)
{
    if (pcRowsUndone)
        *pcRowsUndone = 0;
    if (prgRowsUndone)
        *prgRowsUndone = nullptr;
    if (prgRowStatus)
        *prgRowStatus = nullptr;
    if (cRows && !rghRows)
        return E_INVALIDARG;
    std::vector<HROW> asked;
    // The handles are copied out before any row is undone, because the loop below erases entries
    // from handles_ and that would upset a walk over the map.
    if (cRows)
        asked.assign(rghRows, rghRows + cRows);
    else
        for (auto& [handle, row] : handles_)
            if (row->pending != Pending::None)
                asked.push_back(handle);
    std::vector<DBROWSTATUS> statuses;
    size_t bad = 0;
    for (HROW handle : asked) {
        RowPtr row = RowOf(handle);
        if (!row || row->gone) {
            statuses.push_back(DBROWSTATUS_E_INVALID);
            ++bad;
            continue;
        }
        statuses.push_back(DBROWSTATUS_S_OK);
        std::vector<HROW> one{handle};
        switch (row->pending) {
        case Pending::Changed:
            Tell(one, DBREASON_ROW_UNDOCHANGE, {DBEVENTPHASE_ABOUTTODO}, TRUE);
            row->values = row->original;
            row->pending = Pending::None;
            Tell(one, DBREASON_ROW_UNDOCHANGE, {DBEVENTPHASE_DIDEVENT}, TRUE);
            break;
        case Pending::Inserted:
            Tell(one, DBREASON_ROW_UNDOINSERT, {DBEVENTPHASE_ABOUTTODO}, TRUE);
            row->pending = Pending::None;
            row->gone = true;
            Drop(row);
            Tell(one, DBREASON_ROW_UNDOINSERT, {DBEVENTPHASE_DIDEVENT}, TRUE);
            break;
        case Pending::Deleted:
            Tell(one, DBREASON_ROW_UNDODELETE, {DBEVENTPHASE_ABOUTTODO}, TRUE);
            // The row never left list_, so clearing the mark brings it back in place. Changes made
            // before the deletion go too: 5 changed to 7 and then deleted comes back as 5.
            row->values = row->original;
            row->pending = Pending::None;
            Tell(one, DBREASON_ROW_UNDODELETE, {DBEVENTPHASE_DIDEVENT}, TRUE);
            break;
        case Pending::None: break;
        }
        row->original.clear();
        if (row->refs == 0)
            handles_.erase(handle);
    }
    if (prgRowsUndone && FAILED(HandOutArray(asked, prgRowsUndone)))
        return E_OUTOFMEMORY;
    if (prgRowStatus && FAILED(HandOutArray(statuses, prgRowStatus)))
        return E_OUTOFMEMORY;
    if (pcRowsUndone)
        *pcRowsUndone = asked.size();
    // The rows handed out are the consumer's to release.
    if (prgRowsUndone)
        for (HROW handle : asked)
            if (RowPtr row = RowOf(handle))
                Hold(row);
    return bad == 0 ? S_OK : bad < asked.size() ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

// Sorts the rows, asks the sinks, stores, settles each row and then announces the changes. If
// storing fails, the settling is skipped, so the rows are not marked as stored here.
HRESULT CJetRowset::Update(HCHAPTER, DBCOUNTITEM cRows, const HROW rghRows[], DBCOUNTITEM* pcRows, HROW** prgRows,
                           DBROWSTATUS** prgRowStatus)
{
    if (pcRows)
        *pcRows = 0;
    if (prgRows)
        *prgRows = nullptr;
    if (prgRowStatus)
        *prgRowStatus = nullptr;
    if (cRows && !rghRows)
        return E_INVALIDARG;
    std::vector<RowPtr> rows;
    std::vector<HROW> handles;
    std::vector<DBROWSTATUS> statuses;
    size_t bad = 0;
    // handles and statuses grow together, one entry for each handle asked for, so the same index
    // fits both. rows holds only those with something to store, so its indexes can differ.
    auto take = [&](HROW handle) {
        RowPtr row = RowOf(handle);
        handles.push_back(handle);
        if (!row || row->gone) {
            statuses.push_back(DBROWSTATUS_E_INVALID);
            ++bad;
            return;
        }
        statuses.push_back(DBROWSTATUS_S_OK);
        if (row->pending != Pending::None)
            rows.push_back(row);
    };
    if (cRows)
        for (DBCOUNTITEM i = 0; i < cRows; ++i)
            take(rghRows[i]);
    else
        for (auto& [handle, row] : handles_)
            if (row->pending != Pending::None)
                take(handle);
    std::vector<HROW> pending;
    for (const RowPtr& row : rows)
        pending.push_back(row->handle);
    size_t failed = 0;
    std::string why;
    bool stored = true;
    if (!rows.empty()) {
        if (!Tell(pending, DBREASON_ROW_UPDATE, kBefore, FALSE))
            return DB_E_CANCELED;
        stored = StoreRows(content_.connection->Db(), *content_.query, content_.columns, rows, failed, why);
        if (!stored) {
            Tell(pending, DBREASON_ROW_UPDATE, {DBEVENTPHASE_FAILEDTODO}, TRUE);
            // failed counts within rows, not within handles, so the row is matched by its handle.
            // With handles 11, 12 and 13, where 12 has nothing pending and failed is 1, the status
            // of 13 is marked.
            for (size_t i = 0; i < handles.size(); ++i)
                if (failed < rows.size() && handles[i] == rows[failed]->handle)
                    statuses[i] = DBROWSTATUS_E_INTEGRITYVIOLATION;
        }
    }
    if (!rows.empty() && stored) {
        std::vector<TableChange> changes;
        // The filter is dropped for the reread, so a row whose new values no longer match it still
        // comes back by its bookmark. Such a row stays in this rowset.
        TableQuery byId = *content_.query;
        byId.where.clear();
        byId.whereValues.clear();
        for (const RowPtr& row : rows) {
            if (row->pending == Pending::Deleted) {
                changes.push_back({TableChange::Kind::Delete, row->bookmark});
                row->gone = true;
                Drop(row);
            } else {
                changes.push_back(
                    {row->pending == Pending::Inserted ? TableChange::Kind::Insert : TableChange::Kind::Update,
                     row->bookmark});
                // The stored row, with what the database numbered or defaulted.
                std::vector<Row> reread;
                if (LoadRows(content_.connection->Db(), byId, content_.columns, reread, why, row->bookmark) &&
                    reread.size() == 1)
                    row->values = std::move(reread[0].values);
            }
            row->pending = Pending::None;
            row->original.clear();
            if (row->refs == 0)
                handles_.erase(row->handle);
        }
        Tell(pending, DBREASON_ROW_UPDATE, {DBEVENTPHASE_DIDEVENT}, TRUE);
        // Announced only after this rowset's own rows are settled, with the kind and bookmark of
        // each stored change.
        content_.connection->Announce(content_.query->table, changes, this);
    }
    if (prgRows && FAILED(HandOutArray(handles, prgRows)))
        return E_OUTOFMEMORY;
    if (prgRowStatus && FAILED(HandOutArray(statuses, prgRowStatus)))
        return E_OUTOFMEMORY;
    if (pcRows)
        *pcRows = handles.size();
    if (prgRows)
        for (HROW handle : handles)
            if (RowPtr row = RowOf(handle))
                Hold(row);
    // Reported last, so the arrays with the failing row's status have already been filled.
    if (!stored)
        return Report(DB_E_ERRORSOCCURRED, IID_IRowsetUpdate,
                      "Nothing was stored in \"" + content_.query->table + "\": " + why);
    return bad == 0 ? S_OK : bad < handles.size() ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

// Brings this rowset in line with what another one stored. A change carries just a kind and a
// bookmark, so the row is loaded afresh, and the outcome depends on whether it is listed here and
// whether it is found now. The sinks cannot veto, as the change is already in the database.
void CJetRowset::TableChanged(const std::string& table, const std::vector<TableChange>& changes)
{
    if (!content_.query || sqlite3_stricmp(table.c_str(), content_.query->table.c_str()) != 0)
        return;
    for (const TableChange& change : changes) {
        RowPtr row;
        for (const RowPtr& r : list_)
            if (r->bookmark == change.bookmark)
                row = r;
        std::vector<Row> stored;
        std::string why;
        // Loaded with this rowset's own filter, unlike the reread in Update. A row changed
        // elsewhere so that it now meets the filter is therefore added here though its kind is
        // Update, and one that no longer meets it is removed.
        bool present = change.kind != TableChange::Kind::Delete &&
            LoadRows(content_.connection->Db(), *content_.query, content_.columns, stored, why, change.bookmark) &&
            stored.size() == 1;
        if (!row && present) {
            RowPtr fresh = NewRow(std::move(stored[0]));
            std::vector<HROW> one{fresh->handle};
            Tell(one, DBREASON_ROW_INSERT, {DBEVENTPHASE_ABOUTTODO}, TRUE);
            list_.push_back(fresh);
            Tell(one, DBREASON_ROW_INSERT, {DBEVENTPHASE_DIDEVENT}, TRUE);
        } else if (row && present) {
            // Another's change does not overwrite one of ours still pending.
            if (row->pending != Pending::None)
                continue;
            std::vector<HROW> one{row->handle};
            Tell(one, DBREASON_ROW_UPDATE, {DBEVENTPHASE_ABOUTTODO}, TRUE);
            row->values = std::move(stored[0].values);
            Tell(one, DBREASON_ROW_UPDATE, {DBEVENTPHASE_DIDEVENT}, TRUE);
        } else if (row) {
            std::vector<HROW> one{row->handle};
            Tell(one, DBREASON_ROW_DELETE, {DBEVENTPHASE_ABOUTTODO}, TRUE);
            // Our own pending changes to the row are given up with it. A consumer still holding it
            // keeps a handle that answers DB_E_DELETEDROW.
            row->pending = Pending::None;
            row->gone = true;
            Drop(row);
            if (row->refs == 0)
                handles_.erase(row->handle);
            Tell(one, DBREASON_ROW_DELETE, {DBEVENTPHASE_DIDEVENT}, TRUE);
        }
    }
}

} // namespace jet
