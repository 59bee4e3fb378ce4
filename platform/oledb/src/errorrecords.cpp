// The error object: records, the error info of each, and the standard texts.
#include "objects.h"

#include <oledb/components.h>
#include <oledb/errorrecords.h>
#include <oledb/errors.h>
#include <oledb/guids.h>
#include <oledb/helpers.h>

#include <com/atl.h>
#include <win32/error.h>
#include <win32/locale.h>

#include <mutex>
#include <vector>

namespace oledb {

namespace {

// One error code with its text in both languages. The English texts are plain ASCII and can stay
// narrow; the Hungarian ones are UTF-16 because letters such as ő and ű are missing from many ANSI
// code pages.
struct StandardText {
    HRESULT hr;
    const char* english;
    const char16_t* hungarian;
};

// The fallback texts, searched by exact code for both GetErrorInfo and StandardErrorText.
// FindStandardText hands out pointers into this array, so it has to stay static. A new entry needs
// a code not yet listed: the scan stops at the first match and would not reach a second one.
const StandardText kStandardTexts[] = {
    {E_FAIL, "Unspecified error.", u"Nem meghatározott hiba."},
    {E_NOTIMPL, "Not implemented.", u"Nincs megvalósítva."},
    {E_NOINTERFACE, "No such interface supported.", u"A kért felület nem támogatott."},
    {E_POINTER, "Invalid pointer.", u"Érvénytelen mutató."},
    {E_OUTOFMEMORY, "Out of memory.", u"Elfogyott a memória."},
    {E_INVALIDARG, "One or more arguments are invalid.", u"Egy vagy több argumentum érvénytelen."},
    {E_UNEXPECTED, "Catastrophic failure.", u"Végzetes hiba."},
    {E_ACCESSDENIED, "Access denied.", u"A hozzáférés megtagadva."},
    {DB_E_BADACCESSORHANDLE, "Accessor is invalid.", u"Érvénytelen elérő."},
    {DB_E_ROWLIMITEXCEEDED,
     "Row could not be inserted into the rowset without exceeding the provider's maximum number of active rows.",
     u"A sor nem szúrható be a sorhalmazba anélkül, hogy túllépné a szolgáltató aktív sorainak legnagyobb számát."},
    {DB_E_READONLYACCESSOR, "Accessor is read-only. Operation failed.",
     u"Az elérő csak olvasható. A művelet nem sikerült."},
    {DB_E_SCHEMAVIOLATION, "Values violate the database schema.", u"Az értékek sértik az adatbázis sémáját."},
    {DB_E_BADROWHANDLE, "Row handle is invalid.", u"Érvénytelen sorleíró."},
    {DB_E_OBJECTOPEN, "Object was open.", u"Az objektum nyitva volt."},
    {DB_E_BADCHAPTER, "Chapter is invalid.", u"Érvénytelen fejezet."},
    {DB_E_CANTCONVERTVALUE,
     "Data or literal value could not be converted to the type of the column in the data source.",
     u"Az adat vagy a literális érték nem alakítható át az adatforrás oszlopának típusára."},
    {DB_E_BADBINDINFO, "Binding information is invalid.", u"Érvénytelen kötési információ."},
    {DB_SEC_E_PERMISSIONDENIED, "Permission denied.", u"Nincs jogosultság."},
    {DB_E_NOTAREFERENCECOLUMN, "Column does not contain bookmarks or chapters.",
     u"Az oszlop nem tartalmaz könyvjelzőket vagy fejezeteket."},
    {DB_E_NOCOMMAND, "Command text was not set for the command object.",
     u"A parancsobjektum parancsszövege nincs megadva."},
    {DB_E_BADBOOKMARK, "Bookmark is invalid.", u"Érvénytelen könyvjelző."},
    {DB_E_PARAMNOTOPTIONAL, "No value given for one or more required parameters.",
     u"Egy vagy több kötelező paraméternek nincs értéke."},
    {DB_E_BADCOLUMNID, "Invalid column ID.", u"Érvénytelen oszlopazonosító."},
    {DB_E_BADRATIO, "Numerator was greater than denominator.", u"A számláló nagyobb volt a nevezőnél."},
    {DB_E_ERRORSINCOMMAND, "Command contained one or more errors.", u"A parancs egy vagy több hibát tartalmazott."},
    {DB_E_CANTCANCEL, "Command cannot be canceled.", u"A parancs nem szakítható meg."},
    {DB_E_DIALECTNOTSUPPORTED, "Command dialect is not supported by this provider.",
     u"A szolgáltató nem támogatja a parancs nyelvjárását."},
    {DB_E_NOTFOUND, "No key matching the described characteristics could be found within the current range.",
     u"Az aktuális tartományban nem található a megadott jellemzőknek megfelelő kulcs."},
    {DB_E_UNSUPPORTEDCONVERSION, "Requested conversion is not supported.", u"A kért átalakítás nem támogatott."},
    {DB_E_BADSTARTPOSITION, "The start position is before the first row or after the last row of the rowset.",
     u"A kezdőpozíció a sorhalmaz első sora előtt vagy utolsó sora után van."},
    {DB_E_ERRORSOCCURRED, "Multiple-step operation generated errors. Check each status value.",
     u"A többlépéses művelet hibákat okozott. Ellenőrizze az egyes állapotértékeket."},
    {DB_E_NOAGGREGATION,
     "Non-NULL controlling IUnknown was specified, and the object being created does not support aggregation.",
     u"Nem NULL vezérlő IUnknown lett megadva, és a létrehozandó objektum nem támogatja az aggregálást."},
    {DB_E_DELETEDROW, "Row handle referred to a deleted row or a row marked for deletion.",
     u"A sorleíró törölt vagy törlésre jelölt sorra hivatkozott."},
    {DB_E_CANTFETCHBACKWARDS, "The rowset does not support fetching backward.",
     u"A sorhalmaz nem támogatja a visszafelé olvasást."},
    {DB_E_BADCOMPAREOP, "Comparison operator is invalid.", u"Érvénytelen összehasonlító operátor."},
    {DB_E_CANTSCROLLBACKWARDS, "The rowset does not support backward scrolling.",
     u"A sorhalmaz nem támogatja a visszafelé görgetést."},
    {DB_E_NOINDEX, "Specified index does not exist.", u"A megadott index nem létezik."},
    {DB_E_NOTABLE, "Specified table does not exist.", u"A megadott tábla nem létezik."},
    {DB_E_BADPRECISION, "Precision is invalid.", u"Érvénytelen pontosság."},
    {DB_E_BADSCALE, "Scale is invalid.", u"Érvénytelen tizedesjegyszám."},
    {DB_E_BADTABLEID, "Table ID is invalid.", u"Érvénytelen táblaazonosító."},
    {DB_E_BADTYPE, "Type is invalid.", u"Érvénytelen típus."},
    {DB_E_BADACCESSORFLAGS, "Accessor flags are invalid.", u"Érvénytelen elérőjelzők."},
    {DB_E_BYREFACCESSORNOTSUPPORTED, "Reference accessors are not supported by this provider.",
     u"A szolgáltató nem támogatja a hivatkozó elérőket."},
    {DB_E_NULLACCESSORNOTSUPPORTED, "Null accessors are not supported by this provider.",
     u"A szolgáltató nem támogatja az üres elérőket."},
    {DB_E_NOTPREPARED, "Command was not prepared.", u"A parancs nincs előkészítve."},
    {DB_E_BADACCESSORTYPE, "Accessor is not a parameter accessor.", u"Az elérő nem paraméterelérő."},
    {DB_E_WRITEONLYACCESSOR, "Accessor is write-only.", u"Az elérő csak írható."},
    {DB_SEC_E_AUTH_FAILED, "Authentication failed.", u"A hitelesítés nem sikerült."},
    {DB_E_CANCELED, "Operation was canceled.", u"A művelet megszakadt."},
    {DB_E_ALREADYINITIALIZED, "An attempt was made to initialize an object that is already initialized.",
     u"Kísérlet történt egy már inicializált objektum inicializálására."},
    {DB_E_NOTSUPPORTED, "Method is not supported by this provider.", u"A szolgáltató nem támogatja a metódust."},
    {DB_E_BADORDINAL, "Column ordinal is invalid.", u"Érvénytelen oszlopsorszám."},
    {DB_E_DATAOVERFLOW, "Data value overflowed the type used by the provider.",
     u"Az adatérték túlcsordította a szolgáltató által használt típust."},
    {DB_E_BADSTATUSVALUE, "Status value is invalid.", u"Érvénytelen állapotérték."},
    {DB_E_BADPROPERTYVALUE, "Property value is invalid.", u"Érvénytelen tulajdonságérték."},
    {DB_E_CANTFILTER, "The requested filter could not be opened.", u"A kért szűrőt nem lehetett megnyitni."},
    {DB_E_CANTORDER, "The requested order could not be opened.", u"A kért rendezést nem lehetett megnyitni."},
};

const StandardText* FindStandardText(HRESULT hr)
{
    for (const StandardText& t : kStandardTexts)
        if (t.hr == hr)
            return &t;
    return nullptr;
}

// A record's texts are in the language of the locale asked for: Hungarian
// for a Hungarian one, English for any other.
bool InHungarian(LCID lcid)
{
    // The two default locales, and 0, name no language themselves and have to be resolved first.
    // CErrorObject's own IErrorInfo methods pass 0 through FromTop, so they answer in the user's
    // language.
    if (lcid == LOCALE_SYSTEM_DEFAULT)
        lcid = GetSystemDefaultLCID();
    else if (lcid == LOCALE_USER_DEFAULT || lcid == 0)
        lcid = GetUserDefaultLCID();
    // Only the primary language counts; sublanguage and sort order are dropped. For LCID 0x040E
    // the language id is 0x040E, and its low ten bits are 0x0E, LANG_HUNGARIAN.
    return PRIMARYLANGID(LANGIDFROMLCID(lcid)) == LANG_HUNGARIAN;
}

// Gives one parameter of a record as narrow text. A missing parameter, or one that is not a
// VT_BSTR, yields an empty string instead of an error, so GetErrorInfo can ask for both texts
// whatever was passed to AddErrorRecord. The vector belongs to a stored record, so the caller
// holds the object's mutex.
std::string RecordText(const std::vector<CComVariant>& params, size_t index)
{
    if (index >= params.size() || params[index].vt != VT_BSTR)
        return {};
    return com::BstrToAnsi(params[index].bstrVal);
}

// The error info of one record: fixed texts.
class CRecordInfo : public CComObjectRootEx<CComMultiThreadModel>, public IErrorInfo {
public:
    BEGIN_COM_MAP(CRecordInfo)
    COM_INTERFACE_ENTRY(IErrorInfo)
    END_COM_MAP()

