/*
 * Implements the OLE DB data source object: it keeps the initialisation and information
 * properties, logs on to the host through its table manager, and hands out sessions. A consumer
 * sets properties, then calls Initialize, which logs on directly or through a login dialog and
 * starts the connection. The manager reports back through the On... callbacks, which forward to
 * the source; a successful LoadComplete sets the initialised flag. That flag gates CreateSession
 * and the information properties, and Uninitialize clears it once no sessions are counted.
 * Progress, completion and unexpected replies also go out to the consumer's connection point
 * sinks.
 */
#include "datasource.h"

#include "datatable.h"
#include "prompt.h"
#include "rowsetprops.h"
#include "session.h"

#include <oledb/errors.h>
#include <oledb/helpers.h>
#include <vogmsg/vogdigest.h>

#include <com/errorinfo.h>
#include <com/memory.h>
#include <win32/registry.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vogprovider {
namespace {

// This bit of flags_ means that a load has completed successfully. It lies inside the 0xFF0 mask
// that Uninitialize clears, so moving it outside those bits would leave the source initialised
// after a disconnect.
constexpr DWORD kInitialised = 0x10;
constexpr const char* kSource = "Vog Data Provider";

// The variant type does more than describe the property: the constructor picks the default value
// by it, and SetProperties reports it as the type of the id.
struct PropDef {
    DBPROPID id;
    VARTYPE vt;
    const char16_t* name;
};

// One table drives the defaults, the property information and the test for a known id, so a new
// entry takes effect in all of them. The constructor gives a VT_I2 entry the prompt default, so a
// second property of that type would need a case of its own.
const PropDef kInit[] = {
    {DBPROP_AUTH_PASSWORD, VT_BSTR, u"Password"},
    {DBPROP_AUTH_PERSIST_SENSITIVE_AUTHINFO, VT_BOOL, u"Persist Security Info"},
    {DBPROP_AUTH_USERID, VT_BSTR, u"User ID"},
    {DBPROP_INIT_ASYNCH, VT_I4, u"Asynchronous Processing"},
    {DBPROP_INIT_DATASOURCE, VT_BSTR, u"Data Source"},
    {DBPROP_INIT_HWND, VT_I4, u"Window Handle"},
    {DBPROP_INIT_LCID, VT_I4, u"Locale Identifier"},
    {DBPROP_INIT_LOCATION, VT_BSTR, u"Location"},
    {DBPROP_INIT_MODE, VT_I4, u"Mode"},
    {DBPROP_INIT_OLEDBSERVICES, VT_I4, u"OLE DB Services"},
    {DBPROP_INIT_PROMPT, VT_I2, u"Prompt"},
    {DBPROP_INIT_PROTECTION_LEVEL, VT_I4, u"Protection Level"},
    {DBPROP_INIT_PROVIDERSTRING, VT_BSTR, u"Extended Properties"},
    {DBPROP_INIT_TIMEOUT, VT_I4, u"Connect Timeout"},
};

// The view set as views of this provider have it, read-only; consumers
// ask the data source for it to learn whether views are offered.
const std::pair<DBPROPID, bool> kView[] = {
    {DBPROP_IAccessor, true},   {DBPROP_IColumnsInfo, true}, {DBPROP_ISupportErrorInfo, false},
    {DBPROP_IViewRowset, true}, {DBPROP_IViewChapter, true}, {DBPROP_IViewSort, true},
    {DBPROP_IViewFilter, true},
};

// What the property information lists: the initialisation set, then the
// rowset and view sets of the provider's rowsets.
struct InfoEntry {
    DBPROPID id;
    DBPROPFLAGS flags;
    VARTYPE vt;
    // Borrowed pointer: the text has to stay valid until GetPropertyInfo has copied it into the
    // caller's description buffer.
    const char16_t* name;
};

struct InfoSet {
    GUID id;
    std::vector<InfoEntry> entries;
};

// The list is built afresh and returned by value on each call, which lets GetPropertyInfo move the
// sets it wants out of the result.
std::vector<InfoSet> PropertyInfoSets()
{
    std::vector<InfoSet> sets(1, InfoSet{DBPROPSET_DBINIT, {}});
    // The password is listed without the read flag, in keeping with GetProperties, which reports
    // it as not supported when asked for it by id.
    for (const PropDef& p : kInit)
        sets[0].entries.push_back(
            {p.id, DBPROPFLAGS_DBINIT | DBPROPFLAGS_WRITE | (p.id == DBPROP_AUTH_PASSWORD ? 0 : DBPROPFLAGS_READ), p.vt,
             p.name});
    for (const PropertySetDef& def : RowsetPropertySets()) {
        InfoSet set{*def.set, {}};
        for (size_t i = 0; i < def.count; ++i) {
            const PropertyDef& p = def.properties[i];
            set.entries.push_back({p.id, p.flags, p.type, RowsetPropertyDescription(p.id)});
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

// Returns null for an id outside kInit; SetProperties turns that into VT_EMPTY to mark the id as
// unknown.
const PropDef* FindInit(DBPROPID id)
{
    for (const PropDef& p : kInit)
        if (p.id == id)
            return &p;
    return nullptr;
}

CComVariant Long(LONG v)
{
    CComVariant out;
    out.vt = VT_I4;
    out.lVal = v;
    return out;
}
CComVariant Short(SHORT v)
{
    CComVariant out;
    out.vt = VT_I2;
    out.iVal = v;
    return out;
}
// Automation's true is VARIANT_TRUE, which is -1 and not 1, so the C++ bool is mapped explicitly.
CComVariant Bool(bool v)
{
    CComVariant out;
    out.vt = VT_BOOL;
    out.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return out;
}
CComVariant Text(const std::string& v) { return CComVariant(v.c_str()); }

// Property sets collected and handed out in task memory.
class SetBuilder {
public:
    // A null value records the property as not supported instead of leaving it out, so the caller
    // gets an entry for it with a status. Sets appear in the order in which they were first added,
    // and later properties of the same set join the existing group.
    void Add(const GUID& set, DBPROPID id, const VARIANT* value)
    {
        auto it = std::find_if(sets_.begin(), sets_.end(), [&](const auto& s) { return s.first == set; });
        if (it == sets_.end())
            it = sets_.insert(sets_.end(), {set, {}});
        DBPROP prop{};
        prop.dwPropertyID = id;
        VariantInit(&prop.vValue);
        // The copy is deep, so a string handed out does not share memory with the source's own
        // property maps. DBPROP has no destructor, and the vector then carries the variant along
        // bit by bit.
        if (value)
            VariantCopy(&prop.vValue, value);
        else {
            prop.dwStatus = DBPROPSTATUS_NOTSUPPORTED;
            ++missing_;
        }
        it->second.push_back(prop);
        ++total_;
    }
    // Moves the collected properties into arrays the caller frees. The memcpy passes ownership of
    // any strings inside the variants along with the bits, so a builder must be handed out once
    // and not used again. At least one element is allocated, so that an empty result still yields
    // a real block.
    HRESULT HandOut(ULONG* count, DBPROPSET** out)
    {
        *out = static_cast<DBPROPSET*>(CoTaskMemAlloc(std::max<size_t>(1, sets_.size()) * sizeof(DBPROPSET)));
        if (!*out)
            return E_OUTOFMEMORY;
        ULONG s = 0;
        for (auto& [guid, props] : sets_) {
            auto* array = static_cast<DBPROP*>(CoTaskMemAlloc(std::max<size_t>(1, props.size()) * sizeof(DBPROP)));
            if (!props.empty())
                std::memcpy(array, props.data(), props.size() * sizeof(DBPROP));
            (*out)[s++] = DBPROPSET{array, static_cast<ULONG>(props.size()), guid};
        }
        *count = s;
        // The result grades the whole request: with three properties, none missing gives S_OK, one
        // missing gives DB_S_ERRORSOCCURRED and three missing give DB_E_ERRORSOCCURRED. An empty
        // request has nothing missing and gives S_OK. The arrays are handed out in all of these
        // cases, so the caller has to free them even after the error code.
        return missing_ == 0 ? S_OK : missing_ < total_ ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
    }

private:
    // A vector of pairs rather than a map, because GUID has no ordering and the order of the
    // request is to be kept.
    std::vector<std::pair<GUID, std::vector<DBPROP>>> sets_;
    size_t missing_ = 0, total_ = 0;
};

// The description of the thread's error info, else fallback.
std::string TakeErrorText(const char* fallback)
{
    // GetErrorInfo also clears the thread's error object, so the text can be taken once; a second
    // call without a new error in between returns the fallback.
    CComPtr<IErrorInfo> info;
    CComBSTR description;
    if (GetErrorInfo(0, &info) == S_OK && info && SUCCEEDED(info->GetDescription(&description)) &&
        description.Length() > 0)
        return description.ToAnsi();
    return fallback;
}

// Lets the login dialog try credentials against the table manager without knowing about it.
// Initialize creates it on the stack for one dialog run and afterwards reads the digest of the
// last attempt, which is the successful one when the dialog returns true.
class DialogLogon : public LoginAttempt {
public:
    DialogLogon(CTableMgr& mgr, const std::string& location) : mgr_(mgr), location_(location) {}
    bool Try(const std::string& userId, const std::string& password, std::string& failure) override
    {
        // The digest depends on the user ID as well as the password, so it has to be made again
        // for each attempt; the user may have changed either field.
        digest = Vog::MakePasswordDigest(password, userId);
        const HRESULT hr = mgr_.Logon(userId, digest, location_);
        if (SUCCEEDED(hr))
            return true;
        failure = TakeErrorText(UiLanguageIsHungarian() ? "Ismeretlen hiba" : "Unknown error");
        // The accented letters are single-byte escapes. A hex escape takes in all hex digits that
        // follow it, so a letter from a to f directly after one would have to go into a separate
        // string literal.
        Prompts().ShowError(failure, UiLanguageIsHungarian() ? "Meghi\xFAsult bel\xE9p\xE9s!" : "Login failed!");
        return false;
    }
    std::string digest;

private:
    CTableMgr& mgr_;
    std::string location_;
};

} // namespace

void CSourceTableMgr::OnLoadProgress(ULONG loaded, ULONG toLoad, const std::string& text)
{
    source_.LoadProgress(loaded, toLoad, text);
}
void CSourceTableMgr::OnLoadComplete(HRESULT status, const std::string& text) { source_.LoadComplete(status, text); }
void CSourceTableMgr::OnUnexpectedReply(LONG type, const char* bytes, size_t length)
{
    source_.UnexpectedReply(type, bytes, length);
}
void CSourceTableMgr::OnCriticalError(LONG code, const std::string& text) { source_.CriticalError(code, text); }
// The override replaces the base handling, so it calls the base explicitly before the source
// reports the error text.
void CSourceTableMgr::OnBadReply(CDataTable& table, HRESULT hr)
{
    CTableMgr::OnBadReply(table, hr);
    source_.BadReply(table, hr);
}

// Unregistering ends with the class helper; registering goes on to write the provider's
// description under the class key, which the helper has to have created by then.
HRESULT CDPSource::UpdateRegistry(BOOL doRegister)
{
    static const com::ClassRegistration registration{VOG_PROVIDER_PROGID, "VogData.Provider", kSource, "Apartment"};
    HRESULT hr = UpdateClassRegistry(CLSID_VogDataProvider, registration, doRegister);
    if (FAILED(hr) || !doRegister)
        return hr;
    const std::string key = "CLSID\\" + com::GuidToString(CLSID_VogDataProvider);
    HKEY clsid = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_ALL_ACCESS, &clsid) != ERROR_SUCCESS)
        return E_FAIL;
    // The size of a REG_SZ value counts the terminating null, hence the + 1: the 17 characters of
    // the description are written as 18 bytes.
    RegSetValueEx(clsid, "OLE DB Provider", 0, REG_SZ, reinterpret_cast<const BYTE*>(kSource),
                  static_cast<DWORD>(std::strlen(kSource) + 1));
    RegCloseKey(clsid);
    return S_OK;
}

// Fills in an entry for every id in kInit, which InitProperty depends on, since it fails for an id
// without one. The manager receives a reference to a source still under construction, so it must
// not call back before the constructor has finished.
CDPSource::CDPSource() : mgr_(*this)
{
    for (const PropDef& p : kInit) {
        switch (p.vt) {
        case VT_BSTR: init_[p.id] = Text(""); break;
        case VT_BOOL: init_[p.id] = Bool(false); break;
        // With this default the login dialog appears just when the user ID or the password is
        // missing.
        case VT_I2: init_[p.id] = Short(DBPROMPT_COMPLETEREQUIRED); break;
        default: init_[p.id] = Long(p.id == DBPROP_INIT_MODE ? 1 : 0); break;
        }
    }
    // These values are held from the start, but GetProperties releases them only while the source
    // is initialised. Connection status and user name are the two that change later, in
    // LoadComplete, Uninitialize and CriticalError.
    SetInfo(DBPROP_ACTIVESESSIONS, Long(0));
    SetInfo(DBPROP_BYREFACCESSORS, Bool(false));
    SetInfo(DBPROP_CONNECTIONSTATUS, Long(0));
    SetInfo(DBPROP_DATASOURCEREADONLY, Bool(true));
    SetInfo(DBPROP_DSOTHREADMODEL, Long(2));
    SetInfo(DBPROP_IDENTIFIERCASE, Long(4));
    SetInfo(DBPROP_MAXROWSIZE, Long(0));
    SetInfo(DBPROP_MAXROWSIZEINCLUDESBLOB, Bool(false));
    SetInfo(DBPROP_MAXTABLESINSELECT, Long(1));
    SetInfo(DBPROP_MULTIPLERESULTS, Long(0));
    SetInfo(DBPROP_MULTIPLESTORAGEOBJECTS, Bool(true));
    SetInfo(DBPROP_NULLCOLLATION, Long(4));
    SetInfo(DBPROP_OLEOBJECTS, Long(1));
    SetInfo(DBPROP_PERSISTENTIDTYPE, Long(4));
    SetInfo(DBPROP_PROVIDEROLEDBVER, Text("02.00"));
    SetInfo(DBPROP_QUOTEDIDENTIFIERCASE, Long(4));
    SetInfo(DBPROP_ROWSETCONVERSIONSONCOMMAND, Bool(true));
    SetInfo(DBPROP_SQLSUPPORT, Long(0));
    SetInfo(DBPROP_STRUCTUREDSTORAGE, Long(1));
    SetInfo(DBPROP_SUBQUERIES, Long(0));
    SetInfo(DBPROP_USERNAME, Text(""));
    SetInfo(DBPROP_DATASOURCENAME, Text("Vog Trading Host"));
    SetInfo(DBPROP_DBMSNAME, Text("Vog Trading Host"));
    SetInfo(DBPROP_DBMSVER, Text("01.00"));
    SetInfo(DBPROP_PROVIDERNAME, Text("VogProvider"));
    SetInfo(DBPROP_PROVIDERVER, Text("01.00.0000"));
}

CDPSource::~CDPSource() = default;

// A failure here makes the creation of the COM object itself fail, so no consumer sees a source
// whose Wrel object could not be made.
HRESULT CDPSource::FinalConstruct() { return mgr_.CreateWrel(); }

// Disconnects while the source is still whole, because the manager's callbacks go through its
// reference to this object.
void CDPSource::FinalRelease() { mgr_.Disconnect(); }

// Converts a copy to the type the caller needs and leaves the stored value as it is. A value that
// cannot be converted, such as non-numeric text asked for as VT_I2, fails with the code of
// VariantChangeType, which Initialize passes on.
HRESULT CDPSource::InitProperty(DBPROPID id, VARTYPE vt, CComVariant& out) const
{
    auto it = init_.find(id);
    if (it == init_.end())
        return E_FAIL;
    return VariantChangeType(&out, &it->second, 0, vt);
}

HRESULT CDPSource::Logon(const std::string& user, const std::string& password, const std::string& location)
{
    return mgr_.Logon(user, password, location);
}

// Reads the properties, logs on and connects. It does not set the initialised flag itself: that
// waits for LoadComplete to report success, and until then CreateSession refuses. The mutex is
// recursive, so a call back into the source on the same thread does not deadlock.
HRESULT CDPSource::Initialize()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Clears any error object left by an earlier call, so that a consumer does not read an old
    // message as belonging to this one.
    SetErrorInfo(0, nullptr);
    if (flags_ & kInitialised)
        return DB_E_ALREADYINITIALIZED;
    // Covers the time between Connect and LoadComplete, when the initialised flag is not yet set
    // and the check above would let a second call through.
    if (mgr_.IsLoading())
        return E_UNEXPECTED;
    CComVariant dataSource, extended, location, prompt, user, password;
    HRESULT hr = S_OK;
    if (FAILED(hr = InitProperty(DBPROP_INIT_DATASOURCE, VT_BSTR, dataSource)) ||
        FAILED(hr = InitProperty(DBPROP_INIT_PROVIDERSTRING, VT_BSTR, extended)) ||
        FAILED(hr = InitProperty(DBPROP_INIT_LOCATION, VT_BSTR, location)) ||
        FAILED(hr = InitProperty(DBPROP_INIT_PROMPT, VT_I2, prompt)) ||
        FAILED(hr = InitProperty(DBPROP_AUTH_USERID, VT_BSTR, user)) ||
        FAILED(hr = InitProperty(DBPROP_AUTH_PASSWORD, VT_BSTR, password)))
        return hr;
    // Parsed before the data source name is applied, so a name given in its own property has the
    // last word. An empty name leaves the manager's setting alone.
    mgr_.ParseExtendedProperties(com::BstrToAnsi(extended.bstrVal));
    const std::string source = com::BstrToAnsi(dataSource.bstrVal);
    if (!source.empty())
        mgr_.SetDataSourceName(source);
    const std::string where = com::BstrToAnsi(location.bstrVal);
    const std::string userId = com::BstrToAnsi(user.bstrVal);
    const std::string pass = com::BstrToAnsi(password.bstrVal);
    // With a user ID but no password, COMPLETE and COMPLETEREQUIRED both open the dialog; the
    // latter also locks the user field. With both present, neither opens it. PROMPT opens it in
    // any case, and any other value logs on with whatever is there, even if it is empty.
    const bool incomplete = userId.empty() || pass.empty();
    bool dialog = false;
    LoginDialogState state{userId, pass, true, false};
    switch (prompt.iVal) {
    case DBPROMPT_PROMPT: dialog = true; break;
    case DBPROMPT_COMPLETE: dialog = incomplete; break;
    case DBPROMPT_COMPLETEREQUIRED:
        dialog = incomplete;
        state.userEditable = userId.empty();
        break;
    default: break;
    }
    // The focus goes to the first field that needs typing. A known user ID gives true; if both
    // fields are empty and editable it gives false, so that the user ID comes first.
    state.focusOnPassword = !userId.empty() || !state.userEditable;
    if (!dialog) {
        // The password property is passed on as it stands, whereas the dialog path makes a digest
        // first.
        hr = Logon(userId, pass, where);
        if (FAILED(hr))
            return hr;
    } else {
        DialogLogon attempt(mgr_, where);
        // False from the dialog means that it ended without a successful logon. Failed attempts
        // were already shown to the user by DialogLogon, so just the cancellation is reported
        // here.
        if (!Prompts().RunLoginDialog(state, attempt))
            return com::ReportError(DB_E_CANCELED, IID_IDBInitialize, kSource,
                                    UiLanguageIsHungarian() ? "Bel\xE9p\xE9s visszavonva." : "Login canceled by user.");
        // The properties take over what the dialog logged on with, so that they describe the
        // actual logon and not the incomplete input.
        init_[DBPROP_AUTH_USERID] = Text(mgr_.UserId());
        init_[DBPROP_AUTH_PASSWORD] = Text(attempt.digest);
    }
    hr = mgr_.Connect();
    if (FAILED(hr)) {
        // Drops whatever the failed attempt left open, so that a later Initialize starts from a
        // disconnected manager.
        mgr_.Disconnect();
        return hr;
    }
    return S_OK;
}

