// The error object of the data access layer and the texts of its records.
//
// An error object (CreateErrorObject, or CLSID_EXTENDEDERRORINFO) holds
// records; the newest record is record 0. Its IErrorInfo answers for record
// 0. A record's text comes from its lookup identifier: IDENTIFIER_SDK_ERROR
// gives the standard description of its result code; kTextLookupId gives
// the text carried in the record's parameters (AddTextRecord); any other
// identifier is looked up through the IErrorLookup of the record's class,
// with the standard description when that fails.
#pragma once

#include <oledb/oledb_export.h>
#include <oledb/services.h>

#include <string>

namespace oledb {

// Records whose parameters carry their own description (first) and source
// (second), as BSTRs.
constexpr DWORD kTextLookupId = 0x20000000;

// The standard English description of a result code; empty when it has none.
OLEDB_API std::string StandardErrorText(HRESULT hr);

// Adds a record with its texts (in the active code page).
OLEDB_API HRESULT AddTextRecord(IErrorRecords* records, HRESULT hr, REFIID iid, const std::string& source,
                                const std::string& description);

// Makes a new error object with one text record the thread's error object,
// and returns hr (for `return oledb::ReportErrorRecord(...)`). A succeeding
// hr is returned untouched and sets nothing.
OLEDB_API HRESULT ReportErrorRecord(HRESULT hr, REFIID iid, const std::string& source, const std::string& description);

// The best text for a failed call, gathered as the consumers' error check
// does: the thread's error object (which it takes), else the error
// service's description of hr, else the system's message for hr.
struct ErrorText {
    bool found = false; // some source had a text (it may be empty)
    std::string description;
    std::string helpFile;
    DWORD helpContext = 0;
};
OLEDB_API ErrorText DescribeError(HRESULT hr);

} // namespace oledb
