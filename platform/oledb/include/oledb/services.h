// The interfaces of the service components: data conversion, error
// records, data initialisation, the data-link prompt and the row position.
#pragma once

#include <com/dispatch.h>
#include <com/errorinfo.h>
#include <com/unknown.h>
#include <oledb/interfaces.h>
#include <oledb/types.h>

COM_DECLARE_INTERFACE(IDataConvert, "0C733A8D-2A1C-11CE-ADE5-00AA0044773D");
struct IDataConvert : IUnknown {
    // Converts *pSrc of wSrcType into *pDst of wDstType. cbSrcLength is the
    // source's length in bytes for the variable-length types (STR, WSTR,
    // BYTES); with DBDATACONVERT_LENGTHFROMNTS a text's length comes from
    // its terminator. cbDstMaxLength bounds STR, WSTR and BYTES targets
    // (terminator included for texts). *pcbDstLength receives the length of
    // the whole converted value (less the terminator), even when it was
    // truncated. *pdbsStatus: S_OK, S_ISNULL (source status ISNULL, or an
    // empty VARIANT), S_TRUNCATED, E_CANTCONVERTVALUE, E_DATAOVERFLOW,
    // E_SIGNMISMATCH. A BSTR target is allocated for the caller.
    STDMETHOD(DataConvert)
    (DBTYPE wSrcType, DBTYPE wDstType, DBLENGTH cbSrcLength, DBLENGTH* pcbDstLength, void* pSrc, void* pDst,
     DBLENGTH cbDstMaxLength, DBSTATUS dbsSrcStatus, DBSTATUS* pdbsStatus, BYTE bPrecision, BYTE bScale,
     DBDATACONVERT dwFlags) = 0;
    // S_OK when the pair converts, S_FALSE when not.
    STDMETHOD(CanConvert)(DBTYPE wSrcType, DBTYPE wDstType) = 0;
    // The bytes *pSrc needs as wDstType (texts: with their terminator).
    STDMETHOD(GetConversionSize)
    (DBTYPE wSrcType, DBTYPE wDstType, DBLENGTH* pcbSrcLength, DBLENGTH* pcbDstLength, void* pSrc) = 0;

protected:
    ~IDataConvert() = default;
};

COM_DECLARE_INTERFACE(IErrorRecords, "0C733A67-2A1C-11CE-ADE5-00AA0044773D");
struct IErrorRecords : IUnknown {
    STDMETHOD(AddErrorRecord)
    (ERRORINFO* pErrorInfo, DWORD dwLookupID, DISPPARAMS* pdispparams, IUnknown* punkCustomError,
     DWORD dwDynamicErrorID) = 0;
    STDMETHOD(GetBasicErrorInfo)(ULONG ulRecordNum, ERRORINFO* pErrorInfo) = 0;
    STDMETHOD(GetCustomErrorObject)(ULONG ulRecordNum, REFIID riid, IUnknown** ppObject) = 0;
    STDMETHOD(GetErrorInfo)(ULONG ulRecordNum, LCID lcid, IErrorInfo** ppErrorInfo) = 0;
    STDMETHOD(GetErrorParameters)(ULONG ulRecordNum, DISPPARAMS* pdispparams) = 0;
    STDMETHOD(GetRecordCount)(ULONG* pcRecords) = 0;

protected:
    ~IErrorRecords() = default;
};

COM_DECLARE_INTERFACE(IErrorLookup, "0C733A66-2A1C-11CE-ADE5-00AA0044773D");
struct IErrorLookup : IUnknown {
    STDMETHOD(GetErrorDescription)
    (HRESULT hrError, DWORD dwLookupID, DISPPARAMS* pdispparams, LCID lcid, BSTR* pbstrSource,
     BSTR* pbstrDescription) = 0;
    STDMETHOD(GetHelpInfo)
    (HRESULT hrError, DWORD dwLookupID, LCID lcid, BSTR* pbstrHelpFile, DWORD* pdwHelpContext) = 0;
    STDMETHOD(ReleaseErrors)(DWORD dwDynamicErrorID) = 0;

protected:
    ~IErrorLookup() = default;
};

