// What the recordset's tests share: a private state tree with the facade's
// module and the shared test provider registered, a table of boards in the
// provider's store, a data-binding source over a rowset of it, and sinks
// that write down the recordset's events on both connection points.
#pragma once

#include <gtest/gtest.h>

#include <ado/ado.h>
#include <com/atl.h>
#include <oledb/oledb.h>
#include <vogtesting/oledb.h>
#include <vogtesting/provider.h>
#include <vogtesting/temp_roots.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ado::test {

// A data-binding source over one rowset: it hands out the rowset, and its
// row position object unless told not to; Replace tells its listeners.
class TestSource : public CComObjectRootEx<CComSingleThreadModel>, public DataSource {
public:
    BEGIN_COM_MAP(TestSource)
    COM_INTERFACE_ENTRY(DataSource)
    END_COM_MAP()

    HRESULT getDataMember(DataMember, REFIID riid, IUnknown** ppunk) override;
    HRESULT getDataMemberName(LONG, DataMember*) override { return E_NOTIMPL; }
    HRESULT getDataMemberCount(LONG* count) override
    {
        *count = 1;
        return S_OK;
    }
    HRESULT addDataSourceListener(DataSourceListener* listener) override;
    HRESULT removeDataSourceListener(DataSourceListener* listener) override;

    // A new rowset (none: nothing to hand out) for every listener.
    void Replace(IRowset* rowset);

    bool offerPosition = true;
    CComPtr<IRowset> rowset;
    CComPtr<IRowPosition> position;
    std::vector<DataSourceListener*> listeners;
};

// The events of the vtable connection point: each with the reason and
// the ids the recordset walks at that moment.
class EventsVt : public CComObjectRootEx<CComSingleThreadModel>, public RecordsetEventsVt {
public:
    BEGIN_COM_MAP(EventsVt)
    COM_INTERFACE_ENTRY(RecordsetEventsVt)
    END_COM_MAP()

    HRESULT WillChangeField(LONG, VARIANT, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT FieldChangeComplete(LONG, VARIANT, ADOError*, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT WillChangeRecord(EventReasonEnum, LONG, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT RecordChangeComplete(EventReasonEnum adReason, LONG cRecords, ADOError* pError, EventStatusEnum* adStatus,
                                 _ADORecordset* pRecordset) override;
    HRESULT WillChangeRecordset(EventReasonEnum, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT RecordsetChangeComplete(EventReasonEnum adReason, ADOError*, EventStatusEnum*, _ADORecordset*) override
    {
        heard.push_back("recordset " + std::to_string(adReason));
        return S_OK;
    }
    HRESULT WillMove(EventReasonEnum, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT MoveComplete(EventReasonEnum, ADOError*, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT EndOfRecordset(VARIANT_BOOL*, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT FetchProgress(LONG, LONG, EventStatusEnum*, _ADORecordset*) override { return S_OK; }
    HRESULT FetchComplete(ADOError*, EventStatusEnum*, _ADORecordset*) override { return S_OK; }

    // "record <reason>: <ids>" per change.
    std::vector<std::string> heard;
    std::function<void(_ADORecordset*)> onRecordChange;
};

// The events of the dispatch connection point: the DISPID and the reason.
class EventsDispatch : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
public:
    BEGIN_COM_MAP(EventsDispatch)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY_IID(DIID_RecordsetEvents, IDispatch)
    END_COM_MAP()

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

    std::vector<std::string> heard;
};

template <class T> CComPtr<CComObject<T>> Make()
{
    CComObject<T>* object = nullptr;
    CComObject<T>::CreateInstance(&object);
    return CComPtr<CComObject<T>>(object);
}

class RecordsetFixture : public ::testing::Test {
public:
    static std::string Text(_ADORecordset* recordset, const char* field);

protected:
    void SetUp() override;
    void TearDown() override;

    // A rowset of the boards table.
    CComPtr<IRowset> Boards();
    // A recordset bound to a source over a new rowset of the boards table.
    CComPtr<_ADORecordset> Open();
    CComPtr<_ADORecordset> NewRecordset();

    // The ids of the records from the first to EOF.
    static std::string Ids(_ADORecordset* recordset);
    // The ids from the current record on, the recordset left at EOF.
    static std::string IdsFromHere(_ADORecordset* recordset);
    static bool Bof(_ADORecordset* recordset);
    static bool Eof(_ADORecordset* recordset);
    static HRESULT SetFilter(_ADORecordset* recordset, const char16_t* filter);
    static HRESULT SetSort(_ADORecordset* recordset, const char16_t* sort);
    // The description of the thread's error info ("" for none).
    static std::string ErrorText();
    void Advise(_ADORecordset* recordset, IUnknown* sink, REFIID iid);

    vogtesting::provider::Store& Store() { return vogtesting::provider::Store::Instance(); }
    // The store's bookmark (and the rowset's row handle) of the board with an id.
    LONG BookmarkOf(LONG id) const { return bookmarks_.at(id); }

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::OleDbScope> com_;
    CComPtr<IDBInitialize> dataSource_;
    CComPtr<IOpenRowset> session_;
    CComPtr<CComObject<TestSource>> source_;
    std::map<LONG, LONG> bookmarks_;

private:
    struct Advice {
        CComPtr<IUnknown> container;
        IID iid;
        DWORD cookie;
    };
    std::vector<Advice> advised_;
};

} // namespace ado::test
