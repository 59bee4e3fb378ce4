/*
 * Runs one host session from log-on to log-off: it reads settings from the registry, logs on
 * through the transport object, fetches the host's statistics, builds the table catalogue from the
 * reply type descriptions and downloads the permanent tables. The calls build on one another:
 * CreateWrel, SetDataSourceName, Logon, Connect and finally Disconnect. Requests leave through
 * SendQuery as encoded bytes, and the statistics reply comes back through OnStatsReceive while the
 * request still blocks. Settings, user id and catalogue are shared by these steps, so the order in
 * which they are filled and cleared matters.
 */
#include "tablemgr.h"

#include "datatable.h"
#include "prompt.h"
#include "sinks.h"

#include <vogmsg/VOGMISC.h>
#include <vogmsg/asnbuffer.h>
#include <win32/module.h>
#include <win32/paths.h>
#include <win32/registry.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <strings.h>
#include <fstream>
#include <sys/stat.h>

namespace vogprovider {
namespace {

constexpr const char* kSettingsKey = "Software\\Marrowfield\\Vog Data Provider";

// Owns one registry key handle. When the key can't be opened or created, key_ stays null, reads
// return false and writes do nothing, so callers need no check of their own.
class RegKey {
public:
    explicit RegKey(const std::string& path)
    {
        if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr) !=
            ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~RegKey()
    {
        if (key_)
            RegCloseKey(key_);
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    bool Dword(const char* name, DWORD& out) const
    {
        DWORD type = 0, size = sizeof out;
        // size goes in as the room in out. A value of another type is refused even when its bytes
        // fit, so out counts only when the result is true.
        return key_ &&
            RegQueryValueEx(key_, name, nullptr, &type, reinterpret_cast<LPBYTE>(&out), &size) == ERROR_SUCCESS &&
            type == REG_DWORD;
    }
    bool String(const char* name, std::string& out) const
    {
        DWORD type = 0, size = 0;
        // With no data buffer this call just reports type and size; the second call fetches the
        // bytes.
        if (!key_ || RegQueryValueEx(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
            return false;
        std::string data(size, '\0');
        if (RegQueryValueEx(key_, name, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size) != ERROR_SUCCESS)
            return false;
        // The registry does not enforce a closing zero on REG_SZ data: the text is cut at the
        // first zero, or at the returned size if there is none.
        data.resize(data.find('\0') == std::string::npos ? size : data.find('\0'));
        out = data;
        return true;
    }
    void SetDword(const char* name, DWORD value) const
    {
        if (key_)
            RegSetValueEx(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    void SetString(const char* name, const std::string& value) const
    {
        if (key_)
            RegSetValueEx(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1));
    }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

bool Readable(const std::string& file) { return std::ifstream(file).good(); }

bool HasDirectory(const std::string& file) { return file.find_first_of("/\\") != std::string::npos; }

} // namespace

CTableMgr::CTableMgr() { nameMap_.Load(NameMapText(UiLanguageIsHungarian())); }

CTableMgr::~CTableMgr()
{
    // Disconnect comes first because it still needs wrel_ for the log-off. The sink is unadvised
    // next, as its callback holds a raw pointer to this manager.
    Disconnect();
    if (wrel_ && wrelCookie_)
        AtlUnadvise(wrel_, IID_IWrelEvents, wrelCookie_);
}

HRESULT CTableMgr::CreateWrel()
{
    HRESULT hr = wrel_.CoCreateInstance(CLSID_Wrel);
    if (FAILED(hr))
        return hr;
    CComObject<CWrelEventSink>* sink = nullptr;
    hr = CComObject<CWrelEventSink>::CreateInstance(&sink);
    if (FAILED(hr))
        return hr;
    // CreateInstance returns the object with a reference count of zero; this smart pointer takes
    // the first reference and keeps the sink alive.
    wrelSink_ = sink->GetUnknown();
    sink->onCriticalError = [this](LONG code, const std::string& text) { OnCriticalError(code, text); };
    return AtlAdvise(wrel_, wrelSink_, IID_IWrelEvents, &wrelCookie_);
}

// A named data source has its own subkey: "Test" gives kSettingsKey plus "\Test", an empty name
// kSettingsKey itself.
std::string CTableMgr::SettingsKey() const
{
    return dataSourceName_.empty() ? std::string(kSettingsKey) : std::string(kSettingsKey) + "\\" + dataSourceName_;
}

void CTableMgr::ReadSettings()
{
    RegKey key(SettingsKey());
    // Starting from the defaults lets a value deleted from the registry fall back, and keeps
    // permanentTables from growing as Logon, Connect and Disconnect read the settings again.
    settings_ = ProviderSettings();
    key.String("Config File", settings_.configFile);
    DWORD value = 0;
    if (key.Dword("Poll Timeout", value))
        settings_.pollTimeout = value;
    if (key.Dword("Data Cache", value)) {
        settings_.cacheEnabled = value != 0;
    } else {
        // The 1 written here agrees with the default cacheEnabled, which stays true on this
        // branch.
        key.SetDword("Data Cache", 1);
    }
    if (!key.String("Data Cache Path", settings_.cachePath) || settings_.cachePath.empty()) {
        // The module's own directory is seldom writable here, and the cache
        // holds one user's host data: it defaults to the user's own tree.
        settings_.cachePath = win32::UserRootDir() + "/VogProvider";
        key.SetString("Data Cache Path", settings_.cachePath);
    }
    HKEY tables = nullptr;
    if (key.Get() && RegOpenKeyEx(key.Get(), "Permanent Tables", 0, KEY_READ, &tables) == ERROR_SUCCESS) {
        for (DWORD i = 0;; ++i) {
            char name[256];
            DWORD nameSize = sizeof name;
            BYTE data[64] = {};
            // The spare byte of the zero-filled buffer ends the text even if the stored string has
            // no closing zero; strcasecmp below relies on it.
            DWORD dataSize = sizeof data - 1;
            DWORD type = 0;
            if (RegEnumValue(tables, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
                break;
            // The value's name alone lists the table as permanent, whatever its type or data; the
            // text "Static", in any letter case, also sets the flag.
            const bool isStatic = type == REG_SZ && strcasecmp(reinterpret_cast<const char*>(data), "Static") == 0;
            settings_.permanentTables.emplace_back(name, isStatic);
        }
        RegCloseKey(tables);
    }
}

// Depends on userId_, so it must be called before Disconnect clears it. A cachePath of "/x" and
// user "anna" give "/x/Data Cache/anna/".
std::string CTableMgr::CacheDirectory() const { return settings_.cachePath + "/Data Cache/" + userId_ + "/"; }

// The location given at log-on wins over the registry setting, and that over the built-in name.
std::string CTableMgr::ChooseConfigFile(const std::string& location) const
{
    if (!location.empty())
        return location;
    if (!settings_.configFile.empty())
        return settings_.configFile;
    return "tolvqd.ini";
}

// Only warns: Logon goes on with the same file name and leaves the verdict to the transport.
void CTableMgr::WarnConfigFile(const std::string& file) const
{
    if (Readable(file))
        return;
    // A bare file name is also looked for in the Windows directory; a name with a path is taken as
    // it stands.
    if (!HasDirectory(file) && Readable(win32::WindowsDirectory() + "/" + file))
        return;
    // The literal is split after \xE1 because a hex escape takes in all hex digits that follow,
    // and the "c" of the next part would be read as one.
    Prompts().ShowError("A konfigur\xE1"
                        "ci\xF3s \xE1llom\xE1ny nem olvashat\xF3!\nCannot access config file!",
                        "WREL Error");
}

HRESULT CTableMgr::Logon(const std::string& userId, const std::string& password, const std::string& location)
{
    if (!wrel_)
        return E_UNEXPECTED;
    // The settings key depends on the data source name, so SetDataSourceName has to come before
    // Logon.
    ReadSettings();
    const std::string file = ChooseConfigFile(location);
    WarnConfigFile(file);
    CComBSTR config(file);
    HRESULT hr = wrel_->put_ConfigFile(config);
    if (FAILED(hr))
        return hr;
    CComBSTR user(userId);
    CComBSTR pass(password);
    hr = wrel_->Login(user, pass);
    if (FAILED(hr))
        return hr;
    // Stored after a successful login, so that Disconnect logs out only a user who was logged on.
    userId_ = userId;
    return S_OK;
}

// Takes the column separator from the connection text. The key is searched in the interface
// language, one character after it is skipped, and the value runs to the next double quote or the
// end: "Column Separator=_" gives "_". Without the key the present separator stays.
void CTableMgr::ParseExtendedProperties(const std::string& text)
{
    const std::string key = UiLanguageIsHungarian() ? "Oszlop elv\xE1laszt\xF3" : "Column Separator";
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return;
    const size_t start = at + key.size() + 1;
    // The text ends right at the key. substr would throw for a start beyond the end, so this case
    // gives an empty separator.
    if (start > text.size()) {
        separator_.clear();
        return;
    }
    const size_t end = text.find('"', start);
    separator_ = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

HRESULT CTableMgr::RequestStatistics()
{
    // Cleared before sending, so that a flag left from an earlier request can't pass for this
    // reply.
    statsReceived_ = false;
    AdvisedTarget target;
    HRESULT hr = target.Create(
        wrel_, [this](LONG type, const char* bytes, size_t length) { OnStatsReceive(type, bytes, length); });
    if (FAILED(hr))
        return hr;
    Vog::VogQueryReq request;
    request.userId = userId_.c_str();
    AsnType* choice = request._getref("upQueryMsg", true);
    AsnType* body = choice ? choice->_getref("statsReq", true) : nullptr;
    if (!body || !body->_getref("seqContext", true))
        return E_FAIL;
    hr = SendQuery(request, target.target, true);
    // The target's callback uses this manager, so it is shut down on success and failure alike
    // before the result is judged.
    target.Reset();
    if (FAILED(hr))
        return hr;
    // A successful send is not enough: OnStatsReceive must also have decoded a statistics reply.
    return statsReceived_ ? S_OK : E_FAIL;
}

void CTableMgr::OnStatsReceive(LONG type, const char* bytes, size_t length)
{
    if (type == 0)
        return;
    if (type != Vog::VogQueryRep::statsRepCid) {
        OnUnexpectedReply(type, bytes, length);
        return;
    }
    Vog::VogQueryRep reply;
    // The decoded choice must agree with the message type, or the cast below would read the value
    // as the wrong class.
    if (!Vog::AsnBuffer::Decode(bytes, static_cast<unsigned>(length), reply) || reply.choiceId != type)
        return;
    const auto& stats = static_cast<const Vog::VogStatsRep&>(*reply.value);
    // A record without its groups leaves the versions at 0 and the role empty.
    statsVersion_ = stats.statics ? int32_t(stats.statics->statsVersion) : 0;
    // A std::string can't be built from a null pointer, so a missing role text becomes an empty
    // string.
    userRole_ = stats.statics ? std::string(static_cast<const char*>(stats.statics->userRole)
                                                ? static_cast<const char*>(stats.statics->userRole)
                                                : "")
                              : std::string();
    accessVersion_ = stats.dynamics ? int32_t(stats.dynamics->accessVersion) : 0;
    statsReceived_ = true;
}

HRESULT CTableMgr::Connect()
{
    connected_ = false;
    HRESULT hr = RequestStatistics();
    if (FAILED(hr))
        return hr;
    // Must come before BuildCatalogue, as the table metadata reads permanentTables while it is
    // constructed.
    ReadSettings();
    BuildCatalogue();
    loaded_ = 0;
    toLoad_ = 0;
    for (auto& t : catalogue_)
        if (t->IsPermanent() && !t->IsOpen())
            ++toLoad_;
    hr = wrel_->put_Polling(VARIANT_TRUE);
    if (FAILED(hr))
        return hr;
    // From here AbortLoad has an effect even when no table is loading: it leaves its status in
    // pendingAbort_.
    isLoading_ = true;
    pendingAbort_ = S_OK;
    hr = S_OK;
    const std::string format = UiLanguageIsHungarian() ? "Let\xF6lt\xE9s: " : "Downloading: ";
    for (size_t i = 0; i < catalogue_.size() && SUCCEEDED(hr); ++i) {
        CTableMeta& t = *catalogue_[i];
        if (!t.IsPermanent() || t.IsOpen())
            continue;
        OnLoadProgress(loaded_, toLoad_, format + t.GetDisplayText());
        // The progress call above may have led to AbortLoad, so the status is checked before the
        // next table is opened.
        if (FAILED(hr = pendingAbort_))
            break;
        CTableBase* table = nullptr;
        // The reference returned here is not released: it keeps the permanent table open until its
        // metadata is destroyed.
        hr = t.OpenTable(&table, nullptr);
        if (SUCCEEDED(hr))
            ++loaded_;
    }
    isLoading_ = false;
    // Set even when a download failed. The caller learns of that from hr, and the tables loaded so
    // far stay until Disconnect.
    connected_ = true;
    OnLoadComplete(hr, std::string());
    return hr;
}

// The order matters: the cache directory is prepared before the tables go, and the user id is
// cleared last because both the directory and the log-off need it. A second call finds no user and
// does not log out again.
void CTableMgr::Disconnect()
{
    if (connected_) {
        ReadSettings();
        if (settings_.cacheEnabled && !userId_.empty())
            win32::EnsurePrivateDirectory(CacheDirectory());
    }
    ClearCatalogue();
    connected_ = false;
    if (wrel_ && !userId_.empty())
        wrel_->Logout();
    userId_.clear();
    userRole_.clear();
    dataSourceName_.clear();
    statsVersion_ = accessVersion_ = 0;
    statsReceived_ = false;
    isLoading_ = false;
    loaded_ = toLoad_ = 0;
}

void CTableMgr::ClearCatalogue()
{
    // Tables write their caches while the manager still counts as connected.
    while (!catalogue_.empty())
        catalogue_.pop_back();
}

// Works in two passes over the reply choice: first the enumerations found in the replies, then one
// table for each usable reply.
void CTableMgr::BuildCatalogue()
{
    ClearCatalogue();
    const AsnChoiceTypeDesc& replies = Vog::VogQueryRep::_desc;
    std::function<void(const AsnTypeDesc*)> addEnums = [&](const AsnTypeDesc* d) {
        // An alias only wraps another type, so the chain is followed to the real one before its
        // kind is tested.
        while (d && d->type == AsnTypeDesc::ALIAS)
            d = static_cast<const AsnAliasTypeDesc*>(d)->alias;
        if (!d)
            return;
        if (d->type == AsnTypeDesc::ENUMERATED) {
            // An enumeration used by several replies shares one descriptor, and gets one table.
            if (!FindTableByType(d))
                catalogue_.push_back(std::make_unique<CEnumTableMeta>(*this, d));
        } else if (d->type == AsnTypeDesc::SEQUENCE) {
            for (const AsnSe_MemberDesc* m = static_cast<const AsnSe_TypeDesc*>(d)->members; m->name; ++m)
                addEnums(m->desc);
        }
    };
    for (const AsnChoiceMemberDesc* m = replies.members; m->name; ++m)
        addEnums(m->desc);
    for (const AsnChoiceMemberDesc* m = replies.members; m->name; ++m) {
        if (m->choiceId == 0)
            continue;
        auto meta = std::make_unique<CDataTableMeta>(*this, m->desc, m->choiceId);
        // Metadata that found a reason against its type is dropped here.
        if (meta->IsValid())
            catalogue_.push_back(std::move(meta));
    }
}

CTableMeta* CTableMgr::FindTable(const std::string& name) const
{
    for (auto& t : catalogue_)
        if (name == t->GetName())
            return t.get();
    return nullptr;
}

CTableMeta* CTableMgr::FindTableByType(const AsnTypeDesc* desc) const
{
    for (auto& t : catalogue_)
        if (t->GetDesc() == desc)
            return t.get();
    return nullptr;
}

// A name in the map wins; otherwise one is made from the identifier. "VogStatsRep" loses prefix
// and suffix and gives "Stats"; "userRole.statsVersion" gives "User Role/Stats Version".
std::string CTableMgr::DescribeName(const std::string& id) const
{
    if (const char* text = LookupName(id))
        return text;
    std::string s = id;
    if (s.compare(0, prefix_.size(), prefix_) == 0)
        s.erase(0, prefix_.size());
    // The strict comparison keeps a name that consists of the suffix alone: "VogRep" gives "Rep",
    // not an empty text.
    if (s.size() > suffix_.size() && s.compare(s.size() - suffix_.size(), suffix_.size(), suffix_) == 0)
        s.erase(s.size() - suffix_.size());
    const char sep = separator_.empty() ? '\0' : separator_[0];
    std::string out;
    bool upperNext = true;
    for (size_t i = 0; i < s.size(); ++i) {
        // The character functions are undefined for negative values, which a plain char may hold
        // for accented letters.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (sep && s[i] == sep) {
            out += '/';
            upperNext = true;
            continue;
        }
        if (upperNext) {
            out += static_cast<char>(std::toupper(c));
            upperNext = false;
            continue;
        }
        if (std::isupper(c)) {
            // Index i - 1 exists, as the first character was handled by upperNext. A capital
            // starts a word after a non-capital or before a small letter, so "DBName" becomes "DB
            // Name".
            const bool afterNonUpper = !std::isupper(static_cast<unsigned char>(s[i - 1]));
            const bool beforeLower = i + 1 < s.size() && std::islower(static_cast<unsigned char>(s[i + 1]));
            if (afterNonUpper || beforeLower)
                out += ' ';
        }
        out += static_cast<char>(c);
    }
    return out;
}

// Sets the poll period to 1 for the length of a load; EndLoad puts the configured one back, so the
// two calls belong together.
HRESULT CTableMgr::BeginLoad(CDataTable* table)
{
    loading_ = table;
    return wrel_ ? wrel_->put_MinPollPeriod(1) : S_OK;
}

HRESULT CTableMgr::EndLoad(CDataTable* table)
{
    // Another table may have begun loading since; its entry must not be wiped.
    if (loading_ == table)
        loading_ = nullptr;
    return wrel_ ? wrel_->put_MinPollPeriod(static_cast<int>(settings_.pollTimeout)) : S_OK;
}

void CTableMgr::AbortLoad(HRESULT status)
{
    // The table being loaded takes the status itself. With no load and no download running, the
    // call has no effect.
    if (loading_)
        loading_->SetAbortStatus(status);
    else if (isLoading_)
        // Between two tables of the download (a progress listener aborting,
        // say): the next table is not started.
        pendingAbort_ = status;
}

void CTableMgr::OnBadReply(CDataTable& table, HRESULT hr)
{
    if (loading_ == &table)
        table.SetAbortStatus(hr);
}

HRESULT CTableMgr::SendQuery(Vog::VogQueryReq& request, IWrelTarget* target, bool blocking)
{
    // The message type sent below is the choice id of upQueryMsg, so a request without it can't go
    // out.
    if (!target || !request.upQueryMsg)
        return E_UNEXPECTED;
    unsigned length = 0;
    char* bytes = Vog::AsnBuffer::Encode(request, length);
    if (!bytes || length == 0)
        return E_FAIL;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, length);
    if (!array)
        return E_OUTOFMEMORY;
    std::memcpy(array->pvData, bytes, length);
    const HRESULT hr = target->SendMsg(request.upQueryMsg->choiceId, &array, blocking ? VARIANT_TRUE : VARIANT_FALSE);
    // SendMsg gets the array by address, but it still belongs to this method, which frees it
    // whether or not the send succeeded.
    SafeArrayDestroy(array);
    return hr;
}

} // namespace vogprovider
