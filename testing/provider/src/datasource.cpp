// The test provider's data source and session.
#include "internal.h"

#include <oledb/helpers.h>

#include <com/atl/connection.h>
#include <com/memory.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace vogtesting::provider::detail {

namespace {

// A provider-specific property, set through its description.
constexpr DBPROPID kRegionProperty = 0x1000;

// One table serves four jobs: it decides which ids GetProperties knows, gives SetProperties the
// type of each value, and supplies GetPropertyInfo with types and descriptions. A property added
// here is picked up by all of them.
const InitPropertyInfo kInitProperties[] = {
    {DBPROP_INIT_DATASOURCE, VT_BSTR, u"Data Source"},
    {DBPROP_AUTH_USERID, VT_BSTR, u"User ID"},
    {DBPROP_AUTH_PASSWORD, VT_BSTR, u"Password"},
    {DBPROP_AUTH_PERSIST_SENSITIVE_AUTHINFO, VT_BOOL, u"Persist Security Info"},
    {DBPROP_INIT_PROMPT, VT_I2, u"Prompt"},
    {DBPROP_INIT_LOCATION, VT_BSTR, u"Location"},
    {DBPROP_INIT_PROVIDERSTRING, VT_BSTR, u"Extended Properties"},
    {DBPROP_INIT_MODE, VT_I4, u"Mode"},
    {DBPROP_INIT_TIMEOUT, VT_I4, u"Connect Timeout"},
    {DBPROP_INIT_LCID, VT_I4, u"Locale Identifier"},
    {DBPROP_INIT_HWND, VT_I4, u"Window Handle"},
    {kRegionProperty, VT_BSTR, u"Test Region"},
};

// The pointer leads into the static table, so it stays valid and is never freed. Null means the id
// is no initialization property of this provider.
const InitPropertyInfo* FindInit(DBPROPID id)
{
    for (const InitPropertyInfo& p : kInitProperties)
        if (p.id == id)
            return &p;
    return nullptr;
}

const DBPROPID kViewProperties[] = {DBPROP_IViewRowset, DBPROP_IViewFilter, DBPROP_IViewSort, DBPROP_IViewChapter};

// Property sets built up and handed out in task memory.
class SetBuilder {
public:
    // A null value marks the property as not supported and counts it in missing_, which later
    // decides the result of HandOut. With a value, the zeroed DBPROP already carries the status
    // for success, and the VARIANT is deep-copied, so the caller keeps its own.
    void Add(const GUID& set, DBPROPID id, const VARIANT* value)
    {
        auto& props = sets_[set];
        DBPROP prop{};
        prop.dwPropertyID = id;
        VariantInit(&prop.vValue);
        if (value) {
            VariantCopy(&prop.vValue, value);
        } else {
            prop.dwStatus = DBPROPSTATUS_NOTSUPPORTED;
            ++missing_;
        }
        props.push_back(prop);
        ++total_;
    }
    // Gives the caller one task-memory array of sets, each with its own task-memory array of
    // properties. The arrays are filled even when the result is DB_E_ERRORSOCCURRED because every
    // property was missing, so that the caller can read each status; only an empty builder leaves
    // the output null.
    HRESULT HandOut(ULONG* count, DBPROPSET** out)
    {
        *count = 0;
        *out = nullptr;
        if (sets_.empty())
            return DB_E_ERRORSOCCURRED;
        *out = static_cast<DBPROPSET*>(CoTaskMemAlloc(sets_.size() * sizeof(DBPROPSET)));
        ULONG s = 0;
        for (auto& [guid, props] : sets_) {
            auto* array = static_cast<DBPROP*>(CoTaskMemAlloc(props.size() * sizeof(DBPROP)));
            // The bytes are moved, not copied in depth: a DBPROP has no destructor, so clearing
            // the vectors below frees only their storage, and the strings inside the VARIANTs now
            // belong to the caller.
            std::memcpy(array, props.data(), props.size() * sizeof(DBPROP));
            (*out)[s++] = DBPROPSET{array, static_cast<ULONG>(props.size()), guid};
        }
        *count = s;
        sets_.clear();
        // With three properties asked, none missing gives S_OK, one missing gives
        // DB_S_ERRORSOCCURRED (1 < 3), and three missing gives DB_E_ERRORSOCCURRED.
        return missing_ == 0 ? S_OK : missing_ < total_ ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
    }

private:
    // GUID has no ordering of its own, so its bytes are compared. Sets therefore come out in byte
    // order, not in the order asked, and two requests for the same set are merged into one.
    struct Less {
        bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof a) < 0; }
    };
    std::map<GUID, std::vector<DBPROP>, Less> sets_;
    size_t missing_ = 0, total_ = 0;
};

