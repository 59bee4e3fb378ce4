/*
 * Implements the data source object, which collects initialization properties and turns them into
 * an open source that sessions are created from. SetProperties fills values_, and Initialize or
 * CreateDataSource reads the path and extended properties from there and sets state_ and
 * initialized_. The state is either a shared database connection or, for the text driver, just a
 * folder. CreateSession passes that state on and works only after one of the two has succeeded.
 */
#include "datasource.h"

#include "propertyanswer.h"
#include "report.h"
#include "session.h"

#include <oledb/helpers.h>

#include <com/memory.h>

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace jet {

namespace {

// This table decides which properties are known, their types and their descriptions; reading,
// setting and describing them all go through it.
const oledb::InitPropertyInfo kInitProperties[] = {
    {DBPROP_INIT_DATASOURCE, VT_BSTR, u"Data Source"},
    {DBPROP_INIT_PROVIDERSTRING, VT_BSTR, u"Extended Properties"},
    {DBPROP_INIT_MODE, VT_I4, u"Mode"},
};

const oledb::InitPropertyInfo* FindInit(DBPROPID id)
{
    for (const oledb::InitPropertyInfo& p : kInitProperties)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Whether the extended properties name the text driver: "Text" as one of
// their ";"-separated items.
bool IsTextDriver(const std::string& extended)
{
    // Items are trimmed of spaces and compared whole, in any case: "HDR=Yes; text " matches by its
    // second item, while "TextFile" does not match.
    size_t start = 0;
    // A start equal to the size is still valid and gives an empty last item, as after the ";" in
    // "Text;". An empty or blank item has no first non-space character and is passed over.
    while (start <= extended.size()) {
        size_t end = extended.find(';', start);
        std::string item = extended.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t a = item.find_first_not_of(' '), b = item.find_last_not_of(' ');
        if (a != std::string::npos && strcasecmp(item.substr(a, b - a + 1).c_str(), "Text") == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// The folder of the text driver, as its callers write it: with or without
// the trailing separator.
std::string FolderOf(std::string path)
{
    // At least one character is kept, so "/" stays the root folder; "/data//" becomes "/data".
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

HRESULT DescribeInit(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertyInfoSets,
                     DBPROPINFOSET** prgPropertyInfoSets, OLECHAR** ppDescBuffer)
{
    return oledb::HandOutInitPropertyInfo(kInitProperties, std::size(kInitProperties), cPropertyIDSets,
                                          rgPropertyIDSets, pcPropertyInfoSets, prgPropertyInfoSets, ppDescBuffer);
}

} // namespace

// A property that is not set, or is not a string, reads as an empty string, which the callers
// treat as not given.
std::string CJetSource::Text(DBPROPID id) const
{
    auto it = values_.find(id);
    return it == values_.end() || it->second.vt != VT_BSTR ? std::string() : com::BstrToAnsi(it->second.bstrVal);
}

// Opens what the stored properties describe. The state changes only once the folder or database
// has been found usable, so after a failure the properties can be corrected and the call repeated.
HRESULT CJetSource::Initialize()
{
    if (initialized_)
        return DB_E_ALREADYINITIALIZED;
    std::string path = Text(DBPROP_INIT_DATASOURCE);
    if (path.empty())
        return Report(E_FAIL, IID_IDBInitialize, "No data source was given.");
    if (IsTextDriver(Text(DBPROP_INIT_PROVIDERSTRING))) {
        std::string folder = FolderOf(path);
        std::error_code ec;
        // With the error code argument a path that cannot be examined counts as no folder instead
        // of throwing.
        if (!std::filesystem::is_directory(folder, ec))
            return Report(E_FAIL, IID_IDBInitialize, "The folder \"" + folder + "\" does not exist.");
        // The text driver has no database, so the connection is null and the folder is set; for a
        // database it is the other way round.
        state_ = SourceState{nullptr, folder};
        initialized_ = true;
        return S_OK;
    }
    std::string why;
    auto db = Database::Open(path, false, why);
    if (!db)
        return Report(E_FAIL, IID_IDBInitialize, why);
    state_ = SourceState{std::make_shared<Connection>(std::move(db)), {}};
    initialized_ = true;
    return S_OK;
}

// Refused while sessions are counted. Otherwise it gives up this object's share of the connection,
// which closes when its last holder lets go. The properties stay in values_, so Initialize can
// follow without setting them again.
HRESULT CJetSource::Uninitialize()
{
    if (sessions_ > 0)
        return DB_E_OBJECTOPEN;
    state_ = SourceState{};
    initialized_ = false;
    return S_OK;
}

HRESULT CJetSource::GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                                  DBPROPSET** prgPropertySets)
{
    if (!pcPropertySets || !prgPropertySets || (cPropertyIDSets && !rgPropertyIDSets))
        return E_INVALIDARG;
    std::vector<DBPROPID> known;
    for (const oledb::InitPropertyInfo& p : kInitProperties)
        known.push_back(p.id);
    // The function is called for each property: false says that the id is unknown here, while a
    // known property that was not set returns true with its value left as it came.
    return HandOutSet(
        DBPROPSET_DBINIT, AskedIds(cPropertyIDSets, rgPropertyIDSets, DBPROPSET_DBINIT, known),
        [this](DBPROP& prop) {
            if (!FindInit(prop.dwPropertyID))
                return false;
            auto it = values_.find(prop.dwPropertyID);
            if (it != values_.end())
                VariantCopy(&prop.vValue, &it->second);
            return true;
        },
        pcPropertySets, prgPropertySets);
}

HRESULT CJetSource::GetPropertyInfo(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[],
                                    ULONG* pcPropertyInfoSets, DBPROPINFOSET** prgPropertyInfoSets,
                                    OLECHAR** ppDescBuffer)
{
    return DescribeInit(cPropertyIDSets, rgPropertyIDSets, pcPropertyInfoSets, prgPropertyInfoSets, ppDescBuffer);
}

HRESULT CJetSource::SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[])
{
    // Whether the source is still uninitialized is passed along with two functions: one gives the
    // type of a property, with VT_EMPTY for an unknown id, the other stores an accepted value.
    return oledb::SetInitProperties(
        cPropertySets, rgPropertySets, !initialized_,
        [](DBPROPID id) {
            const oledb::InitPropertyInfo* known = FindInit(id);
            return known ? known->vt : VARTYPE(VT_EMPTY);
        },
        [this](DBPROPID id, const VARIANT& value) {
            // An empty value removes the property, so Text then finds nothing for it.
            if (value.vt == VT_EMPTY)
                values_.erase(id);
            else
                values_[id] = value;
        });
}

HRESULT CJetSource::CreateSession(IUnknown* pUnkOuter, REFIID riid, IUnknown** ppDBSession)
{
    if (!ppDBSession)
        return E_INVALIDARG;
    *ppDBSession = nullptr;
    if (!initialized_)
        return E_UNEXPECTED;
    if (pUnkOuter)
        return DB_E_NOAGGREGATION;
    // The jet:: prefix is needed: without it the name would find this member function, which hides
    // the free function.
    return jet::CreateSession(GetUnknown(), this, state_, riid, ppDBSession);
}

// Creates a database file and leaves the source initialized with it, as if Initialize had run. The
// properties given are stored first, so they stay in values_ even if a later step fails.
HRESULT CJetSource::CreateDataSource(ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown* pUnkOuter, REFIID riid,
                                     IUnknown** ppDBSession)
{
    if (ppDBSession)
        *ppDBSession = nullptr;
    if (pUnkOuter)
        return DB_E_NOAGGREGATION;
    // This comes before SetProperties, so a source already in use keeps its properties unchanged.
    if (initialized_)
        return DB_E_ALREADYINITIALIZED;
    // Only a failure stops here; a success code that reports some refused properties lets the
    // creation go on with the rest.
    HRESULT hr = SetProperties(cPropertySets, rgPropertySets);
    if (FAILED(hr))
        return Report(hr, IID_IDBDataSourceAdmin, "The creation properties were refused.");
    std::string path = Text(DBPROP_INIT_DATASOURCE);
    if (path.empty())
        return Report(E_INVALIDARG, IID_IDBDataSourceAdmin, "No database file was given to create.");
    // A text source is a folder, and there is no database to create for it.
    if (IsTextDriver(Text(DBPROP_INIT_PROVIDERSTRING)))
        return Report(DB_E_NOTSUPPORTED, IID_IDBDataSourceAdmin, "A folder of text files is not created here.");
    std::string why;
    auto db = Database::Open(path, true, why);
    if (!db)
        return Report(DB_E_DUPLICATEDATASOURCE, IID_IDBDataSourceAdmin, why);
    state_ = SourceState{std::make_shared<Connection>(std::move(db)), {}};
    initialized_ = true;
    // A caller that wants no session passes null and gets just the created, initialized source. If
    // the session below cannot be made, its error is returned but the database stays open.
    if (!ppDBSession)
        return S_OK;
    return CreateSession(nullptr, riid, ppDBSession);
}

HRESULT CJetSource::DestroyDataSource()
{
    return Report(DB_E_NOTSUPPORTED, IID_IDBDataSourceAdmin, "Databases are not destroyed through the provider.");
}

HRESULT CJetSource::GetCreationProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[],
                                          ULONG* pcPropertyInfoSets, DBPROPINFOSET** prgPropertyInfoSets,
                                          OLECHAR** ppDescBuffer)
{
    // Creation takes the same properties as initialization, so both are described from one table.
    return DescribeInit(cPropertyIDSets, rgPropertyIDSets, pcPropertyInfoSets, prgPropertyInfoSets, ppDescBuffer);
}

HRESULT CJetSource::ModifyDataSource(ULONG, DBPROPSET[])
{
    return Report(DB_E_NOTSUPPORTED, IID_IDBDataSourceAdmin, "Databases are not modified through the provider.");
}

HRESULT CJetSource::GetClassID(CLSID* pClassID)
{
    if (!pClassID)
        return E_INVALIDARG;
    *pClassID = CLSID_JetProvider;
    return S_OK;
}

} // namespace jet
