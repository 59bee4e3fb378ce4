// The accessors of a rowset or a command: binding checks against the
// columns, the handles with their reference counts, and moving values
// between rows and the consumer's buffers.
#pragma once

#include "columns.h"

#include <oledb/oledb.h>

#include <map>
#include <vector>

namespace jet {

struct Accessor {
    DBACCESSORFLAGS flags = 0;
    std::vector<DBBINDING> bindings;
    DBLENGTH rowSize = 0;
    DBREFCOUNT refs = 1;
};

class AccessorTable {
public:
    // columns: null for a parameter accessor's owner (any ordinal from 1 up
    // to parameters is valid).
    HRESULT Create(const std::vector<ResultColumn>* columns, DBORDINAL parameters, DBACCESSORFLAGS flags,
                   DBCOUNTITEM cBindings, const DBBINDING rgBindings[], DBLENGTH cbRowSize, HACCESSOR* phAccessor,
                   DBBINDSTATUS rgStatus[]);
    HRESULT AddRef(HACCESSOR handle, DBREFCOUNT* pcRefCount);
    HRESULT Release(HACCESSOR handle, DBREFCOUNT* pcRefCount);
    HRESULT GetBindings(HACCESSOR handle, DBACCESSORFLAGS* flags, DBCOUNTITEM* count, DBBINDING** bindings);
    const Accessor* Find(HACCESSOR handle) const;

private:
    std::map<HACCESSOR, Accessor> accessors_;
    HACCESSOR next_ = 1;
};

// Writes a row's values (and its bookmark, ordinal 0) into the consumer's
// buffer; S_OK, DB_S_ERRORSOCCURRED or DB_E_ERRORSOCCURRED by the statuses.
HRESULT WriteRow(IDataConvert* convert, const Accessor& accessor, const std::vector<ResultColumn>& columns,
                 const Row& row, const std::vector<CComVariant>& values, BYTE* data);

// Reads the consumer's value of one binding as a value of the column: set
// is false for DBSTATUS_S_IGNORE (and for a default status), value VT_NULL
// for DBSTATUS_S_ISNULL; a column of VT_VARIANT takes the value in the
// type it comes in. A long text given as a stream is read whole and the
// stream released. On failure the binding's status is set.
HRESULT ReadBinding(IDataConvert* convert, const DBBINDING& binding, BYTE* data, const ResultColumn& column, bool& set,
                    CComVariant& value);

} // namespace jet
