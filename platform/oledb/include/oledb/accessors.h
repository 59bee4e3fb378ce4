// The accessors of a provider's rowset, command or view: handles with their
// reference counts, made after each binding passed the owner's check, and
// the bindings handed back. A binding's extra structures (pObject,
// pBindExt, pTypeInfo) are the consumer's and are not kept.
#pragma once

#include <oledb/oledb_export.h>
#include <oledb/types.h>

#include <functional>
#include <map>
#include <vector>

namespace oledb {

struct AccessorRecord {
    DBACCESSORFLAGS flags = 0;
    std::vector<DBBINDING> bindings;
    DBLENGTH rowSize = 0;
    DBREFCOUNT refs = 1;
};

class OLEDB_API AccessorTable {
public:
    using Check = std::function<DBBINDSTATUS(const DBBINDING&)>;

    // IAccessor::CreateAccessor for an owner that takes accessors of one
    // kind (DBACCESSOR_ROWDATA or DBACCESSOR_PARAMETERDATA); a null row
    // accessor is refused, by-reference accessors are not offered.
    HRESULT Create(DBACCESSORFLAGS kind, const Check& check, DBACCESSORFLAGS flags, DBCOUNTITEM cBindings,
                   const DBBINDING rgBindings[], DBLENGTH cbRowSize, HACCESSOR* phAccessor, DBBINDSTATUS rgStatus[]);
    HRESULT AddRef(HACCESSOR handle, DBREFCOUNT* pcRefCount);
    HRESULT Release(HACCESSOR handle, DBREFCOUNT* pcRefCount);
    // IAccessor::GetBindings: the bindings in task memory.
    HRESULT GetBindings(HACCESSOR handle, DBACCESSORFLAGS* flags, DBCOUNTITEM* count, DBBINDING** bindings) const;
    // Null when the handle is not one of this table's.
    const AccessorRecord* Find(HACCESSOR handle) const;

private:
    std::map<HACCESSOR, AccessorRecord> accessors_;
    HACCESSOR next_ = 1;
};

} // namespace oledb
