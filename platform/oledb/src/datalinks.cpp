// The data-link prompt over the prompt the process installed.
#include "objects.h"

#include <oledb/components.h>
#include <oledb/errors.h>
#include <oledb/helpers.h>

#include <mutex>

namespace oledb {

namespace {

std::mutex promptMutex;
DataLinkPrompt thePrompt;

class CDataLinks : public CComObjectRootEx<CComMultiThreadModel>, public IDBPromptInitialize {
public:
    BEGIN_COM_MAP(CDataLinks)
    COM_INTERFACE_ENTRY(IDBPromptInitialize)
    END_COM_MAP()

    HRESULT PromptDataSource(IUnknown* pUnkOuter, HWND hWndParent, DBPROMPTOPTIONS dwPromptOptions, ULONG,
                             DBSOURCETYPE*, LPCOLESTR, REFIID riid, IUnknown** ppDataSource) override
    {
        if (!ppDataSource)
            return E_INVALIDARG;
        if (pUnkOuter)
            return DB_E_NOAGGREGATION;
        DataLinkPrompt prompt;
        {
            std::lock_guard lock(promptMutex);
            prompt = thePrompt;
        }
        std::string text;
        // An existing source is edited: the prompt starts from its string.
        if (*ppDataSource) {
            CComPtr<IDataInitialize> init;
            LPOLESTR current = nullptr;
            if (SUCCEEDED(CreateDataInitialize(&init)) &&
                SUCCEEDED(init->GetInitializationString(*ppDataSource, FALSE, &current))) {
                text = AnsiFromOle(current);
                CoTaskMemFree(current);
            }
        }
        // The prompt runs without the lock: it may be a modal dialog that calls back.
        if (!prompt || !prompt(hWndParent, dwPromptOptions, text))
            return DB_E_CANCELED;
        CComPtr<IDataInitialize> init;
        HRESULT hr = CreateDataInitialize(&init);
        if (FAILED(hr))
            return hr;
        CComBSTR wide(std::string_view{text});
        return init->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, wide.m_str ? wide.m_str : u"", riid, ppDataSource);
    }

    HRESULT PromptFileName(HWND, DBPROMPTOPTIONS, LPCOLESTR, LPCOLESTR, LPOLESTR* ppwszSelectedFile) override
    {
        if (ppwszSelectedFile)
            *ppwszSelectedFile = nullptr;
        return E_NOTIMPL;
    }
};

} // namespace

void SetDataLinkPrompt(DataLinkPrompt prompt)
{
    std::lock_guard lock(promptMutex);
    thePrompt = std::move(prompt);
}

HRESULT CreateDataLinks(IDBPromptInitialize** out) { return detail::CreateObject<CDataLinks>(out); }

} // namespace oledb