    void Set(REFIID iid, const CComBSTR& source, const CComBSTR& description, const CComBSTR& helpFile, DWORD context)
    {
        // GetErrorInfo calls this once, before the pointer leaves it. The fields do not change
        // afterwards, which is why the getters take no lock, and records added later do not alter
        // an info already handed out.
        iid_ = iid;
        source_ = source;
        description_ = description;
        helpFile_ = helpFile;
        helpContext_ = context;
    }

    // A null out pointer gives E_INVALIDARG here. CErrorObject's versions of these methods do not
    // test the pointer themselves but rely on this check.
    HRESULT GetGUID(GUID* guid) override { return guid ? (*guid = iid_, S_OK) : E_INVALIDARG; }
    HRESULT GetSource(BSTR* out) override { return out ? source_.CopyTo(out) : E_INVALIDARG; }
    HRESULT GetDescription(BSTR* out) override { return out ? description_.CopyTo(out) : E_INVALIDARG; }
    HRESULT GetHelpFile(BSTR* out) override { return out ? helpFile_.CopyTo(out) : E_INVALIDARG; }
    HRESULT GetHelpContext(DWORD* out) override { return out ? (*out = helpContext_, S_OK) : E_INVALIDARG; }

private:
    IID iid_{};
    CComBSTR source_, description_, helpFile_;
    DWORD helpContext_ = 0;
};

// Keeps a list of error records and answers for it in two ways: IErrorRecords reaches a record by
// its number, while IErrorInfo speaks for record 0 alone. AddErrorRecord stores only raw data; the
// texts are worked out when GetErrorInfo is called, from the record's parameters, the provider's
// lookup or the standard table. Calls may come from several threads, so each access to records_
// takes mutex_.
class CErrorObject : public CComObjectRootEx<CComMultiThreadModel>, public IErrorRecords, public IErrorInfo {
public:
    BEGIN_COM_MAP(CErrorObject)
    COM_INTERFACE_ENTRY(IErrorRecords)
    COM_INTERFACE_ENTRY(IErrorInfo)
    END_COM_MAP()

