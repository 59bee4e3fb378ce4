// The data initialisation service: initialisation strings to data sources
// through the class registry, and data sources back to strings.
//
// The password is never written back into a string, whatever the caller
// asks: after the provider's log-in dialog it holds a password equivalent,
// and strings end up in the registry, in files and in logs.
#include "objects.h"

#include <oledb/components.h>
#include <oledb/errors.h>
#include <oledb/helpers.h>
#include <oledb/initstring.h>
#include <oledb/properties.h>

#include <com/atl.h>
#include <win32/registry.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <strings.h>
#include <vector>

namespace oledb {

namespace {

// The table is read both ways: a string's key finds the id and the type its text is converted to,
// and a property id finds the key to write.
struct Keyword {
    const char* key;
    DBPROPID id;
    VARTYPE vt;
};

// The standard keywords, in the order a string is written.
const Keyword kKeywords[] = {
    {"Password", DBPROP_AUTH_PASSWORD, VT_BSTR},
    {"Persist Security Info", DBPROP_AUTH_PERSIST_SENSITIVE_AUTHINFO, VT_BOOL},
    {"User ID", DBPROP_AUTH_USERID, VT_BSTR},
    {"Data Source", DBPROP_INIT_DATASOURCE, VT_BSTR},
    {"Location", DBPROP_INIT_LOCATION, VT_BSTR},
    {"Extended Properties", DBPROP_INIT_PROVIDERSTRING, VT_BSTR},
    {"Mode", DBPROP_INIT_MODE, VT_I4},
    {"Prompt", DBPROP_INIT_PROMPT, VT_I2},
    {"Connect Timeout", DBPROP_INIT_TIMEOUT, VT_I4},
    {"Locale Identifier", DBPROP_INIT_LCID, VT_I4},
    {"OLE DB Services", DBPROP_INIT_OLEDBSERVICES, VT_I4},
    {"Asynchronous Processing", DBPROP_INIT_ASYNCH, VT_I4},
    {"Protection Level", DBPROP_INIT_PROTECTION_LEVEL, VT_I4},
    {"Window Handle", DBPROP_INIT_HWND, VT_I4},
};

struct Named {
    const char* name;
    LONG value;
};
// Read both ways, by ValueOf to turn a name into a number and by TextOf to turn a number back into
// its name.
const Named kPrompts[] = {{"Prompt", DBPROMPT_PROMPT},
                          {"Complete", DBPROMPT_COMPLETE},
                          {"CompleteRequired", DBPROMPT_COMPLETEREQUIRED},
                          {"NoPrompt", DBPROMPT_NOPROMPT}};
// Names may be joined with '|', so the values are bits to be ORed: 0x4 for Share Deny Read with
// 0x8 for Share Deny Write gives 0xC, the same as Share Exclusive. TextOf has no case for the mode
// and writes it as a number.
const Named kModes[] = {{"ReadWrite", DB_MODE_READWRITE}, {"Read", DB_MODE_READ},
                        {"Write", DB_MODE_WRITE},         {"Share Deny None", DB_MODE_SHARE_DENY_NONE},
                        {"Share Deny Read", 0x4},         {"Share Deny Write", 0x8},
                        {"Share Exclusive", 0xC}};

bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Null means the key is not a standard one, and SetProperties then looks among the provider's own
// properties. Otherwise the result points into the static table and stays valid.
const Keyword* FindKeyword(const std::string& key)
{
    for (const Keyword& k : kKeywords)
        if (Same(key, k.key))
            return &k;
    return nullptr;
}

// A provider's own initialisation properties, known by their descriptions.
struct ProviderProperty {
    // Doubles as the key in a string, both when one is read and when one is written.
    std::string description;
    DBPROPID id;
    VARTYPE vt;
};

// A provider that cannot answer gives an empty list and not an error, so its own keywords then
// count as unknown.
std::vector<ProviderProperty> ProviderProperties(IDBProperties* properties)
{
    std::vector<ProviderProperty> result;
    // A null id list with a count of zero asks for every property in the set.
    DBPROPIDSET all{nullptr, 0, DBPROPSET_DBINIT};
    ULONG count = 0;
    DBPROPINFOSET* sets = nullptr;
    OLECHAR* descriptions = nullptr;
    if (FAILED(properties->GetPropertyInfo(1, &all, &count, &sets, &descriptions)))
        return result;
    for (ULONG s = 0; s < count; ++s)
        for (ULONG p = 0; p < sets[s].cPropertyInfos; ++p) {
            const DBPROPINFO& info = sets[s].rgPropertyInfos[p];
            // Without a description there is no key to match, so the property is left out.
            // DBPROPFLAGS_NOTSUPPORTED is zero, hence a comparison of the whole flags word and not
            // a bit test.
            if (info.pwszDescription && info.dwFlags != DBPROPFLAGS_NOTSUPPORTED)
                result.push_back({AnsiFromOle(info.pwszDescription), info.dwPropertyID, info.vtType});
        }
    // The pwszDescription pointers lead into the descriptions buffer, so it is freed after the
    // loop has copied the texts.
    FreePropertyInfoSets(count, sets, descriptions);
    return result;
}

// The first match wins, and value is left as it was when there is none.
bool NamedValue(const std::string& text, const Named* names, size_t count, LONG& value)
{
    for (size_t i = 0; i < count; ++i)
        if (Same(text, names[i].name)) {
            value = names[i].value;
            return true;
        }
    return false;
}

// Names are tried first, then the general conversion, so a prompt may be given as a name or as a
// number. On success the caller owns out and must clear it, since it may hold a BSTR.
HRESULT ValueOf(const std::string& text, DBPROPID id, VARTYPE vt, VARIANT& out)
{
    VariantInit(&out);
    LONG named = 0;
    if (id == DBPROP_INIT_PROMPT && NamedValue(text, kPrompts, std::size(kPrompts), named)) {
        out.vt = VT_I2;
        out.iVal = static_cast<SHORT>(named);
        return S_OK;
    }
    // Each part between '|' signs is trimmed of spaces and looked up, so "Read | Share Deny Read"
    // gives DB_MODE_READ with 0x4 added. One part that is no name clears allNamed; the sum is then
    // dropped and the whole text goes to the conversion below, which takes a plain number.
    if (id == DBPROP_INIT_MODE) {
        LONG mode = 0;
        std::stringstream parts(text);
        std::string part;
        bool allNamed = true;
        while (std::getline(parts, part, '|')) {
            size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
            LONG one = 0;
            // A part made of spaces has no first character to cut from; testing for npos first
            // keeps substr from throwing.
            if (a == std::string::npos || !NamedValue(part.substr(a, b - a + 1), kModes, std::size(kModes), one))
                allNamed = false;
            mode |= one;
        }
        if (allNamed) {
            out.vt = VT_I4;
            out.lVal = mode;
            return S_OK;
        }
    }
    // Text that does not fit the type fails here, for instance letters for Connect Timeout, which
    // is VT_I4. SetProperties then gives up the whole string.
    CComVariant in(text.c_str());
    return VariantChangeType(&out, &in, 0, vt);
}

// The counterpart of ValueOf. A prompt number without a name falls through to the conversion and
// is written as digits, which ValueOf reads back.
std::string TextOf(DBPROPID id, const VARIANT& value)
{
    if (id == DBPROP_INIT_PROMPT && value.vt == VT_I2)
        for (const Named& n : kPrompts)
            if (n.value == value.iVal)
                return n.name;
    CComVariant text;
    // The flag makes a Boolean come out as the word True or False; without it the text would be -1
    // or 0.
    USHORT flags = value.vt == VT_BOOL ? VARIANT_ALPHABOOL : 0;
    if (FAILED(VariantChangeType(&text, &value, flags, VT_BSTR)))
        return {};
    return com::BstrToAnsi(text.bstrVal);
}

// The class of a provider given by ProgID, braced class id, or the name it
// registered as its description.
HRESULT ProviderClass(const std::string& provider, CLSID& clsid)
{
    CComBSTR wide(std::string_view{provider});
    // Settles ProgIDs and class ids without a scan. The rest is for descriptions and has to walk
    // the subkeys of CLSID one by one.
    if (SUCCEEDED(CLSIDFromString(wide.m_str ? wide.m_str : u"", &clsid)))
        return S_OK;
    HKEY classes = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &classes) != ERROR_SUCCESS)
        return REGDB_E_CLASSNOTREG;
    HRESULT result = REGDB_E_CLASSNOTREG;
    char name[256];
    // Stops at the first error, which is also how the end of the list is reported.
    for (DWORD i = 0; RegEnumKey(classes, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        char description[512] = {};
        LONG size = sizeof description;
        if (RegQueryValue(classes, name, description, &size) == ERROR_SUCCESS && Same(provider, description)) {
            bool ok = false;
            // The subkey's name is the class id. A name that does not parse as a GUID leaves ok
            // false, and the scan goes on to the next match.
            clsid = com::ParseGuid(name, ok);
            if (ok) {
                result = S_OK;
                break;
            }
        }
    }
    RegCloseKey(classes);
    return result;
}

// Empty when the source does not offer IPersist or will not tell its class;
// GetInitializationString then leaves out the Provider entry. The ProgID is preferred and the
// class id is the fallback.
std::string ProviderName(IUnknown* dataSource)
{
    CComQIPtr<IPersist> persist(dataSource);
    CLSID clsid{};
    if (!persist || FAILED(persist->GetClassID(&clsid)))
        return {};
    LPOLESTR progId = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId))) {
        std::string name = AnsiFromOle(progId);
        CoTaskMemFree(progId);
        return name;
    }
    return com::GuidToString(clsid);
}