// The data source moves between uninitialized and initialized. Properties can be set and read in
// either state, while sessions can be created only in the second. Each session counts itself in
// and out through SessionOpened and SessionClosed, and an open one blocks Uninitialize.
class CTestDataSource : public CComObjectRootEx<CComSingleThreadModel>,
                        public IDBInitialize,
                        public IDBProperties,
                        public IDBCreateSession,
                        public IPersist,
                        public IConnectionPointContainerImpl<CTestDataSource>,
                        public IConnectionPointImpl<CTestDataSource, &IID_IDBAsynchNotify> {
public:
    BEGIN_COM_MAP(CTestDataSource)
    COM_INTERFACE_ENTRY(IDBInitialize)
    COM_INTERFACE_ENTRY(IDBProperties)
    COM_INTERFACE_ENTRY(IDBCreateSession)
    COM_INTERFACE_ENTRY(IPersist)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CTestDataSource)
    CONNECTION_POINT_ENTRY(IID_IDBAsynchNotify)
    END_CONNECTION_POINT_MAP()

    void SessionOpened() { ++sessions_; }
    void SessionClosed() { --sessions_; }

    HRESULT Initialize() override
    {
        if (initialized_)
            return DB_E_ALREADYINITIALIZED;
        // A configured failure is returned before any progress is sent and leaves initialized_
        // false, so Initialize can be tried again once the options change.
        const Capabilities& options = Store::Instance().Options();
        if (FAILED(options.initializeFailure))
            return Report(options.initializeFailure, IID_IDBInitialize, options.initializeFailureText);
        // One status text per table, as the trading host's tables load.
        std::vector<TablePtr> tables = AllTables();
        // Progress counts from 1 to the number of tables: with three tables the sinks see 1 of 3,
        // 2 of 3 and 3 of 3. What OnProgress returns is ignored, so a sink cannot stop the
        // initialization.
        for (size_t i = 0; i < tables.size(); ++i) {
            CComBSTR text(std::string_view{"Downloading: " + tables[i]->name});
            ForEachSink<IDBAsynchNotify>([&](IDBAsynchNotify* sink) {
                sink->OnProgress(DB_NULL_HCHAPTER, DBASYNCHOP_OPEN, i + 1, tables.size(), DBASYNCHPHASE_INITIALIZATION,
                                 text.m_str);
            });
        }
        // Set only after the sinks have been called, so a sink that calls CreateSession from
        // within OnProgress still gets E_UNEXPECTED.
        initialized_ = true;
        return S_OK;
    }

    HRESULT Uninitialize() override
    {
        // A live session holds a reference to this object and may still use it, so the state must
        // not change beneath it. Without sessions the call succeeds even if Initialize was never
        // called.
        if (sessions_ > 0)
            return DB_E_OBJECTOPEN;
        initialized_ = false;
        // The password alone is dropped; the other properties survive, so a consumer that
        // initializes again finds them still set but has to supply the password anew.
        values_.erase(DBPROP_AUTH_PASSWORD);
        return S_OK;
    }

    // Sorts each request by property set and lets one helper per set add the properties to the
    // builder, which works out the overall result. An empty id list asks for the whole set, and no
    // sets at all asks for the initialization properties that were set plus the connection status.
    HRESULT GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                          DBPROPSET** prgPropertySets) override
    {
        if (!pcPropertySets || !prgPropertySets || (cPropertyIDSets && !rgPropertyIDSets))
            return E_INVALIDARG;
        SetBuilder builder;
        bool views = Store::Instance().Options().views;
        CComVariant yes(true), status(initialized_ ? DBPROPVAL_CS_INITIALIZED : DBPROPVAL_CS_UNINITIALIZED);
        auto addInit = [&](DBPROPID id) {
            auto it = values_.find(id);
            CComVariant empty;
            // Three cases: an id outside the table is not supported, a known id with a stored
            // value returns it, and a known id never set returns VT_EMPTY with a success status.
            // An unset property is thus no error.
            builder.Add(DBPROPSET_DBINIT, id, !FindInit(id) ? nullptr : it != values_.end() ? &it->second : &empty);
        };
        auto addView = [&](DBPROPID id) {
            bool known =
                std::find(std::begin(kViewProperties), std::end(kViewProperties), id) != std::end(kViewProperties);
            // With views switched off in the options, even the known view properties are reported
            // as not supported; that is how a consumer learns that the provider has no views.
            builder.Add(DBPROPSET_VIEW, id, known && views ? &yes : nullptr);
        };
        auto addInfo = [&](DBPROPID id) {
            builder.Add(DBPROPSET_DATASOURCEINFO, id, id == DBPROP_CONNECTIONSTATUS ? &status : nullptr);
        };
        for (ULONG s = 0; s < cPropertyIDSets; ++s) {
            const DBPROPIDSET& set = rgPropertyIDSets[s];
            std::vector<DBPROPID> ids(set.rgPropertyIDs, set.rgPropertyIDs + set.cPropertyIDs);
            if (set.guidPropertySet == DBPROPSET_DBINIT) {
                // Only properties that have a value are listed for an empty request, whereas
                // asking for a known but unset id by name does return an entry.
                if (ids.empty())
                    for (const auto& [id, value] : values_)
                        ids.push_back(id);
                for (DBPROPID id : ids)
                    addInit(id);
            } else if (set.guidPropertySet == DBPROPSET_VIEW) {
                // With views off nothing is added here, so a request for this set alone ends in
                // HandOut with an empty builder and gives DB_E_ERRORSOCCURRED.
                if (ids.empty() && views)
                    ids.assign(std::begin(kViewProperties), std::end(kViewProperties));
                for (DBPROPID id : ids)
                    addView(id);
            } else if (set.guidPropertySet == DBPROPSET_DATASOURCEINFO) {
                if (ids.empty())
                    ids.push_back(DBPROP_CONNECTIONSTATUS);
                for (DBPROPID id : ids)
                    addInfo(id);
            } else {
                // A set this provider does not know still gets an answer for each id, marked as
                // not supported. Without ids it leaves no trace in the result.
                for (DBPROPID id : ids)
                    builder.Add(set.guidPropertySet, id, nullptr);
            }
        }
        if (cPropertyIDSets == 0) {
            for (const auto& [id, value] : values_)
                addInit(id);
            addInfo(DBPROP_CONNECTIONSTATUS);
        }
        return builder.HandOut(pcPropertySets, prgPropertySets);
    }

    HRESULT GetPropertyInfo(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertyInfoSets,
                            DBPROPINFOSET** prgPropertyInfoSets, OLECHAR** ppDescBuffer) override
    {
        return HandOutInitPropertyInfo(kInitProperties, std::size(kInitProperties), cPropertyIDSets, rgPropertyIDSets,
                                       pcPropertyInfoSets, prgPropertyInfoSets, ppDescBuffer);
    }

    HRESULT SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[]) override
    {
        return oledb::SetInitProperties(
            cPropertySets, rgPropertySets, true,
            [](DBPROPID id) {
                // VT_EMPTY stands for an id that is not in the table.
                const InitPropertyInfo* known = FindInit(id);
                return known ? known->vt : VARTYPE(VT_EMPTY);
            },
            [this](DBPROPID id, const VARIANT& value) {
                CComVariant text;
                if (value.vt != VT_EMPTY)
                    VariantChangeType(&text, &value, VARIANT_ALPHABOOL, VT_BSTR);
                // The store gets every value as text, whatever its type: VARIANT_ALPHABOOL turns a
                // boolean into a word instead of a number. An empty or unconvertible value is
                // recorded as an empty string.
                RecordInitProperty(id, text.vt == VT_BSTR ? com::BstrToAnsi(text.bstrVal) : std::string());
                // Setting VT_EMPTY removes the property, so GetProperties then treats it as never
                // set.
                if (value.vt == VT_EMPTY)
                    values_.erase(id);
                else
                    values_[id] = value;
            });
    }

    HRESULT CreateSession(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppDBSession) override
    {
        if (!ppDBSession)
            return E_INVALIDARG;
        *ppDBSession = nullptr;
        if (!initialized_)
            return E_UNEXPECTED;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        // The qualification is needed: inside the class, the plain name finds this method and
        // hides the free function of the namespace.
        return detail::CreateSession(GetUnknown(), riid, ppDBSession);
    }

    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_INVALIDARG;
        *clsid = CLSID_TestProvider;
        return S_OK;
    }

