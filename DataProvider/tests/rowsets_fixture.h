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

#include <functional>
#include <string>
#include <vector>

namespace vogprovider::test {

class ConsumerFixture : public HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // The data source initialised with the log-on given ("User ID=...")
    // and its session.
    void Connect(const std::string& logon);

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
    // The framework's parameter bindings: input texts by reference with
    // status, one TextParam each, for the parameters of ordinals.
    static std::vector<DBBINDING> TextParamBindings(const std::vector<DBORDINAL>& ordinals);

    void RemoveAccount(const std::string& id);

    CComPtr<IDBInitialize> source;
    CComPtr<IOpenRowset> session;
    // The accounts table is permanent: the log-on holds it besides its rowsets.
    bool accountsPermanent = true;
};

// What a text binding of TextAccessor reads for one column.
struct TextCell {
    DBSTATUS status;
    DBLENGTH length;
    char text[64];
};

// What one binding of TextParamBindings reads.
struct TextParam {
    DBSTATUS status;
    const char* text;
};

// A sink that writes down each notification and may act inside it.
class RecordingSink : public CComObjectRootEx<CComMultiThreadModel>, public IRowsetNotify {
public:
    BEGIN_COM_MAP(RecordingSink)
    COM_INTERFACE_ENTRY(IRowsetNotify)
    END_COM_MAP()

    HRESULT OnFieldChange(IRowset*, HROW, DBORDINAL, DBORDINAL[], DBREASON, DBEVENTPHASE, BOOL) override
    {
        return S_OK;
    }
    HRESULT OnRowChange(IRowset* rowset, DBCOUNTITEM cRows, const HROW rows[], DBREASON reason, DBEVENTPHASE phase,
                        BOOL cantDeny) override
    {
        events.push_back(std::to_string(reason) + "/" + std::to_string(phase) + (cantDeny ? "" : " deniable"));
        if (cRows == 1 && onRow)
            onRow(rowset, rows[0], reason, phase);
        return S_OK;
    }
    HRESULT OnRowsetChange(IRowset*, DBREASON reason, DBEVENTPHASE phase, BOOL) override
    {
        events.push_back("rowset " + std::to_string(reason) + "/" + std::to_string(phase));
        if (onRowset)
            onRowset(reason, phase);
        return S_OK;
    }
    std::vector<std::string> events;
    std::function<void(IRowset*, HROW, DBREASON, DBEVENTPHASE)> onRow;
    std::function<void(DBREASON, DBEVENTPHASE)> onRowset;
};

} // namespace vogprovider::test
