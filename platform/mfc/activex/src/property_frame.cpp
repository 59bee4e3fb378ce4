// The property frame: a modal sheet whose tabs each hold one page object's
// window, with the frame as the pages' site.
#include <activex/proppage.h>

#include <com/atl.h>
#include <com/memory.h>
#include <mfc/propsheet.h>
#include <mfc/resource.h>

#include <memory>
#include <string>
#include <vector>

namespace activex {
namespace {

// The empty child dialog each tab gives its page window to.
constexpr UINT kTabTemplate = 0x7E50;

// The static local makes the registration run once, however many frames are opened. It has to
// happen before the first CFrameTab, whose base class is constructed with this template's id.
void RegisterTabTemplate()
{
    static const bool registered = AfxRegisterDialogTemplate(AFX_DLGTEMPLATE{kTabTemplate, "", WS_CHILD, {}});
    (void)registered;
}

// Null gives an empty string, since both a page title and a frame caption may be missing.
std::string Narrow(LPCOLESTR text)
{
    if (!text)
        return {};
    CComBSTR copy(text);
    return copy.ToAnsi();
}

// One tab of the sheet. The sheet drives it through OnInitDialog and OnApply, and each passes the
// step on to the page object; the frame itself calls Let once the sheet has closed.
class CFrameTab : public CPropertyPage {
public:
    CFrameTab(IPropertyPage* page, const std::string& title, SIZE size)
        : CPropertyPage(kTabTemplate), m_page(page), m_size(size)
    {
        m_strCaption = title.c_str();
    }

    BOOL OnInitDialog() override
    {
        CPropertyPage::OnInitDialog();
        RECT rect{0, 0, m_size.cx, m_size.cy};
        // The page needs a parent window, so it can be activated only now that the tab has one. A
        // page that fails to activate leaves its tab empty, without stopping the sheet.
        m_active = SUCCEEDED(m_page->Activate(m_hWnd, &rect, TRUE));
        if (m_active)
            m_page->Show(SW_SHOW);
        return TRUE;
    }
    // A page whose Apply fails keeps the frame open.
    BOOL OnApply() override
    {
        // IsPageDirty answers S_FALSE for a clean page, which is a success code too, so the test
        // has to be for S_OK itself.
        if (m_page->IsPageDirty() == S_OK && FAILED(m_page->Apply()))
            return FALSE;
        return CPropertyPage::OnApply();
    }
    // Deactivates only a page whose Activate succeeded, and clears the flag so that a second call
    // does nothing.
    void Let()
    {
        if (m_active)
            m_page->Deactivate();
        m_active = false;
    }

private:
    CComPtr<IPropertyPage> m_page;
    SIZE m_size;
    bool m_active = false;
};

// The site handed to one page. The page may keep a reference to it beyond the life of the tab, so
// m_tab is a plain pointer that the frame sets and clears, and the methods using it accept null.
class CFrameSite : public CComObjectRootEx<CComSingleThreadModel>, public IPropertyPageSite {
public:
    BEGIN_COM_MAP(CFrameSite)
    COM_INTERFACE_ENTRY(IPropertyPageSite)
    END_COM_MAP()

    CFrameTab* m_tab = nullptr;
    LCID m_locale = 0;

    HRESULT OnStatusChange(DWORD flags) override
    {
        if (m_tab && (flags & PROPPAGESTATUS_DIRTY))
            m_tab->SetModified(TRUE);
        return S_OK;
    }
    HRESULT GetLocaleID(LCID* lcid) override
    {
        if (!lcid)
            return E_POINTER;
        *lcid = m_locale;
        return S_OK;
    }
    // The container is not offered; the out pointer is still cleared so the caller is not left
    // with a stale value.
    HRESULT GetPageContainer(IUnknown** container) override
    {
        if (container)
            *container = nullptr;
        return E_NOTIMPL;
    }
    // Enter and Escape a page leaves press the frame's OK and Cancel.
    HRESULT TranslateAccelerator(MSG* message) override
    {
        if (!message)
            return E_POINTER;
        // S_FALSE tells the page that its key was not used here. That is the answer for other keys
        // and while no sheet window exists.
        CPropertySheet* sheet = m_tab ? m_tab->GetSheet() : nullptr;
        if (!sheet || !sheet->m_hWnd || message->message != WM_KEYDOWN ||
            (message->wParam != VK_RETURN && message->wParam != VK_ESCAPE))
            return S_FALSE;
        int button = message->wParam == VK_RETURN ? IDOK : IDCANCEL;
        // Sent, not posted, so the sheet has dealt with the button before the page gets its S_OK.
        sheet->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(sheet->m_hWnd, button)));
        return S_OK;
    }
};