private:
    bool initialized_ = false;
    int sessions_ = 0;
    std::map<DBPROPID, CComVariant> values_;
};

// A session holds no data of its own. It turns requests into rowsets, views and commands, and
// passes its own IUnknown to the rowsets and commands as their owner. Open must be called once
// after creation, before any consumer sees the object.
class CTestSession : public CComObjectRootEx<CComSingleThreadModel>,
                     public IOpenRowset,
                     public IGetDataSource,
                     public IDBCreateCommand,
                     public IDBSchemaRowset {
public:
    BEGIN_COM_MAP(CTestSession)
    COM_INTERFACE_ENTRY(IOpenRowset)
    COM_INTERFACE_ENTRY(IGetDataSource)
    COM_INTERFACE_ENTRY(IDBCreateCommand)
    COM_INTERFACE_ENTRY(IDBSchemaRowset)
    END_COM_MAP()

    HRESULT GetRowset(IUnknown* pUnkOuter, REFGUID rguidSchema, ULONG cRestrictions, const VARIANT rgRestrictions[],
                      REFIID riid, ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown** ppRowset) override
    {
        if (!ppRowset || (cRestrictions && !rgRestrictions))
            return E_INVALIDARG;
        *ppRowset = nullptr;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        TablePtr table = SchemaTable(rguidSchema, cRestrictions, rgRestrictions);
        if (!table)
            return Report(E_INVALIDARG, IID_IDBSchemaRowset, "This schema rowset is not offered.");
        // The empty ViewShape means no filter and no sort, so the rowset shows every row of the
        // schema table in its own order.
        return CreateRowset(GetUnknown(), table, ViewShape{}, cPropertySets, rgPropertySets, riid, ppRowset);
    }

    HRESULT GetSchemas(ULONG* pcSchemas, GUID** prgSchemas, ULONG** prgRestrictionSupport) override
    {
        if (!pcSchemas || !prgSchemas)
            return E_INVALIDARG;
        return oledb::HandOutSchemas(Schemas(), pcSchemas, prgSchemas, prgRestrictionSupport);
    }

    HRESULT CreateCommand(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppCommand) override
    {
        if (!ppCommand)
            return E_INVALIDARG;
        *ppCommand = nullptr;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        return detail::CreateCommand(GetUnknown(), riid, ppCommand);
    }

    void Open(IUnknown* dataSource, CTestDataSource* owner)
    {
        dataSource_ = dataSource;
        owner_ = owner;
        owner_->SessionOpened();
    }
    // Runs before the members are destroyed, so dataSource_ still keeps the data source alive
    // while the count is lowered. owner_ is null if Open was never reached.
    void FinalRelease()
    {
        if (owner_)
            owner_->SessionClosed();
    }

    HRESULT OpenRowset(IUnknown* pUnkOuter, DBID* pTableID, DBID* pIndexID, REFIID riid, ULONG cPropertySets,
                       DBPROPSET rgPropertySets[], IUnknown** ppRowset) override
    {
        if (ppRowset)
            *ppRowset = nullptr;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        // Without a table id, an index id alone gets DB_E_NOINDEX with a text, and neither gets
        // E_INVALIDARG.
        if (!pTableID)
            return pIndexID ? Report(DB_E_NOINDEX, IID_IOpenRowset, "Tables are not opened by index.") : E_INVALIDARG;
        // The name pointer shares a union with a numeric property id, so it may be read only for
        // the kinds that carry a name. Other kinds leave the name empty.
        bool named = pTableID->eKind == DBKIND_NAME || pTableID->eKind == DBKIND_GUID_NAME ||
            pTableID->eKind == DBKIND_PGUID_NAME;
        std::string name = named ? AnsiFromOle(pTableID->uName.pwszName) : std::string();
        TablePtr table = FindTable(name);
        if (!table)
            return Report(DB_E_NOTABLE, IID_IOpenRowset, "The table \"" + name + "\" is not in the catalogue.");
        // A null ppRowset asks only whether the table can be found, so the lookup must come before
        // this test.
        if (!ppRowset)
            return S_OK;
        // A view is not a rowset: it is made straight from the table, with no rowset behind it,
        // and the property sets are not passed on.
        if (riid == IID_IViewRowset)
            return CreateView(nullptr, table, riid, ppRowset);
        return CreateRowset(GetUnknown(), table, ViewShape{}, cPropertySets, rgPropertySets, riid, ppRowset);
    }

    HRESULT GetDataSource(REFIID riid, IUnknown** ppDataSource) override
    {
        if (!ppDataSource)
            return E_INVALIDARG;
        return dataSource_->QueryInterface(riid, reinterpret_cast<void**>(ppDataSource));
    }

private:
    CComPtr<IUnknown> dataSource_; // keeps owner_ alive
    // The same object as dataSource_, typed so that the session can reach the counting methods; it
    // holds no reference itself.
    CTestDataSource* owner_ = nullptr;
};

} // namespace