    HRESULT AddErrorRecord(ERRORINFO* pErrorInfo, DWORD dwLookupID, DISPPARAMS* pdispparams, IUnknown* punkCustomError,
                           DWORD dwDynamicErrorID) override
    {
        if (!pErrorInfo)
            return E_INVALIDARG;
        // The record is completed before the lock is taken, so copying the parameters does not
        // hold up other threads, and a call refused for a missing argument array leaves the list
        // untouched.
        Record r;
        r.info = *pErrorInfo;
        r.lookupId = dwLookupID;
        r.custom = punkCustomError;
        r.dynamicId = dwDynamicErrorID;
        if (pdispparams && pdispparams->cArgs) {
            if (!pdispparams->rgvarg)
                return E_INVALIDARG;
            // Building CComVariants from the VARIANTs copies their contents, so the caller may
            // clear its arguments once the call returns, as AddTextRecord does with its local
            // array.
            r.params.assign(pdispparams->rgvarg, pdispparams->rgvarg + pdispparams->cArgs);
        }
        std::lock_guard lock(mutex_);
        // The newest record goes to the front and the older ones move up by one: after adding A
        // and then B, B is record 0 and A is record 1. A record number is therefore good only
        // until the next add.
        records_.insert(records_.begin(), std::move(r));
        return S_OK;
    }

