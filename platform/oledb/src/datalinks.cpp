// The data-link prompt over the prompt the process installed.
#include "objects.h"

#include <oledb/components.h>
#include <oledb/errors.h>
#include <oledb/helpers.h>

#include <mutex>

namespace oledb {

namespace {

// Guards thePrompt, which SetDataLinkPrompt may replace while another thread is in
// PromptDataSource.
std::mutex promptMutex;
DataLinkPrompt thePrompt;

// The object also answers IDataInitialize, so that a caller holding it can
// ask for the string of the source it made.
class CDataLinks : public CComObjectRootEx<CComMultiThreadModel>, public IDBPromptInitialize, public IDataInitialize {
public:
    BEGIN_COM_MAP(CDataLinks)
    COM_INTERFACE_ENTRY(IDBPromptInitialize)
    COM_INTERFACE_ENTRY(IDataInitialize)
    END_COM_MAP()

    HRESULT FinalConstruct() { return CreateDataInitialize(&init_); }

    // This and the next four methods pass the call unchanged to init_, the data initialisation
    // service.
    HRESULT GetDataSource(IUnknown* pUnkOuter, DWORD dwClsCtx, LPCOLESTR pwszInitializationString, REFIID riid,
                          IUnknown** ppDataSource) override
    {
        return init_->GetDataSource(pUnkOuter, dwClsCtx, pwszInitializationString, riid, ppDataSource);
    }
    HRESULT GetInitializationString(IUnknown* pDataSource, BOOLEAN fIncludePassword, LPOLESTR* ppwszInitString) override
    {
        return init_->GetInitializationString(pDataSource, fIncludePassword, ppwszInitString);
    }
    HRESULT CreateDBInstance(REFCLSID clsidProvider, IUnknown* pUnkOuter, DWORD dwClsCtx, LPOLESTR pwszReserved,
                             REFIID riid, IUnknown** ppDataSource) override
    {
        return init_->CreateDBInstance(clsidProvider, pUnkOuter, dwClsCtx, pwszReserved, riid, ppDataSource);
    }
    HRESULT LoadStringFromStorage(LPCOLESTR pwszFileName, LPOLESTR* ppwszInitializationString) override
    {
        return init_->LoadStringFromStorage(pwszFileName, ppwszInitializationString);
    }
    HRESULT WriteStringToStorage(LPCOLESTR pwszFileName, LPCOLESTR pwszInitializationString,
                                 DWORD dwCreationDisposition) override
    {
        return init_->WriteStringToStorage(pwszFileName, pwszInitializationString, dwCreationDisposition);
    }

    // Works in three steps: take the string of an existing source, run the prompt on it, and give
    // the text to GetDataSource, which updates the source passed in or creates one. *ppDataSource
    // is read as input, so a caller without a source must set it to null first.
    HRESULT PromptDataSource(IUnknown* pUnkOuter, HWND hWndParent, DBPROMPTOPTIONS dwPromptOptions, ULONG,
                             DBSOURCETYPE*, LPCOLESTR, REFIID riid, IUnknown** ppDataSource) override
    {
        if (!ppDataSource)
            return E_INVALIDARG;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        // A local copy, so that this call can finish with its prompt even if another is installed
        // meanwhile.
        DataLinkPrompt prompt;
        {
            std::lock_guard lock(promptMutex);
            prompt = thePrompt;
        }
        std::string text;
        // An existing source is edited: the prompt starts from its string,
        // never with its password.
        if (*ppDataSource) {
            LPOLESTR current = nullptr;
            // A failure here is not passed on; the prompt then starts from an empty string.
            if (SUCCEEDED(init_->GetInitializationString(*ppDataSource, FALSE, &current))) {
                text = AnsiFromOle(current);
                CoTaskMemFree(current);
            }
        }
        // The prompt runs without the lock: it may be a modal dialog that calls back.
        if (!prompt || !prompt(hWndParent, dwPromptOptions, text))
            return S_FALSE;
        // GetDataSource takes UTF-16, so the text is widened again. A null m_str is replaced, so
        // that a valid pointer is passed.
        CComBSTR wide(std::string_view{text});
        return init_->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, wide.m_str ? wide.m_str : u"", riid, ppDataSource);
    }

    // Not supported. The output is cleared so that the caller is not left with a stale pointer to
    // free.
    HRESULT PromptFileName(HWND, DBPROMPTOPTIONS, LPCOLESTR, LPCOLESTR, LPOLESTR* ppwszSelectedFile) override
    {
        if (ppwszSelectedFile)
            *ppwszSelectedFile = nullptr;
        return E_NOTIMPL;
    }

private:
    CComPtr<IDataInitialize> init_;
};

} // namespace

// Applies to the whole process from the next PromptDataSource on. Installing an empty prompt makes
// that method return S_FALSE.
void SetDataLinkPrompt(DataLinkPrompt prompt)
{
    std::lock_guard lock(promptMutex);
    thePrompt = std::move(prompt);
}

HRESULT CreateDataLinks(IDBPromptInitialize** out) { return detail::CreateObject<CDataLinks>(out); }

} // namespace oledb