// Refused during a load and while an initialised source still has sessions. On a source that was
// not initialised it just resets the status and succeeds. The user ID property survives while the
// password is emptied, so the next Initialize with the default prompt opens the dialog again
// unless a password is set.
HRESULT CDPSource::Uninitialize()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    SetErrorInfo(0, nullptr);
    if (mgr_.IsLoading())
        return E_UNEXPECTED;
    if ((flags_ & kInitialised) && children_ > 0)
        return DB_E_OBJECTOPEN;
    if (flags_ & kInitialised) {
        mgr_.Disconnect();
        // Clears bits 4 to 11, the initialised bit 0x10 among them, and keeps the flags outside
        // that range.
        flags_ &= ~0xFF0u;
        // The digest the dialog left there logs on as well as the password.
        init_[DBPROP_AUTH_PASSWORD] = Text("");
        SetInfo(DBPROP_CONNECTIONSTATUS, Long(0));
        SetInfo(DBPROP_USERNAME, Text(""));
    }
    // GetStatus returns this value until the next LoadComplete replaces it.
    asynchStatus_ = E_UNEXPECTED;
    statusText_.clear();
    hasStatusText_ = false;
    return S_OK;
}

HRESULT CDPSource::CreateSession(IUnknown* outer, REFIID iid, IUnknown** session)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    SetErrorInfo(0, nullptr);
    if (!session)
        return E_INVALIDARG;
    *session = nullptr;
    if (!(flags_ & kInitialised))
        return com::ReportError(E_UNEXPECTED, IID_IDBCreateSession, kSource,
                                "Data Source was not properly initialized");
    if (outer)
        return DB_E_NOAGGREGATION;
    CComObject<CDPSession>* made = nullptr;
    HRESULT hr = CComObject<CDPSession>::CreateInstance(&made);
    if (FAILED(hr))
        return hr;
    // A newly created COM object starts with a reference count of zero. This reference keeps the
    // session alive through SetSite, and destroys it on return if the requested interface is not
    // there; otherwise the caller is left with the reference from QueryInterface.
    CComPtr<IUnknown> hold(made->GetUnknown());
    made->SetSite(this);
    ++children_;
    return hold->QueryInterface(iid, reinterpret_cast<void**>(session));
}