// The string of a data-link file: UTF-16 with its byte-order mark, the
// "[oledb]" header line, comment lines, then the string (empty when the
// file ends before it). Nothing for a file that is not one.
std::optional<std::u16string> DataLinkString(const std::string& bytes)
{
    // An odd byte count cannot be whole UTF-16 units, and the mark FF FE stands for little-endian
    // order.
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
        return std::nullopt;
    std::u16string wide((bytes.size() - 2) / 2, u'\0');
    // The bytes are taken over unswapped, so this counts on a little-endian host.
    std::memcpy(wide.data(), bytes.data() + 2, wide.size() * 2);
    std::vector<std::u16string> lines;
    size_t start = 0;
    // Accepts both \n and \r\n endings, and keeps a last line that has no ending.
    while (start < wide.size()) {
        size_t end = wide.find(u'\n', start);
        std::u16string line = wide.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    size_t i = 0;
    while (i < lines.size() && lines[i].empty())
        ++i;
    if (i == lines.size())
        return std::nullopt;
    std::u16string header = lines[i];
    // Folds ASCII capitals, so "[OLEDB]" passes as the header too.
    for (char16_t& c : header)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    if (header != u"[oledb]")
        return std::nullopt;
    // The first line that is neither blank nor a ';' comment is the string; later lines are not
    // looked at.
    for (++i; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i][0] != u';')
            return lines[i];
    return std::u16string{};
}

