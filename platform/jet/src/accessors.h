// The bindings of a rowset's or a command's accessors: checks against the
// columns, and moving values between rows and the consumer's buffers.
#pragma once

#include "columns.h"

#include <oledb/accessors.h>
#include <oledb/oledb.h>

#include <vector>

namespace jet {

using Accessor = oledb::AccessorRecord;

// Whether a binding fits the columns (a row accessor's owner) or, with no
// columns, one of parameters 1 to parameters.
DBBINDSTATUS CheckBinding(const DBBINDING& b, const std::vector<ResultColumn>* columns, DBORDINAL parameters);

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
