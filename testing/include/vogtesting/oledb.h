// COM for a scope with the data access service components registered as
// well (conversion, error records, data initialisation, row position), as
// the operating system would have them.
#pragma once

#include <vogtesting/com.h>

#include <com/atl.h>
#include <oledb/interfaces.h>

#include <functional>
#include <string>
#include <vector>

namespace vogtesting {

class OleDbScope : public ComScope {
public:
    explicit OleDbScope(const std::vector<std::string>& modules = {});
};

// Creates the local database file at path as the local database's consumers
// do (the provider's module registered) and answers its session; null, with
// the failure reported to the running test, when it cannot.
CComPtr<IOpenRowset> CreateLocalDatabase(const std::string& path);
// Runs one SQL text on a session; the command's result.
HRESULT ExecuteSql(IUnknown* session, const std::string& sql);

// The data source an initialisation string names ("Provider=..."), opened
// through the data initialisation service and initialised, and a session
// of it; null, with the failure reported to the running test, when either
// cannot be had.
CComPtr<IOpenRowset> OpenSession(const std::string& initString, CComPtr<IDBInitialize>& source);
// A table of the session opened by name, with each rowset property given
// required; null, the result reported to the running test, unless the
// open answers expected.
CComPtr<IRowset> OpenTable(IOpenRowset* session, const std::string& table, const std::vector<DBPROPID>& required = {},
                           HRESULT expected = S_OK);
// The texts of one column (NULL as empty) of every row from the rowset's
// next position on, each row let go once read.
std::vector<std::string> ColumnTexts(IRowset* rowset, const char* column);
// Hands each row from the rowset's next position on to each, one at a time,
// and lets it go after; stops at the end or at a failed fetch.
void ForEachRow(IRowset* rowset, const std::function<void(HROW row)>& each);

} // namespace vogtesting
