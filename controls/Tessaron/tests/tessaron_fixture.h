// What the control's tests share: a private state tree with the transport
// object, the data provider and the control registered in it, the test host
// on loopback serving the demo exchange, the log-on text that reaches it,
// and sinks that write down the control's events, property notifications,
// listener calls and row position changes.
#pragma once

#include <gtest/gtest.h>

#include <activex/ole.h>
#include <com/atl.h>
#include <oledb/oledb.h>
#include <tessaron/tessaron.h>
#include <testhost/host.h>
#include <testhost/protocol_host.h>
#include <vogtesting/oledb.h>
#include <vogtesting/temp_roots.h>
#include <vogtesting/wait.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaron::test {

inline constexpr const char* kDesignTimeKeyPath = "Software\\Marrowfield\\Tessaron\\Design-time Connection String";

class EventSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
public:
    BEGIN_COM_MAP(EventSink)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY_IID(DIID__ITessaronEvents, IDispatch)
    END_COM_MAP()

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override
    {
        if (flags == DISPATCH_METHOD && lcid == 1024 && (!params || params->cArgs == 0))
            events.push_back(dispid);
        if (onEvent)
            onEvent(dispid);
        return S_OK;
    }
    int Count(DISPID dispid) const { return static_cast<int>(std::count(events.begin(), events.end(), dispid)); }

    std::vector<DISPID> events;
    std::function<void(DISPID)> onEvent;
};

class PropertySink : public CComObjectRootEx<CComSingleThreadModel>, public IPropertyNotifySink {
public:
    BEGIN_COM_MAP(PropertySink)
    COM_INTERFACE_ENTRY(IPropertyNotifySink)
    END_COM_MAP()
    HRESULT OnChanged(DISPID dispid) override
    {
        changed.push_back(dispid);
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override
    {
        ++requests;
        return S_OK;
    }
    std::vector<DISPID> changed;
    int requests = 0;
};

// A consumer bound to a control: told of a new member, it may bind again.
class Listener : public CComObjectRootEx<CComSingleThreadModel>, public DataSourceListener {
public:
    BEGIN_COM_MAP(Listener)
    COM_INTERFACE_ENTRY(DataSourceListener)
    END_COM_MAP()
    HRESULT dataMemberChanged(DataMember name) override
    {
        calls.push_back(name ? "changed named" : "changed");
        if (onChanged)
            onChanged();
        return S_OK;
    }
    HRESULT dataMemberAdded(DataMember) override { return S_OK; }
    HRESULT dataMemberRemoved(DataMember) override { return S_OK; }
    std::vector<std::string> calls;
    std::function<void()> onChanged;
};

// A consumer of a row position object: each reason and phase it hears.
class PositionConsumer : public CComObjectRootEx<CComSingleThreadModel>, public IRowPositionChange {
public:
    BEGIN_COM_MAP(PositionConsumer)
    COM_INTERFACE_ENTRY(IRowPositionChange)
    END_COM_MAP()
    HRESULT OnRowPositionChange(DBREASON reason, DBEVENTPHASE phase, BOOL) override
    {
        heard.push_back({reason, phase});
        return S_OK;
    }
    std::vector<std::pair<DBREASON, DBEVENTPHASE>> heard;
};

// A sink made and held for a test.
template <class T> class Held {
public:
    Held()
    {
        CComObject<T>* object = nullptr;
        CComObject<T>::CreateInstance(&object);
        object_ = object;
        hold_ = object->GetUnknown();
    }
    T* operator->() const { return object_; }
    T* get() const { return object_; }
    IUnknown* Unknown() const { return hold_; }

private:
    T* object_ = nullptr;
    CComPtr<IUnknown> hold_;
};

// A client site that answers the ambient UserMode as a design-mode container does.
class DesignSite : public CComObjectRootEx<CComSingleThreadModel>, public IOleClientSite, public IDispatch {
public:
    BEGIN_COM_MAP(DesignSite)
    COM_INTERFACE_ENTRY(IOleClientSite)
    COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()
    HRESULT SaveObject() override { return S_OK; }
    HRESULT GetContainer(IOleContainer**) override { return E_NOINTERFACE; }
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (dispid != DISPID_AMBIENT_USERMODE || !result)
            return DISP_E_MEMBERNOTFOUND;
        V_VT(result) = VT_BOOL;
        V_BOOL(result) = userMode ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    bool userMode = false;
};

class TessaronFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new instance of the control by class id.
    CComPtr<ITessaron> NewControl();
    // The log-on text of a demo user (the password property carries the
    // user's digest, as the provider takes it without its dialog).
    std::string ConnectionText(const std::string& user = "TRADER1") const;
    // A connected instance on a table.
    CComPtr<ITessaron> Connected(const char* table);
    // Events and property notifications of a control, advised for the test.
    void Watch(ITessaron* control, EventSink* events, PropertySink* properties = nullptr);

    // The texts of a column of every row of the control's rowset, in order.
    static std::vector<std::string> Column(ITessaron* control, const char* column);
    // The same of any rowset, from its next row on.
    static std::vector<std::string> RowsetColumn(IRowset* rowset, const char* column);
    // A value under HKEY_CLASSES_ROOT ("<missing>" key, "<no value>").
    static std::string ClassesValue(const std::string& key, const char* value = nullptr);
    // The design-time connection string stored under the machine's root ("<none>").
    static std::string StoredDesignTimeString();
    static std::string Value(ITessaron* control, const char* field, HRESULT expected = S_OK);
    static bool Find(ITessaron* control, const char* field, const char* value, bool next, HRESULT expected = S_OK);
    // Puts one row of the demo data's form ("VogUserRep userId=... ...").
    void PutRow(const std::string& line);

    static bool PumpUntil(const std::function<bool()>& done) { return vogtesting::PumpUntil(done); }

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::OleDbScope> com_;
    std::string config_;
    testhost::HostProtocol protocol_;
    std::unique_ptr<testhost::Host> host_;

private:
    struct Advice {
        CComPtr<IUnknown> point;
        IID iid;
        DWORD cookie;
    };
    std::vector<Advice> advised_;
};

} // namespace tessaron::test
