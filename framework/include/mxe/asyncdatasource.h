// The process's data source, opened in each way the program needs: through
// the Data Links prompt, a data-link file, an initialisation string or a
// provider's ProgID. It is its own IDBAsynchNotify sink, advised before the
// source initialises, so the provider's progress texts reach the Results
// page of the Output window while the tables load.
#pragma once

#include <MXE/MXE_export.h>

#include <matrel/notify.h>
#include <oledb/consumer.h>

class MXE_API CAsyncDataSource : public ATL::CDataSource, public CAsynchNotify {
public:
    CAsyncDataSource() = default;
    // Copies share the source and the advice (both pointers AddRef'd).
    CAsyncDataSource(const CAsyncDataSource& other);
    CAsyncDataSource& operator=(const CAsyncDataSource& other);
    ~CAsyncDataSource() override;

    // The user's choice in the Data Links prompt; a cancel answers
    // HRESULT_FROM_WIN32(ERROR_CANCELLED).
    HRESULT Open(HWND parent, DBPROMPTOPTIONS promptOptions);
    HRESULT OpenFromFileName(LPCOLESTR path);
    HRESULT OpenFromInitializationString(LPCOLESTR initString);
    HRESULT OpenFromProgId(const char* progId);
    void Close();

    STDMETHOD(OnProgress)
    (HCHAPTER hChapter, DBASYNCHOP eOperation, DBCOUNTITEM ulProgress, DBCOUNTITEM ulProgressMax,
     DBASYNCHPHASE eAsynchPhase, LPOLESTR pwszStatusText) override;

private:
    // Advises the sink on the held source (a refused advice is no error)
    // and initialises it.
    HRESULT Initialize();
};