// Asks the sinks before stopping a load. One S_FALSE is enough to veto, in which case the load
// goes on and DB_E_CANCELED tells the caller that the abort itself was called off. Without a veto
// the same code goes to the manager as the reason for ending the load.
HRESULT CDPSource::Abort(HCHAPTER, DBASYNCHOP)
{
    SetErrorInfo(0, nullptr);
    if (!mgr_.IsLoading())
        return E_UNEXPECTED;
    ULONG loaded = 0, toLoad = 0;
    mgr_.GetProgress(loaded, toLoad);
    bool vetoed = false;
    IConnectionPointImpl<CDPSource, &IID_IDBAsynchNotify>::ForEachSink<IDBAsynchNotify>([&](IDBAsynchNotify* sink) {
        if (sink->OnProgress(DB_NULL_HCHAPTER, DBASYNCHOP_OPEN, loaded, toLoad, DBASYNCHPHASE_CANCELED, nullptr) ==
            S_FALSE)
            vetoed = true;
    });
    if (vetoed)
        return DB_E_CANCELED;
    mgr_.AbortLoad(DB_E_CANCELED);
    return S_OK;
}

// The return value is the state of the last load rather than the success of this call. The
// progress and phase pointers are optional.
HRESULT CDPSource::GetStatus(HCHAPTER, DBASYNCHOP, DBCOUNTITEM* progress, DBCOUNTITEM* progressMax,
                             DBASYNCHPHASE* phase, LPOLESTR* statusText)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    SetErrorInfo(0, nullptr);
    ULONG loaded = 0, toLoad = 0;
    mgr_.GetProgress(loaded, toLoad);
    if (progress)
        *progress = loaded;
    if (progressMax)
        *progressMax = toLoad;
    // COMPLETE here just means that no load is running, which is also true before the first
    // Initialize; the returned status tells the difference.
    if (phase)
        *phase = mgr_.IsLoading() ? DBASYNCHPHASE_INITIALIZATION : DBASYNCHPHASE_COMPLETE;
    if (statusText) {
        if (*statusText)
            *statusText = nullptr;
        else
            *statusText = hasStatusText_ ? oledb::TaskStringFromAnsi(statusText_) : nullptr;
    }
    return asynchStatus_;
}

