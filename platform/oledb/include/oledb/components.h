// The service components of this layer, made directly or through the class
// registry.
//
// RegisterServiceComponents makes CoCreateInstance answer the components'
// class ids in this process (CLSID_OLEDB_CONVERSIONLIBRARY,
// CLSID_EXTENDEDERRORINFO, CLSID_MSDAINITIALIZE,
// CLSID_OLEDB_ROWPOSITIONLIBRARY), as the system's own registration would;
// calling it again does nothing.
#pragma once

#include <oledb/oledb_export.h>
#include <oledb/services.h>

namespace oledb {

OLEDB_API HRESULT RegisterServiceComponents();

OLEDB_API HRESULT CreateDataConvert(IDataConvert** out);
// An empty error object: IErrorRecords to collect records, IErrorInfo for
// the first record's text.
OLEDB_API HRESULT CreateErrorObject(IErrorRecords** out);
OLEDB_API HRESULT CreateDataInitialize(IDataInitialize** out);
OLEDB_API HRESULT CreateRowPosition(IRowPosition** out);

} // namespace oledb