// Holds no data of its own, so calls share nothing but the constant tables. GetDataSource goes
// from string to source: parse, find or create the provider, SetProperties, then the interface
// asked for. GetInitializationString goes the other way. The two storage methods move a string to
// and from a data-link file without parsing its keywords.
class CDataInitialize : public CComObjectRootEx<CComMultiThreadModel>, public IDataInitialize {
public:
    BEGIN_COM_MAP(CDataInitialize)
    COM_INTERFACE_ENTRY(IDataInitialize)
    END_COM_MAP()

    HRESULT GetDataSource(IUnknown* pUnkOuter, DWORD dwClsCtx, LPCOLESTR pwszInitializationString, REFIID riid,
                          IUnknown** ppDataSource) override
    {
        if (!ppDataSource)
            return E_INVALIDARG;
        // Parsing comes first, so that a malformed string creates no object and changes no
        // existing one.
        std::optional<InitEntries> entries = ParseInitString(AnsiFromOle(pwszInitializationString));
        if (!entries)
            return E_INVALIDARG;
        CComPtr<IDBProperties> properties;
        if (*ppDataSource) {
            // An existing data source takes the string's properties.
            HRESULT hr = (*ppDataSource)->QueryInterface(IID_IDBProperties, reinterpret_cast<void**>(&properties));
            if (FAILED(hr))
                return hr;
        } else {
            const std::string* provider = nullptr;
            // There is no break: when Provider appears more than once, the last one counts.
            for (const auto& [key, value] : *entries)
                if (Same(key, "Provider"))
                    provider = &value;
            if (!provider || provider->empty())
                return E_INVALIDARG;
            CLSID clsid{};
            HRESULT hr = ProviderClass(*provider, clsid);
            if (FAILED(hr))
                return hr;
            // A zero context names no kind of server, so it is read as a request for an in-process
            // one.
            hr = CoCreateInstance(clsid, pUnkOuter, dwClsCtx ? dwClsCtx : CLSCTX_INPROC_SERVER, IID_IDBProperties,
                                  reinterpret_cast<void**>(&properties));
            if (FAILED(hr))
                return hr;
        }
        // A failure ends the call. A source created above is released with properties, while one
        // passed in stays with the caller.
        HRESULT hr = SetProperties(properties, *entries);
        if (FAILED(hr))
            return hr;
        // The new interface is obtained before the old pointer is released, so a failed
        // QueryInterface leaves *ppDataSource as the caller gave it.
        IUnknown* result = nullptr;
        HRESULT qi = properties->QueryInterface(riid, reinterpret_cast<void**>(&result));
        if (FAILED(qi))
            return qi;
        if (*ppDataSource)
            (*ppDataSource)->Release();
        *ppDataSource = result;
        // Returns hr and not plain S_OK, because SetProperties may have reported
        // DB_S_ERRORSOCCURRED: the source is handed out, but part of the string was not applied.
        return hr;
    }