    HRESULT GetBasicErrorInfo(ULONG ulRecordNum, ERRORINFO* pErrorInfo) override
    {
        if (!pErrorInfo)
            return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        if (ulRecordNum >= records_.size())
            return DB_E_BADRECORDNUM;
        *pErrorInfo = records_[ulRecordNum].info;
        return S_OK;
    }

    HRESULT GetCustomErrorObject(ULONG ulRecordNum, REFIID riid, IUnknown** ppObject) override
    {
        if (!ppObject)
            return E_INVALIDARG;
        *ppObject = nullptr;
        // The reference taken under the lock keeps the object alive after the lock is released.
        // QueryInterface runs outside it because that is foreign code, which could call back into
        // this object, and the mutex is not recursive.
        CComPtr<IUnknown> custom;
        {
            std::lock_guard lock(mutex_);
            if (ulRecordNum >= records_.size())
                return DB_E_BADRECORDNUM;
            custom = records_[ulRecordNum].custom;
        }
        // A record without a custom object is no error: the result is S_OK with a null pointer, so
        // callers must test the pointer too.
        return custom ? custom->QueryInterface(riid, reinterpret_cast<void**>(ppObject)) : S_OK;
    }

    // Copies what it needs under the lock, finds the texts, and packs them into a new CRecordInfo.
    // With kTextLookupId the texts are the record's own parameters, whatever the locale. Otherwise
    // the provider is asked, and the standard table steps in when the id is an SDK one or the
    // provider has no answer.
    HRESULT GetErrorInfo(ULONG ulRecordNum, LCID lcid, IErrorInfo** ppErrorInfo) override
    {
        if (!ppErrorInfo)
            return E_INVALIDARG;
        *ppErrorInfo = nullptr;
        // A working copy, because LookUp loads and calls another component and must not do so with
        // the mutex held. Only the fields read below are filled.
        Record r;
        {
            std::lock_guard lock(mutex_);
            if (ulRecordNum >= records_.size())
                return DB_E_BADRECORDNUM;
            r.info = records_[ulRecordNum].info;
            r.lookupId = records_[ulRecordNum].lookupId;
            r.source = RecordText(records_[ulRecordNum].params, 1);
            r.description = RecordText(records_[ulRecordNum].params, 0);
        }
        CComBSTR source, description, helpFile;
        DWORD context = 0;
        if (r.lookupId == kTextLookupId) {
            source = CComBSTR(std::string_view{r.source});
            description = CComBSTR(std::string_view{r.description});
        } else if ((r.lookupId & IDENTIFIER_SDK_MASK) == IDENTIFIER_SDK_ERROR ||
                   !LookUp(r, lcid, source, description, helpFile, context)) {
            // An SDK id short-circuits the condition above, so no provider is loaded for it, and
            // source, help file and context stay empty. The text then depends on hrError and the
            // locale alone.
            const StandardText* standard = FindStandardText(r.info.hrError);
            // A code without a standard text has no description to give.
            if (!standard)
                return DB_E_BADLOOKUPID;
            description =
                InHungarian(lcid) ? CComBSTR(standard->hungarian) : CComBSTR(std::string_view{standard->english});
        }
        CComObject<CRecordInfo>* info = nullptr;
        HRESULT hr = CComObject<CRecordInfo>::CreateInstance(&info);
        if (FAILED(hr))
            return hr;
        info->Set(r.info.iid, source, description, helpFile, context);
        // CreateInstance leaves the reference count at 0; this is the one reference the caller
        // receives and must release.
        info->AddRef();
        *ppErrorInfo = info;
        return S_OK;
    }