// Collects the answers in a SetBuilder, where the two lambdas decide what counts as supported.
// Asking for the user ID and the password by id gives two entries, the second marked as not
// supported, and DB_S_ERRORSOCCURRED. Asking for everything leaves the password out, so that such
// a request is not reported as partly failed.
HRESULT CDPSource::GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                                 DBPROPSET** prgPropertySets)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    SetErrorInfo(0, nullptr);
    if (!pcPropertySets || !prgPropertySets || (cPropertyIDSets && !rgPropertyIDSets))
        return E_INVALIDARG;
    *pcPropertySets = 0;
    *prgPropertySets = nullptr;
    const bool initialised = (flags_ & kInitialised) != 0;
    SetBuilder builder;
    auto addInit = [&](DBPROPID id) {
        auto it = init_.find(id);
        // The password is written, never read back.
        builder.Add(DBPROPSET_DBINIT, id, it != init_.end() && id != DBPROP_AUTH_PASSWORD ? &it->second : nullptr);
    };
    auto addInfo = [&](DBPROPID id) {
        auto it = info_.find(id);
        builder.Add(DBPROPSET_DATASOURCEINFO, id, initialised && it != info_.end() ? &it->second : nullptr);
    };
    if (cPropertyIDSets == 0) {
        for (const PropDef& p : kInit)
            if (p.id != DBPROP_AUTH_PASSWORD)
                addInit(p.id);
        if (initialised)
            for (const auto& [id, value] : info_)
                addInfo(id);
        return builder.HandOut(pcPropertySets, prgPropertySets);
    }
    for (ULONG s = 0; s < cPropertyIDSets; ++s) {
        const DBPROPIDSET& set = rgPropertyIDSets[s];
        if (set.guidPropertySet == DBPROPSET_PROPERTIESINERROR)
            return E_INVALIDARG;
        if (set.cPropertyIDs && !set.rgPropertyIDs)
            return E_INVALIDARG;
        const bool init = set.guidPropertySet == DBPROPSET_DBINIT;
        const bool info = set.guidPropertySet == DBPROPSET_DATASOURCEINFO;
        // Known ids come first, in the order of kView, followed by the unknown ones, so the result
        // need not follow the order of the request. A known id asked for twice is answered once.
        if (set.guidPropertySet == DBPROPSET_VIEW) {
            for (const auto& [id, value] : kView) {
                bool asked = set.cPropertyIDs == 0;
                for (ULONG i = 0; i < set.cPropertyIDs; ++i)
                    asked |= set.rgPropertyIDs[i] == id;
                const CComVariant v = Bool(value);
                if (asked)
                    builder.Add(DBPROPSET_VIEW, id, &v);
            }
            for (ULONG i = 0; i < set.cPropertyIDs; ++i)
                if (std::none_of(std::begin(kView), std::end(kView),
                                 [&](const auto& p) { return p.first == set.rgPropertyIDs[i]; }))
                    builder.Add(DBPROPSET_VIEW, set.rgPropertyIDs[i], nullptr);
            continue;
        }
        // An empty id list asks for the whole set. A set that is unknown, or the information set
        // before initialisation, then adds nothing, whereas naming ids in it gives an entry marked
        // as not supported for each.
        if (set.cPropertyIDs == 0) {
            if (init)
                for (const PropDef& p : kInit)
                    if (p.id != DBPROP_AUTH_PASSWORD)
                        addInit(p.id);
            if (info && initialised)
                for (const auto& [id, value] : info_)
                    addInfo(id);
            continue;
        }
        for (ULONG i = 0; i < set.cPropertyIDs; ++i) {
            const DBPROPID id = set.rgPropertyIDs[i];
            if (init)
                addInit(id);
            else if (info)
                addInfo(id);
            else
                builder.Add(set.guidPropertySet, id, nullptr);
        }
    }
    return builder.HandOut(pcPropertySets, prgPropertySets);
}

