#include "datasource.h"

#include "propertyanswer.h"
#include "report.h"
#include "session.h"

#include <oledb/helpers.h>

#include <com/memory.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>

namespace jet {

namespace {

struct InitProperty {
    DBPROPID id;
    VARTYPE vt;
    const char16_t* description;
};

const InitProperty kInitProperties[] = {
    {DBPROP_INIT_DATASOURCE, VT_BSTR, u"Data Source"},
    {DBPROP_INIT_PROVIDERSTRING, VT_BSTR, u"Extended Properties"},
    {DBPROP_INIT_MODE, VT_I4, u"Mode"},
};

const InitProperty* FindInit(DBPROPID id)
{
    for (const InitProperty& p : kInitProperties)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Whether the extended properties name the text driver: "Text" as one of
// their ";"-separated items.
bool IsTextDriver(const std::string& extended)
{
    size_t start = 0;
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
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

HRESULT DescribeInit(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertyInfoSets,
                     DBPROPINFOSET** prgPropertyInfoSets, OLECHAR** ppDescBuffer)
{
    if (!pcPropertyInfoSets || !prgPropertyInfoSets || (cPropertyIDSets && !rgPropertyIDSets))
        return E_INVALIDARG;
    *pcPropertyInfoSets = 0;
    *prgPropertyInfoSets = nullptr;
    if (ppDescBuffer)
        *ppDescBuffer = nullptr;
    bool wanted = cPropertyIDSets == 0;
    for (ULONG s = 0; s < cPropertyIDSets; ++s)
        wanted = wanted || rgPropertyIDSets[s].guidPropertySet == DBPROPSET_DBINIT ||
            rgPropertyIDSets[s].guidPropertySet == DBPROPSET_DBINITALL;
    if (!wanted)
        return DB_E_ERRORSOCCURRED;
    size_t chars = 0;
    for (const InitProperty& p : kInitProperties)
        chars += std::char_traits<char16_t>::length(p.description) + 1;
    auto* buffer = static_cast<OLECHAR*>(CoTaskMemAlloc(chars * sizeof(OLECHAR)));
    auto* infos = static_cast<DBPROPINFO*>(CoTaskMemAlloc(std::size(kInitProperties) * sizeof(DBPROPINFO)));
    auto* set = static_cast<DBPROPINFOSET*>(CoTaskMemAlloc(sizeof(DBPROPINFOSET)));
    if (!buffer || !infos || !set) {
        CoTaskMemFree(buffer);
        CoTaskMemFree(infos);
        CoTaskMemFree(set);
        return E_OUTOFMEMORY;
    }
    OLECHAR* next = buffer;
    for (size_t i = 0; i < std::size(kInitProperties); ++i) {
        const InitProperty& p = kInitProperties[i];
        size_t n = std::char_traits<char16_t>::length(p.description) + 1;
        std::memcpy(next, p.description, n * sizeof(OLECHAR));
        infos[i] = DBPROPINFO{};
        infos[i].pwszDescription = ppDescBuffer ? next : nullptr;
        infos[i].dwPropertyID = p.id;
        infos[i].dwFlags = DBPROPFLAGS_DBINIT | DBPROPFLAGS_READ | DBPROPFLAGS_WRITE;
        infos[i].vtType = p.vt;
        VariantInit(&infos[i].vValues);
        next += n;
    }
    *set = DBPROPINFOSET{infos, static_cast<ULONG>(std::size(kInitProperties)), DBPROPSET_DBINIT};
    *pcPropertyInfoSets = 1;
    *prgPropertyInfoSets = set;
    if (ppDescBuffer)
        *ppDescBuffer = buffer;
    else
        CoTaskMemFree(buffer);
    return S_OK;
}

} // namespace

std::string CJetSource::Text(DBPROPID id) const
{
    auto it = values_.find(id);
    return it == values_.end() || it->second.vt != VT_BSTR ? std::string() : com::BstrToAnsi(it->second.bstrVal);
}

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
        if (!std::filesystem::is_directory(folder, ec))
            return Report(E_FAIL, IID_IDBInitialize, "The folder \"" + folder + "\" does not exist.");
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
    for (const InitProperty& p : kInitProperties)
        known.push_back(p.id);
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
    if (cPropertySets && !rgPropertySets)
        return E_INVALIDARG;
    size_t total = 0, bad = 0;
    for (ULONG s = 0; s < cPropertySets; ++s) {
        DBPROPSET& set = rgPropertySets[s];
        if (set.cProperties && !set.rgProperties)
            return E_INVALIDARG;
        for (ULONG p = 0; p < set.cProperties; ++p) {
            DBPROP& prop = set.rgProperties[p];
            ++total;
            const InitProperty* known = set.guidPropertySet == DBPROPSET_DBINIT ? FindInit(prop.dwPropertyID) : nullptr;
            CComVariant value;
            if (!known || (initialized_) || FAILED(VariantChangeType(&value, &prop.vValue, 0, known->vt))) {
                prop.dwStatus = !known ? DBPROPSTATUS_NOTSUPPORTED
                    : initialized_     ? DBPROPSTATUS_NOTSETTABLE
                                       : DBPROPSTATUS_BADVALUE;
                ++bad;
                continue;
            }
            prop.dwStatus = DBPROPSTATUS_OK;
            values_[prop.dwPropertyID] = value;
        }
    }
    return bad == 0 ? S_OK : bad < total ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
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
    return jet::CreateSession(GetUnknown(), this, state_, riid, ppDBSession);
}

HRESULT CJetSource::CreateDataSource(ULONG cPropertySets, DBPROPSET rgPropertySets[], IUnknown* pUnkOuter, REFIID riid,
                                     IUnknown** ppDBSession)
{
    if (ppDBSession)
        *ppDBSession = nullptr;
    if (pUnkOuter)
        return DB_E_NOAGGREGATION;
    if (initialized_)
        return DB_E_ALREADYINITIALIZED;
    HRESULT hr = SetProperties(cPropertySets, rgPropertySets);
    if (FAILED(hr))
        return Report(hr, IID_IDBDataSourceAdmin, "The creation properties were refused.");
    std::string path = Text(DBPROP_INIT_DATASOURCE);
    if (path.empty())
        return Report(E_INVALIDARG, IID_IDBDataSourceAdmin, "No database file was given to create.");
    if (IsTextDriver(Text(DBPROP_INIT_PROVIDERSTRING)))
        return Report(DB_E_NOTSUPPORTED, IID_IDBDataSourceAdmin, "A folder of text files is not created here.");
    std::string why;
    auto db = Database::Open(path, true, why);
    if (!db)
        return Report(DB_E_DUPLICATEDATASOURCE, IID_IDBDataSourceAdmin, why);
    state_ = SourceState{std::make_shared<Connection>(std::move(db)), {}};
    initialized_ = true;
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
