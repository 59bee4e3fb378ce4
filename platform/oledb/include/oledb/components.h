// The service components of this layer, made directly or through the class
// registry.
//
// RegisterServiceComponents makes CoCreateInstance answer the components'
// class ids in this process (CLSID_OLEDB_CONVERSIONLIBRARY,
// CLSID_EXTENDEDERRORINFO, CLSID_MSDAINITIALIZE, CLSID_DataLinks,
// CLSID_OLEDB_ROWPOSITIONLIBRARY), as the system's own registration would;
// calling it again does nothing. The service module (vogoledbsvc) hands out
// the same class objects to a process that finds the components in the
// class registry, where registering the module puts them, as the system's
// setup does; its consumers call nothing of ours.
#pragma once

#include <oledb/oledb_export.h>
#include <oledb/services.h>

#include <functional>
#include <string>

namespace oledb {

OLEDB_API HRESULT RegisterServiceComponents();
// The service module's class objects and its registry entries, each class
// registered as served by modulePath (or removed).
OLEDB_API HRESULT GetServiceClassObject(REFCLSID clsid, REFIID iid, void** out);
OLEDB_API HRESULT UpdateServiceRegistry(const std::string& modulePath, bool doRegister);

OLEDB_API HRESULT CreateDataConvert(IDataConvert** out);
// An empty error object: IErrorRecords to collect records, IErrorInfo for
// the first record's text.
OLEDB_API HRESULT CreateErrorObject(IErrorRecords** out);
OLEDB_API HRESULT CreateDataInitialize(IDataInitialize** out);
OLEDB_API HRESULT CreateRowPosition(IRowPosition** out);
// The data-link prompt: IDBPromptInitialize::PromptDataSource asks the
// prompt installed here for an initialisation string (the user interface
// layer installs its dialog, tests a script) and opens the data source it
// names, not initialised. Without a prompt, or when it returns false (the
// user cancelled), PromptDataSource answers S_FALSE and makes nothing. The
// object answers IDataInitialize as well.
using DataLinkPrompt = std::function<bool(HWND parent, DBPROMPTOPTIONS options, std::string& initString)>;
OLEDB_API void SetDataLinkPrompt(DataLinkPrompt prompt);
OLEDB_API HRESULT CreateDataLinks(IDBPromptInitialize** out);

} // namespace oledb