// Works in two passes: it measures and allocates everything first, then fills it in, so that
// running out of memory can be undone in one place. All descriptions share one buffer, and each
// property points into it.
HRESULT CDPSource::GetPropertyInfo(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[],
                                   ULONG* pcPropertyInfoSets, DBPROPINFOSET** prgPropertyInfoSets,
                                   OLECHAR** ppDescBuffer)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    SetErrorInfo(0, nullptr);
    if (!pcPropertyInfoSets || !prgPropertyInfoSets)
        return E_INVALIDARG;
    *pcPropertyInfoSets = 0;
    *prgPropertyInfoSets = nullptr;
    if (ppDescBuffer)
        *ppDescBuffer = nullptr;
    std::vector<InfoSet> sets;
    // The INITALL and ROWSETALL group ids match their one concrete set here. A requested set that
    // matches nothing is passed over; if no set matches at all, the call fails.
    for (InfoSet& set : PropertyInfoSets()) {
        bool wanted = cPropertyIDSets == 0;
        for (ULONG s = 0; s < cPropertyIDSets; ++s)
            wanted = wanted || rgPropertyIDSets[s].guidPropertySet == set.id ||
                (set.id == DBPROPSET_DBINIT && rgPropertyIDSets[s].guidPropertySet == DBPROPSET_DBINITALL) ||
                (set.id == DBPROPSET_ROWSET && rgPropertyIDSets[s].guidPropertySet == DBPROPSET_ROWSETALL);
        if (wanted)
            sets.push_back(std::move(set));
    }
    if (sets.empty())
        return DB_E_ERRORSOCCURRED;
    // Each name counts one extra character for its terminator: "Mode" and "Prompt" alone would
    // take 5 + 7 = 12.
    size_t chars = 0;
    for (const InfoSet& set : sets)
        for (const InfoEntry& e : set.entries)
            chars += std::char_traits<char16_t>::length(e.name) + 1;
    auto* buffer = static_cast<OLECHAR*>(CoTaskMemAlloc(chars * sizeof(OLECHAR)));
    auto* out = static_cast<DBPROPINFOSET*>(CoTaskMemAlloc(sets.size() * sizeof(DBPROPINFOSET)));
    bool failed = !buffer || !out;
    // The loop carries on after a failed allocation, so that every element of out holds either a
    // block or null when the cleanup below frees them; CoTaskMemFree accepts null.
    for (size_t s = 0; out && s < sets.size(); ++s) {
        out[s] = DBPROPINFOSET{nullptr, 0, sets[s].id};
        out[s].rgPropertyInfos = static_cast<DBPROPINFO*>(CoTaskMemAlloc(sets[s].entries.size() * sizeof(DBPROPINFO)));
        failed = failed || !out[s].rgPropertyInfos;
    }
    if (failed) {
        for (size_t s = 0; out && s < sets.size(); ++s)
            CoTaskMemFree(out[s].rgPropertyInfos);
        CoTaskMemFree(out);
        CoTaskMemFree(buffer);
        return E_OUTOFMEMORY;
    }
    OLECHAR* next = buffer;
    for (size_t s = 0; s < sets.size(); ++s) {
        for (const InfoEntry& e : sets[s].entries) {
            const size_t n = std::char_traits<char16_t>::length(e.name) + 1;
            std::memcpy(next, e.name, n * sizeof(OLECHAR));
            // The count serves as the write index too, so it ends up equal to the number of
            // entries in the set.
            DBPROPINFO& info = out[s].rgPropertyInfos[out[s].cPropertyInfos++];
            info = DBPROPINFO{};
            info.pwszDescription = ppDescBuffer ? next : nullptr;
            info.dwPropertyID = e.id;
            info.dwFlags = e.flags;
            info.vtType = e.vt;
            VariantInit(&info.vValues);
            next += n;
        }
    }
    *pcPropertyInfoSets = static_cast<ULONG>(sets.size());
    *prgPropertyInfoSets = out;
    // The caller owns the buffer if it asked for it. Otherwise it is freed, which is why the
    // description pointers were set to null above.
    if (ppDescBuffer)
        *ppDescBuffer = buffer;
    else
        CoTaskMemFree(buffer);
    return S_OK;
}