// siteHold owns the site, and site is the same object by its class type, for access to its fields.
// The tab sits behind a unique_ptr so that its address, stored in the site's m_tab, stays valid
// when the vector moves its entries.
struct FramePage {
    CComPtr<IPropertyPage> page;
    CComObject<CFrameSite>* site = nullptr;
    CComPtr<IUnknown> siteHold;
    std::unique_ptr<CFrameTab> tab;
};

} // namespace

HRESULT ShowPropertyFrame(HWND owner, IUnknown* control, LPCOLESTR caption)
{
    CComQIPtr<ISpecifyPropertyPages> specify(control);
    if (!specify)
        return E_NOINTERFACE;
    CAUUID pages{0, nullptr};
    HRESULT hr = specify->GetPages(&pages);
    if (FAILED(hr))
        return hr;
    // A control that names no pages gets no frame, and the call still succeeds.
    if (pages.cElems > 0)
        hr = OleCreatePropertyFrame(owner, 0, 0, caption, 1, &control, pages.cElems, pages.pElems, LOCALE_USER_DEFAULT,
                                    0, nullptr);
    // The array belongs to the caller of GetPages and is task memory.
    CoTaskMemFree(pages.pElems);
    return hr;
}

} // namespace activex

// Prepares every page first, then runs the sheet, then detaches the pages. The position arguments
// are ignored. A page that cannot be created or will not take its site or objects is skipped, and
// the others are still shown.
HRESULT OleCreatePropertyFrame(HWND owner, UINT, UINT, LPCOLESTR caption, ULONG objectCount, IUnknown** objects,
                               ULONG pageCount, const CLSID* pages, LCID locale, DWORD, void*)
{
    using namespace activex;
    if ((objectCount > 0 && !objects) || (pageCount > 0 && !pages))
        return E_POINTER;
    RegisterTabTemplate();
    std::vector<FramePage> made;
    for (ULONG i = 0; i < pageCount; ++i) {
        FramePage entry;
        // A page whose class is not here (the system's stock pages) is left out.
        if (FAILED(CoCreateInstance(pages[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                    reinterpret_cast<void**>(&entry.page))))
            continue;
        if (FAILED(CComObject<CFrameSite>::CreateInstance(&entry.site)))
            return E_OUTOFMEMORY;
        // CreateInstance returns the object with a reference count of zero, so this hold takes the
        // first reference before the page sees the site.
        entry.siteHold = entry.site->GetUnknown();
        entry.site->m_locale = locale;
        if (FAILED(entry.page->SetPageSite(entry.site)))
            continue;
        if (FAILED(entry.page->SetObjects(objectCount, objects))) {
            entry.page->SetPageSite(nullptr);
            continue;
        }
        // If GetPageInfo fails, the page still gets a tab, with an empty title and a zero size.
        PROPPAGEINFO info{};
        info.cb = sizeof info;
        std::string title;
        SIZE size{0, 0};
        if (SUCCEEDED(entry.page->GetPageInfo(&info))) {
            title = Narrow(info.pszTitle);
            size = info.size;
            // GetPageInfo hands these strings over to the caller; the title has already been
            // copied.
            CoTaskMemFree(info.pszTitle);
            CoTaskMemFree(info.pszDocString);
            CoTaskMemFree(info.pszHelpFile);
        }
        entry.tab = std::make_unique<CFrameTab>(entry.page, title, size);
        // Until this line the site has no tab, so a status change the page sends during SetObjects
        // is ignored.
        entry.site->m_tab = entry.tab.get();
        made.push_back(std::move(entry));
    }
    if (made.empty())
        return S_OK;
    std::string title = Narrow(caption);
    // The caption "Font" gives "Font Properties"; without a caption the title is "Properties".
    title += title.empty() ? "Properties" : " Properties";
    CPropertySheet sheet(title.c_str(), owner ? CWnd::FromHandle(owner) : nullptr);
    for (FramePage& entry : made)
        sheet.AddPage(entry.tab.get());
    sheet.DoModal();
    // Every page lets its window, its objects and its site go.
    for (FramePage& entry : made) {
        // The page gives up its window while it still has its objects. The site forgets the tab
        // before the objects go, so a late status change from the page no longer reaches it.
        entry.tab->Let();
        entry.site->m_tab = nullptr;
        entry.page->SetObjects(0, nullptr);
        entry.page->SetPageSite(nullptr);
    }
    return S_OK;
}
