/*
 * Keeps a rowset's or command's accessors in a map from handle to a reference-counted record of
 * flags, bindings and row size. Create checks the flags and then each binding through the caller's
 * check before anything is stored, so a handle stands only for a set of bindings that passed.
 * AddRef and Release move the count, and the record goes when it reaches zero. GetBindings and
 * Find look a record up by the same handle.
 */
#include <oledb/accessors.h>

#include <oledb/errors.h>

#include <com/memory.h>

#include <cstring>

namespace oledb {

HRESULT AccessorTable::Create(DBACCESSORFLAGS kind, const Check& check, DBACCESSORFLAGS flags, DBCOUNTITEM cBindings,
                              const DBBINDING rgBindings[], DBLENGTH cbRowSize, HACCESSOR* phAccessor,
                              DBBINDSTATUS rgStatus[])
{
    if (!phAccessor)
        return E_INVALIDARG;
    *phAccessor = DB_NULL_HACCESSOR;
    if (flags & DBACCESSOR_PASSBYREF)
        return DB_E_BYREFACCESSORNOTSUPPORTED;
    // The consumer must ask for the kind this table's caller supports, and DBACCESSOR_OPTIMIZED is
    // the one flag that may accompany it.
    if (!(flags & kind) || (flags & ~(kind | DBACCESSOR_OPTIMIZED)))
        return DB_E_BADACCESSORFLAGS;
    if (cBindings == 0 && kind == DBACCESSOR_ROWDATA)
        return DB_E_NULLACCESSORNOTSUPPORTED;
    if (cBindings && !rgBindings)
        return E_INVALIDARG;
    bool bad = false;
    // The loop goes on after a bad binding so that rgStatus reports on each one.
    for (DBCOUNTITEM i = 0; i < cBindings; ++i) {
        DBBINDSTATUS status = check(rgBindings[i]);
        if (rgStatus)
            rgStatus[i] = status;
        bad = bad || status != DBBINDSTATUS_OK;
    }
    if (bad)
        return DB_E_ERRORSOCCURRED;
    AccessorRecord a;
    a.flags = flags;
    a.bindings.assign(rgBindings, rgBindings + cBindings);
    a.rowSize = cbRowSize;
    // The copied bindings outlive this call, while the consumer's pointers in them need not.
    for (DBBINDING& b : a.bindings) {
        b.pObject = nullptr;
        b.pBindExt = nullptr;
        b.pTypeInfo = nullptr;
    }
    HACCESSOR handle = next_++;
    accessors_.emplace(handle, std::move(a));
    *phAccessor = handle;
    return S_OK;
}

HRESULT AccessorTable::AddRef(HACCESSOR handle, DBREFCOUNT* pcRefCount)
{
    auto it = accessors_.find(handle);
    if (it == accessors_.end())
        return DB_E_BADACCESSORHANDLE;
    ++it->second.refs;
    if (pcRefCount)
        *pcRefCount = it->second.refs;
    return S_OK;
}

HRESULT AccessorTable::Release(HACCESSOR handle, DBREFCOUNT* pcRefCount)
{
    auto it = accessors_.find(handle);
    if (it == accessors_.end())
        return DB_E_BADACCESSORHANDLE;
    // The count is read out first because erase destroys the record that holds it.
    DBREFCOUNT left = --it->second.refs;
    if (left == 0)
        accessors_.erase(it);
    if (pcRefCount)
        *pcRefCount = left;
    return S_OK;
}

// The array is a copy in task memory that the caller frees; an accessor without bindings gives a
// null array and a count of 0.
HRESULT AccessorTable::GetBindings(HACCESSOR handle, DBACCESSORFLAGS* flags, DBCOUNTITEM* count,
                                   DBBINDING** bindings) const
{
    if (!flags || !count || !bindings)
        return E_INVALIDARG;
    *count = 0;
    *bindings = nullptr;
    const AccessorRecord* a = Find(handle);
    if (!a)
        return DB_E_BADACCESSORHANDLE;
    *flags = a->flags;
    if (a->bindings.empty())
        return S_OK;
    *bindings = static_cast<DBBINDING*>(CoTaskMemAlloc(a->bindings.size() * sizeof(DBBINDING)));
    if (!*bindings)
        return E_OUTOFMEMORY;
    std::memcpy(*bindings, a->bindings.data(), a->bindings.size() * sizeof(DBBINDING));
    *count = a->bindings.size();
    return S_OK;
}

// The pointer stays valid until the last reference to the accessor is released.
const AccessorRecord* AccessorTable::Find(HACCESSOR handle) const
{
    auto it = accessors_.find(handle);
    return it == accessors_.end() ? nullptr : &it->second;
}

} // namespace oledb