    // Goes over the same property sets twice, for the standard keywords and then for the
    // provider's own. The password flag is unnamed because it has no effect.
    HRESULT GetInitializationString(IUnknown* pDataSource, BOOLEAN, LPOLESTR* ppwszInitString) override
    {
        if (!pDataSource || !ppwszInitString)
            return E_INVALIDARG;
        *ppwszInitString = nullptr;
        CComQIPtr<IDBProperties> properties(pDataSource);
        if (!properties)
            return E_NOINTERFACE;
        InitEntries entries;
        std::string provider = ProviderName(pDataSource);
        if (!provider.empty())
            entries.emplace_back("Provider", provider);
        DBPROPIDSET all{nullptr, 0, DBPROPSET_DBINIT};
        ULONG count = 0;
        DBPROPSET* sets = nullptr;
        HRESULT hr = properties->GetProperties(1, &all, &count, &sets);
        // DB_E_ERRORSOCCURRED still comes with the property sets, each property carrying its
        // status, so Writable can sort out the ones that failed.
        if (FAILED(hr) && hr != DB_E_ERRORSOCCURRED)
            return hr;
        std::vector<ProviderProperty> own;
        // The provider is asked for its descriptions at most once, and not at all when the
        // standard keywords cover every writable property.
        bool ownRead = false;
        auto keyOf = [&](DBPROPID id) -> std::string {
            for (const Keyword& k : kKeywords)
                if (k.id == id)
                    return k.key;
            if (!ownRead) {
                own = ProviderProperties(properties);
                ownRead = true;
            }
            for (const ProviderProperty& p : own)
                if (p.id == id)
                    return p.description;
            return {};
        };
        // The outer loop runs over the table, so the result does not depend on the order in which
        // the provider returned its properties.
        for (const Keyword& k : kKeywords) {
            for (ULONG s = 0; s < count; ++s)
                for (ULONG p = 0; p < sets[s].cProperties; ++p) {
                    const DBPROP& prop = sets[s].rgProperties[p];
                    if (prop.dwPropertyID == k.id && Writable(prop))
                        entries.emplace_back(k.key, TextOf(prop.dwPropertyID, prop.vValue));
                }
        }
        for (ULONG s = 0; s < count; ++s)
            for (ULONG p = 0; p < sets[s].cProperties; ++p) {
                const DBPROP& prop = sets[s].rgProperties[p];
                // Standard ids were dealt with in the first pass and would otherwise appear twice.
                if (!Writable(prop) || FindStandard(prop.dwPropertyID))
                    continue;
                std::string key = keyOf(prop.dwPropertyID);
                if (!key.empty())
                    entries.emplace_back(key, TextOf(prop.dwPropertyID, prop.vValue));
            }
        // Must follow both passes, as prop refers into these sets; entries holds its own copies of
        // the texts.
        FreePropertySets(count, sets);
        *ppwszInitString = TaskStringFromAnsi(FormatInitString(entries));
        return *ppwszInitString ? S_OK : E_OUTOFMEMORY;
    }

    // Creates the provider without setting any property. The reserved string is ignored.
    HRESULT CreateDBInstance(REFCLSID clsidProvider, IUnknown* pUnkOuter, DWORD dwClsCtx, LPOLESTR, REFIID riid,
                             IUnknown** ppDataSource) override
    {
        if (!ppDataSource)
            return E_INVALIDARG;
        *ppDataSource = nullptr;
        return CoCreateInstance(clsidProvider, pUnkOuter, dwClsCtx ? dwClsCtx : CLSCTX_INPROC_SERVER, riid,
                                reinterpret_cast<void**>(ppDataSource));
    }

    // The string is handed back as it stands in the file. A data-link file without one gives an
    // empty string and S_OK, while a file of another kind gives STG_E_INVALIDHEADER.
    HRESULT LoadStringFromStorage(LPCOLESTR pwszFileName, LPOLESTR* ppwszInitializationString) override
    {
        if (!pwszFileName || !ppwszInitializationString)
            return E_INVALIDARG;
        *ppwszInitializationString = nullptr;
        std::ifstream in(AnsiFromOle(pwszFileName), std::ios::binary);
        if (!in)
            return STG_E_FILENOTFOUND;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::optional<std::u16string> text = DataLinkString(bytes);
        if (!text)
            return STG_E_INVALIDHEADER;
        *ppwszInitializationString = TaskStringDup(text->c_str());
        return *ppwszInitializationString ? S_OK : E_OUTOFMEMORY;
    }