    // Gives the caller its own copy of the parameters, in the order they were added. The caller
    // clears each VARIANT and then frees the array with CoTaskMemFree. A record without parameters
    // gives a null array and a count of 0.
    HRESULT GetErrorParameters(ULONG ulRecordNum, DISPPARAMS* pdispparams) override
    {
        if (!pdispparams)
            return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        if (ulRecordNum >= records_.size())
            return DB_E_BADRECORDNUM;
        const std::vector<CComVariant>& params = records_[ulRecordNum].params;
        *pdispparams = DISPPARAMS{};
        if (params.empty())
            return S_OK;
        pdispparams->rgvarg = static_cast<VARIANT*>(CoTaskMemAlloc(params.size() * sizeof(VARIANT)));
        if (!pdispparams->rgvarg)
            return E_OUTOFMEMORY;
        pdispparams->cArgs = static_cast<UINT>(params.size());
        for (UINT i = 0; i < pdispparams->cArgs; ++i) {
            // VariantCopy clears its target first, and fresh CoTaskMemAlloc memory holds arbitrary
            // bytes that it could take for a value to free.
            VariantInit(&pdispparams->rgvarg[i]);
            VariantCopy(&pdispparams->rgvarg[i], &params[i]);
        }
        return S_OK;
    }

    HRESULT GetRecordCount(ULONG* pcRecords) override
    {
        if (!pcRecords)
            return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *pcRecords = static_cast<ULONG>(records_.size());
        return S_OK;
    }

    // IErrorInfo: record 0's.
    HRESULT GetGUID(GUID* guid) override
    {
        return FromTop([&](IErrorInfo* i) { return i->GetGUID(guid); });
    }
    HRESULT GetSource(BSTR* out) override
    {
        return FromTop([&](IErrorInfo* i) { return i->GetSource(out); });
    }
    HRESULT GetDescription(BSTR* out) override
    {
        return FromTop([&](IErrorInfo* i) { return i->GetDescription(out); });
    }
    HRESULT GetHelpFile(BSTR* out) override
    {
        return FromTop([&](IErrorInfo* i) { return i->GetHelpFile(out); });
    }
    HRESULT GetHelpContext(DWORD* out) override
    {
        return FromTop([&](IErrorInfo* i) { return i->GetHelpContext(out); });
    }

private:
    struct Record {
        ERRORINFO info{};
        DWORD lookupId = 0;
        std::vector<CComVariant> params; // as the caller gave them: description, source
        CComPtr<IUnknown> custom;
        DWORD dynamicId = 0;
        // Filled only in the working copy of GetErrorInfo; in records_ they stay empty and the
        // texts live in params.
        std::string source, description;
    };

    // The provider's own texts, through its class's error lookup.
    static bool LookUp(const Record& r, LCID lcid, CComBSTR& source, CComBSTR& description, CComBSTR& helpFile,
                       DWORD& context)
    {
        // Without a provider class there is nobody to ask. Returning false sends GetErrorInfo on
        // to the standard table.
        if (r.info.clsid == CLSID_NULL)
            return false;
        CComPtr<IErrorLookup> lookup;
        if (FAILED(CoCreateInstance(r.info.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IErrorLookup,
                                    reinterpret_cast<void**>(&lookup))))
            return false;
        if (FAILED(lookup->GetErrorDescription(r.info.hrError, r.lookupId, nullptr, lcid, &source, &description)))
            return false;
        // Help is optional: the result is ignored, and a provider that gives only a description
        // still counts as a successful lookup.
        lookup->GetHelpInfo(r.info.hrError, r.lookupId, lcid, &helpFile, &context);
        return true;
    }

