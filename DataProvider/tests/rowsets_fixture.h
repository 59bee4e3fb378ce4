// A consumer of the provider as the grids and the controls are: the data
// source opened by its name through the data initialisation service and
// initialised against the test host, one session, and helpers that open
// tables, bind columns by name and read rows the way they do.
#pragma once

#include "host_fixture.h"

#include <com/atl.h>
#include <com/stream.h>
#include <oledb/components.h>
#include <oledb/helpers.h>
#include <oledb/oledb.h>

#include <string>
#include <vector>

namespace vogprovider::test {

class ConsumerFixture : public HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The rowset of a table opened by name with the six properties the
    // data-bound controls require.
    CComPtr<IRowset> Open(const char* table, HRESULT expected = S_OK);
    // The 1-based ordinal of a column of rowset (or view or command).
    static DBORDINAL Ordinal(IUnknown* object, const char* column);
    // An accessor reading the columns as texts (at most 63 bytes each),
    // with status words, on object.
    static HACCESSOR TextAccessor(IUnknown* object, const std::vector<DBORDINAL>& ordinals);
    // The rows' texts of the given columns (joined by '|'), in rowset order.
    static std::vector<std::string> Rows(IRowset* rowset, const std::vector<DBORDINAL>& ordinals,
                                         HCHAPTER chapter = DB_NULL_HCHAPTER);
    static std::string RowText(IRowset* rowset, HACCESSOR accessor, HROW row, size_t columns);

    void RemoveAccount(const std::string& id);

    CComPtr<IDBInitialize> source;
    CComPtr<IOpenRowset> session;
};

// What a text binding of TextAccessor reads for one column.
struct TextCell {
    DBSTATUS status;
    DBLENGTH length;
    char text[64];
};

} // namespace vogprovider::test