HRESULT CreateDataSource(IUnknown** out)
{
    CComObject<CTestDataSource>* source = nullptr;
    HRESULT hr = CComObject<CTestDataSource>::CreateInstance(&source);
    if (FAILED(hr))
        return hr;
    // CreateInstance returns an object with a count of zero. This reference is the one the caller
    // receives, since GetUnknown adds none.
    source->AddRef();
    *out = source->GetUnknown();
    return S_OK;
}

HRESULT CreateSession(IUnknown* dataSource, REFIID riid, IUnknown** out)
{
    CComObject<CTestSession>* session = nullptr;
    HRESULT hr = CComObject<CTestSession>::CreateInstance(&session);
    if (FAILED(hr))
        return hr;
    // Holds the new session during the calls below. If QueryInterface fails, releasing this
    // pointer destroys the session, and FinalRelease takes it off the data source's count again.
    CComPtr<IUnknown> keep(session->GetUnknown());
    CComQIPtr<IDBInitialize> init(dataSource);
    // The cast from the interface back to the class is valid only for a data source made by
    // CreateDataSource, so no other object may be passed in.
    session->Open(dataSource, static_cast<CTestDataSource*>(init.p));
    return session->QueryInterface(riid, reinterpret_cast<void**>(out));
}

} // namespace vogtesting::provider::detail