    // Only kCreateNew is told apart; with any other disposition an existing file is overwritten
    // and a missing one is created.
    HRESULT WriteStringToStorage(LPCOLESTR pwszFileName, LPCOLESTR pwszInitializationString,
                                 DWORD dwCreationDisposition) override
    {
        if (!pwszFileName || !pwszInitializationString)
            return E_INVALIDARG;
        std::string path = AnsiFromOle(pwszFileName);
        if (dwCreationDisposition == kCreateNew && std::ifstream(path))
            return STG_E_FILEALREADYEXISTS;
        // This is the layout DataLinkString looks for: the header, a ';' line that it skips, then
        // the string.
        std::u16string text = u"[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n";
        text += pwszInitializationString;
        text += u"\r\n";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            return STG_E_ACCESSDENIED;
        out.write("\xFF\xFE", 2);
        out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
        return out ? S_OK : STG_E_WRITEFAULT;
    }

private:
    static constexpr DWORD kCreateNew = 1;
    static constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
    static constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
    static constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
    static constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u);
    static constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FBu);

    // Searches by id where FindKeyword searches by name.
    static bool FindStandard(DBPROPID id)
    {
        for (const Keyword& k : kKeywords)
            if (k.id == id)
                return true;
        return false;
    }

    // Written back: values that are set, never the password, never a window.
    static bool Writable(const DBPROP& prop)
    {
        // The status is checked first because a property the provider could not report carries no
        // usable value. A window handle means nothing once its window is gone.
        return prop.dwStatus == DBPROPSTATUS_OK && prop.vValue.vt != VT_EMPTY && prop.vValue.vt != VT_NULL &&
            prop.dwPropertyID != DBPROP_AUTH_PASSWORD && prop.dwPropertyID != DBPROP_INIT_HWND;
    }

    // Converts the entries into one batch and hands it to the provider in a single call. Text that
    // does not convert therefore fails before the provider has been given anything, while an
    // unknown key is passed over and noted in result.
    static HRESULT SetProperties(IDBProperties* properties, const InitEntries& entries)
    {
        std::vector<DBPROP> props;
        std::vector<ProviderProperty> own;
        bool ownRead = false;
        HRESULT result = S_OK;
        for (const auto& [key, value] : entries) {
            if (Same(key, "Provider"))
                continue;
            DBPROPID id = 0;
            VARTYPE vt = VT_BSTR;
            if (const Keyword* k = FindKeyword(key)) {
                id = k->id;
                vt = k->vt;
            } else {
                if (!ownRead) {
                    own = ProviderProperties(properties);
                    ownRead = true;
                }
                const ProviderProperty* found = nullptr;
                // The last matching description wins, as the loop runs to the end.
                for (const ProviderProperty& p : own)
                    if (Same(key, p.description.c_str()))
                        found = &p;
                if (!found) {
                    result = DB_S_ERRORSOCCURRED;
                    continue;
                }
                id = found->id;
                vt = found->vt;
            }
            DBPROP prop{};
            prop.dwPropertyID = id;
            prop.dwOptions = DBPROPOPTIONS_REQUIRED;
            if (FAILED(ValueOf(value, id, vt, prop.vValue))) {
                // The variants collected so far may own BSTRs, and nothing else would free them on
                // this way out.
                for (DBPROP& p : props)
                    VariantClear(&p.vValue);
                return DB_E_ERRORSOCCURRED;
            }
            props.push_back(prop);
        }
        HRESULT hr = S_OK;
        // A string holding just a Provider entry leaves nothing to set, and the provider is not
        // called.
        if (!props.empty()) {
            DBPROPSET set{props.data(), static_cast<ULONG>(props.size()), DBPROPSET_DBINIT};
            hr = properties->SetProperties(1, &set);
            for (DBPROP& p : props)
                VariantClear(&p.vValue);
        }
        // The provider's own answer goes first, whether failure or partial success. When it says
        // S_OK, result still reports skipped keys: one unknown key among good ones gives
        // DB_S_ERRORSOCCURRED.
        return FAILED(hr) ? hr : (hr != S_OK ? hr : result);
    }
};

} // namespace

HRESULT CreateDataInitialize(IDataInitialize** out) { return detail::CreateObject<CDataInitialize>(out); }

} // namespace oledb