// The helper gets the type of an id from the first callback and stores through the second. The
// second uses the definition without a null check, so it must be called just for ids to which the
// first gave a type.
HRESULT CDPSource::SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[])
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    SetErrorInfo(0, nullptr);
    return oledb::SetInitProperties(
        cPropertySets, rgPropertySets, !(flags_ & kInitialised),
        [](DBPROPID id) {
            const PropDef* def = FindInit(id);
            return def ? def->vt : VARTYPE(VT_EMPTY);
        },
        [this](DBPROPID id, const VARIANT& value) {
            const PropDef* def = FindInit(id);
            if (value.vt != VT_EMPTY)
                init_[id] = value;
            else if (def->vt == VT_BSTR)
                init_[id] = Text("");
            else
                init_.try_emplace(id); // the default stands
        });
}

HRESULT CDPSource::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_VogDataProvider;
    return S_OK;
}

HRESULT CDPSource::get_Wrel(IUnknown** wrel)
{
    if (!wrel)
        return E_POINTER;
    *wrel = nullptr;
    // This pointer is used without being released, so it stays the manager's; QueryInterface gives
    // the caller a reference of its own.
    IWrel* w = mgr_.GetWrel();
    return w ? w->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(wrel)) : E_UNEXPECTED;
}

void CDPSource::LoadProgress(ULONG loaded, ULONG toLoad, const std::string& text)
{
    // Stored before the sinks run, so a sink that calls GetStatus finds the text of the current
    // step.
    statusText_ = text;
    hasStatusText_ = true;
    // The wide string belongs to this method, and a sink that wants to keep the text has to copy
    // it before returning.
    CComBSTR wide(text);
    IConnectionPointImpl<CDPSource, &IID_IDBAsynchNotify>::ForEachSink<IDBAsynchNotify>([&](IDBAsynchNotify* sink) {
        sink->OnProgress(DB_NULL_HCHAPTER, DBASYNCHOP_OPEN, loaded, toLoad, DBASYNCHPHASE_INITIALIZATION, wide.m_str);
    });
}