// A record's lookup identifier: the standard description of its result code.
constexpr DWORD IDENTIFIER_SDK_MASK = 0xF0000000;
constexpr DWORD IDENTIFIER_SDK_ERROR = 0x10000000;

COM_DECLARE_INTERFACE(IDataInitialize, "2206CCB1-19C1-11D1-89E0-00C04FD7A829");
struct IDataInitialize : IUnknown {
    // A data source, not yet initialised, of the provider the string names,
    // with the string's other properties set on it.
    STDMETHOD(GetDataSource)
    (IUnknown* pUnkOuter, DWORD dwClsCtx, LPCOLESTR pwszInitializationString, REFIID riid, IUnknown** ppDataSource) = 0;
    // *ppwszInitString in task memory.
    STDMETHOD(GetInitializationString)(IUnknown* pDataSource, BOOLEAN fIncludePassword, LPOLESTR* ppwszInitString) = 0;
    STDMETHOD(CreateDBInstance)
    (REFCLSID clsidProvider, IUnknown* pUnkOuter, DWORD dwClsCtx, LPOLESTR pwszReserved, REFIID riid,
     IUnknown** ppDataSource) = 0;
    STDMETHOD(LoadStringFromStorage)(LPCOLESTR pwszFileName, LPOLESTR* ppwszInitializationString) = 0;
    STDMETHOD(WriteStringToStorage)
    (LPCOLESTR pwszFileName, LPCOLESTR pwszInitializationString, DWORD dwCreationDisposition) = 0;

protected:
    ~IDataInitialize() = default;
};

COM_DECLARE_INTERFACE(IDBPromptInitialize, "2206CCB0-19C1-11D1-89E0-00C04FD7A829");
struct IDBPromptInitialize : IUnknown {
    STDMETHOD(PromptDataSource)
    (IUnknown* pUnkOuter, HWND hWndParent, DBPROMPTOPTIONS dwPromptOptions, ULONG cSourceTypeFilter,
     DBSOURCETYPE* rgSourceTypeFilter, LPCOLESTR pwszszzProviderFilter, REFIID riid, IUnknown** ppDataSource) = 0;
    STDMETHOD(PromptFileName)
    (HWND hWndParent, DBPROMPTOPTIONS dwPromptOptions, LPCOLESTR pwszInitialDirectory, LPCOLESTR pwszInitialFile,
     LPOLESTR* ppwszSelectedFile) = 0;

protected:
    ~IDBPromptInitialize() = default;
};

COM_DECLARE_INTERFACE(IRowPosition, "0C733A94-2A1C-11CE-ADE5-00AA0044773D");
struct IRowPosition : IUnknown {
    STDMETHOD(ClearRowPosition)() = 0;
    // The row handle comes with a reference the caller releases (IRowset::ReleaseRows).
    STDMETHOD(GetRowPosition)(HCHAPTER* phChapter, HROW* phRow, DBPOSITIONFLAGS* pdwPositionFlags) = 0;
    STDMETHOD(GetRowset)(REFIID riid, IUnknown** ppRowset) = 0;
    STDMETHOD(Initialize)(IUnknown* pRowset) = 0;
    STDMETHOD(SetRowPosition)(HCHAPTER hChapter, HROW hRow, DBPOSITIONFLAGS dwPositionFlags) = 0;

protected:
    ~IRowPosition() = default;
};

COM_DECLARE_INTERFACE(IRowPositionChange, "0997A571-126E-11D0-9F8A-00A0C9A0631E");
struct IRowPositionChange : IUnknown {
    // A failure in the OKTODO or ABOUTTODO phase vetoes a change that may be denied.
    STDMETHOD(OnRowPositionChange)(DBREASON eReason, DBEVENTPHASE ePhase, BOOL fCantDeny) = 0;

protected:
    ~IRowPositionChange() = default;
};