    // Builds a fresh info for the newest record and applies f to it. With no records the caller
    // gets DB_E_BADRECORDNUM. GetErrorInfo locks the mutex itself, so this must not be called with
    // it held.
    template <class F> HRESULT FromTop(F&& f)
    {
        CComPtr<IErrorInfo> top;
        HRESULT hr = GetErrorInfo(0, 0, &top);
        return FAILED(hr) ? hr : f(top);
    }

    std::mutex mutex_;
    std::vector<Record> records_; // newest first
};

} // namespace

HRESULT CreateErrorObject(IErrorRecords** out) { return detail::CreateObject<CErrorObject>(out); }

// English whatever the user's language, and empty for a code the table does not list.
std::string StandardErrorText(HRESULT hr)
{
    const StandardText* standard = FindStandardText(hr);
    return standard ? standard->english : std::string();
}

HRESULT AddTextRecord(IErrorRecords* records, HRESULT hr, REFIID iid, const std::string& source,
                      const std::string& description)
{
    if (!records)
        return E_INVALIDARG;
    ERRORINFO info{hr, 0, CLSID_NULL, iid, 0};
    // GetErrorInfo reads index 0 as the description and index 1 as the source, so swapping these
    // would swap the two texts. kTextLookupId below is what makes it read them at all instead of
    // looking the code up.
    CComVariant args[2] = {CComVariant(description.c_str()), CComVariant(source.c_str())};
    DISPPARAMS params{};
    params.rgvarg = args;
    params.cArgs = 2;
    return records->AddErrorRecord(&info, kTextLookupId, &params, nullptr, 0);
}

// Leaves an error object with one text record on the calling thread. It returns hr in every case,
// so a method can end with it, and a failure to build the record does not hide the original error.
// A success code leaves the thread's error info alone.
HRESULT ReportErrorRecord(HRESULT hr, REFIID iid, const std::string& source, const std::string& description)
{
    if (SUCCEEDED(hr))
        return hr;
    CComPtr<IErrorRecords> records;
    if (FAILED(CreateErrorObject(&records)) || FAILED(AddTextRecord(records, hr, iid, source, description)))
        return hr;
    // SetErrorInfo wants IErrorInfo, the object's other interface. It takes its own reference, so
    // the object outlives both smart pointers here.
    CComQIPtr<IErrorInfo> info(records);
    SetErrorInfo(0, info);
    return hr;
}

// Tries three sources in turn: the thread's error info, the standard text from the registered
// error object, and the system's message table. The thread's info is not matched against hr, so
// call this right after the call that failed.
ErrorText DescribeError(HRESULT hr)
{
    ErrorText result;
    CComPtr<IErrorInfo> info;
    // GetErrorInfo also takes the info off the thread, so a second DescribeError for the same
    // failure falls through to the general texts. With no info it returns S_FALSE, which SUCCEEDED
    // would accept, hence the comparison with S_OK.
    if (GetErrorInfo(0, &info) != S_OK || !info) {
        info.Release();
        CComPtr<IErrorRecords> records;
        if (SUCCEEDED(CoCreateInstance(CLSID_EXTENDEDERRORINFO, nullptr,
                                       CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                       IID_IErrorRecords, reinterpret_cast<void**>(&records)))) {
            ERRORINFO basic{hr, 0, CLSID_NULL, IID_IUnknown, -1};
            if (SUCCEEDED(records->AddErrorRecord(&basic, IDENTIFIER_SDK_ERROR, nullptr, nullptr, 0)))
                records->GetErrorInfo(0, 0x0800, &info);
        }
    }
    // Any info ends the search here, even one without a description; found is then not set and the
    // system table is not tried.
    if (info) {
        CComBSTR description, helpFile;
        if (SUCCEEDED(info->GetDescription(&description)) && description.m_str) {
            result.found = true;
            result.description = description.ToAnsi();
        }
        if (SUCCEEDED(info->GetHelpFile(&helpFile)))
            result.helpFile = helpFile.ToAnsi();
        info->GetHelpContext(&result.helpContext);
        return result;
    }
    char text[512] = {};
    // The result is the number of characters written. It is 0 when the system has no message for
    // the code or the message does not fit the buffer, and then found is not set here.
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(hr), 0x0800, text, sizeof text,
                       nullptr)) {
        result.found = true;
        result.description = text;
    }
    return result;
}

} // namespace oledb