void CDPSource::LoadComplete(HRESULT status, const std::string& text)
{
    // The status and text are in place before OnStop, so a sink asking GetStatus gets the final
    // result.
    asynchStatus_ = status;
    statusText_ = text;
    hasStatusText_ = !text.empty();
    CComBSTR wide(text);
    IConnectionPointImpl<CDPSource, &IID_IDBAsynchNotify>::ForEachSink<IDBAsynchNotify>(
        [&](IDBAsynchNotify* sink) { sink->OnStop(DB_NULL_HCHAPTER, DBASYNCHOP_OPEN, status, wide.m_str); });
    if (FAILED(status))
        return;
    // Reached on success alone, and the one place that sets the flag; after a failed load the
    // source stays uninitialised and Initialize can be called again.
    flags_ |= kInitialised;
    SetInfo(DBPROP_USERNAME, Text(mgr_.UserId()));
    SetInfo(DBPROP_CONNECTIONSTATUS, Long(1));
}

void CDPSource::UnexpectedReply(LONG type, const char* bytes, size_t length)
{
    // The reply's bytes are host data of a known length: read no further.
    const std::string text(bytes ? bytes : "", bytes ? strnlen(bytes, length) : 0);
    // The message ends at the first null byte, while the array for the sinks carries the full
    // reply: of 10 bytes with a null at index 3, the error text has 3 characters and the array 10
    // bytes.
    com::ReportError(E_FAIL, GUID_NULL, kSource, text.c_str());
    mgr_.AbortLoad(E_FAIL);
    // A sink may release the consumer's last reference to the source, so this one keeps the object
    // alive until the method is done.
    CComPtr<IUnknown> hold(GetUnknown());
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(length));
    if (array && length)
        std::memcpy(array->pvData, bytes, length);
    // The array is lent to the sinks and destroyed afterwards. If it could not be allocated they
    // are still told of the reply's type, with a null array.
    IConnectionPointImpl<CDPSource, &IID_IErrorReplyNotify>::ForEachSink<IErrorReplyNotify>(
        [&](IErrorReplyNotify* sink) { sink->OnUnexpectedReply(type, array); });
    if (array)
        SafeArrayDestroy(array);
}

void CDPSource::CriticalError(LONG, const std::string& text)
{
    mgr_.AbortLoad(E_FAIL);
    // Reported after the abort, so that this text is set last and is not replaced by an error
    // raised while the load is being ended.
    com::ReportError(E_FAIL, GUID_NULL, kSource, text.c_str());
    // The initialised flag is not touched here, so on an initialised source a consumer can read
    // the changed status through GetProperties.
    SetInfo(DBPROP_CONNECTIONSTATUS, Long(2));
}

// Just records the error text, naming the table concerned; unlike the two handlers above, it does
// not end the load itself.
void CDPSource::BadReply(CDataTable& table, HRESULT hr)
{
    const std::string text = hr == E_OUTOFMEMORY
        ? "Out of memory while storing a row of " + table.Meta().GetDisplayText() + "."
        : "A reply row of " + table.Meta().GetDisplayText() + " could not be read.";
    com::ReportError(hr, GUID_NULL, kSource, text.c_str());
}

} // namespace vogprovider
