/*
 * Implements the page side of OLE property pages: an object that a frame drives through
 * IPropertyPage, and the child dialog that shows its controls. A frame sets the site and the
 * objects, activates the page to create the dialog, and deactivates it to destroy that dialog.
 * Window messages go through ProcessPageMessage before the dialog handles them. Edits are recorded
 * with SetDirty, which informs the site, and Apply runs OnApply and clears the mark when that
 * succeeds.
 */
#include <activex/proppage.h>

#include <com/memory.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>

#include <cstring>

namespace activex {

// The page's dialog: a child of the frame's window, whose messages the page
// sees before the dialog does. Enter and Escape end nothing here: the frame
// owns OK and Cancel, so a key the focused control leaves to the dialog goes
// to the page site, as a page hands on the keys it does not use.
class CPageWindow : public CDialog {
public:
    explicit CPageWindow(CPropertyPageImpl& page) : m_page(page) {}

    BOOL Make(UINT templateId, CWnd* parent) { return CreateFromTemplate(templateId, parent, WS_CHILD | DS_CONTROL); }

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) && msg->hwnd &&
            (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) && m_page.PageSite()) {
            // Asks the focused control which keys it wants. One that answers DLGC_WANTALLKEYS
            // keeps the key, and Enter on a push button is left to the dialog so that it presses
            // that button.
            auto code =
                static_cast<UINT>(::SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
            bool pressesButton = msg->wParam == VK_RETURN && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
            // Only S_OK means that the site used the key; with another answer the message goes on
            // to the dialog as usual.
            if (!(code & DLGC_WANTALLKEYS) && !pressesButton && m_page.PageSite()->TranslateAccelerator(msg) == S_OK)
                return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (m_page.ProcessPageMessage(message, wParam, lParam, result))
            return result;
        return CDialog::WindowProc(message, wParam, lParam);
    }
    void OnOK() override {}
    void OnCancel() override {}

private:
    // The page owns this window through m_window and destroys it before going away itself, so a
    // plain reference is enough.
    CPropertyPageImpl& m_page;
};

namespace {

// A module string for the caller, or null when there is none.
LPOLESTR TaskString(HINSTANCE module, UINT id)
{
    if (id == 0)
        return nullptr;
    CString text;
    // With a module the string comes from that module's resources, cut to the buffer; without one,
    // CString does its own lookup.
    if (module) {
        char buffer[1024] = {};
        if (LoadString(module, id, buffer, sizeof buffer) <= 0)
            return nullptr;
        text = buffer;
    } else if (!text.LoadString(id)) {
        return nullptr;
    }
    CComBSTR wide(text.GetString());
    // Room for the text and its terminator: "Font" takes five OLECHARs. An empty string may have a
    // null m_str, in which case the terminator is copied from the literal. The caller frees the
    // block with CoTaskMemFree.
    size_t bytes = (wide.Length() + 1) * sizeof(OLECHAR);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (copy)
        std::memcpy(copy, wide.m_str ? wide.m_str : u"", bytes);
    return copy;
}

} // namespace

// Horizontal units are quarters of a character width and vertical units eighths of its height. The
// added 2 and 4 are half the divisors, for rounding: 100 by 50 units become 602 / 4 = 150 by 654 /
// 8 = 81 pixels.
SIZE DialogUnitsToPixels(SIZE units)
{
    // The base units of the 8-point dialog font: 6 by 13 pixels a character.
    return SIZE{(units.cx * 6 + 2) / 4, (units.cy * 13 + 4) / 8};
}

CPropertyPageImpl::CPropertyPageImpl(HINSTANCE module, UINT dialogId, SIZE dialogUnits, UINT titleId, UINT helpFileId,
                                     UINT docStringId)
    : m_module(module), m_dialogId(dialogId), m_dialogUnits(dialogUnits), m_titleId(titleId), m_helpFileId(helpFileId),
      m_docStringId(docStringId)
{
}

// Covers a page that is dropped while still active.
CPropertyPageImpl::~CPropertyPageImpl()
{
    if (m_window && m_window->m_hWnd)
        m_window->DestroyWindow();
}

// m_window can outlast its handle, for example when the parent window was destroyed first, so both
// are checked.
CWnd* CPropertyPageImpl::PageWindow() const { return m_window && m_window->m_hWnd ? m_window.get() : nullptr; }

HWND CPropertyPageImpl::PageHwnd() const { return m_window ? m_window->m_hWnd : nullptr; }

HRESULT CPropertyPageImpl::SetPageSite(IPropertyPageSite* site)
{
    // A site can be replaced only after it has been cleared with null.
    if (site && m_spPageSite)
        return E_UNEXPECTED;
    m_spPageSite = site;
    return S_OK;
}

HRESULT CPropertyPageImpl::Activate(HWND parent, LPCRECT rect, BOOL)
{
    if (PageWindow())
        return E_UNEXPECTED;
    CWnd* owner = parent ? CWnd::FromHandle(parent) : nullptr;
    if (!owner)
        return E_INVALIDARG;
    auto window = std::make_unique<CPageWindow>(*this);
    CPageWindow* made = window.get();
    // Stored before the window is created, because creation already sends messages, and page code
    // that handles them may look at m_window.
    m_window = std::move(window);
    if (!made->Make(m_dialogId, owner)) {
        m_window.reset();
        return E_FAIL;
    }
    if (rect && PageWindow())
        made->MoveWindow(rect);
    // Page code may have run during creation and the move, so the window is looked up again before
    // success is reported.
    return PageWindow() ? S_OK : E_FAIL;
}

HRESULT CPropertyPageImpl::Deactivate()
{
    if (!m_window)
        return E_UNEXPECTED;
    // Taken out of m_window first: while the window is being destroyed, PageWindow returns null
    // and a nested Deactivate is refused.
    std::unique_ptr<CPageWindow> window = std::move(m_window);
    if (window->m_hWnd)
        window->DestroyWindow();
    return S_OK;
}

// Overwrites the whole structure, cb included. The strings become the caller's to free, and each
// may be null while the call still returns S_OK.
HRESULT CPropertyPageImpl::GetPageInfo(PROPPAGEINFO* info)
{
    if (!info)
        return E_POINTER;
    *info = PROPPAGEINFO{};
    info->cb = sizeof(PROPPAGEINFO);
    info->pszTitle = TaskString(m_module, m_titleId);
    info->size = DialogUnitsToPixels(m_dialogUnits);
    info->pszHelpFile = TaskString(m_module, m_helpFileId);
    info->pszDocString = TaskString(m_module, m_docStringId);
    return S_OK;
}

HRESULT CPropertyPageImpl::ReplaceObjects(ULONG count, IUnknown** objects)
{
    if (!objects && count > 0)
        return E_POINTER;
    // The old objects go before memory is reserved, so running out of memory leaves the page with
    // none. A count of zero simply releases them.
    m_objects.clear();
    try {
        m_objects.reserve(count);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (ULONG i = 0; i < count; ++i)
        m_objects.emplace_back(objects[i]);
    return S_OK;
}

HRESULT CPropertyPageImpl::SetObjects(ULONG count, IUnknown** objects) { return ReplaceObjects(count, objects); }

HRESULT CPropertyPageImpl::Show(UINT cmdShow)
{
    CWnd* window = PageWindow();
    if (!window)
        return E_UNEXPECTED;
    window->ShowWindow(static_cast<int>(cmdShow));
    return S_OK;
}

HRESULT CPropertyPageImpl::Move(LPCRECT rect)
{
    CWnd* window = PageWindow();
    if (!window)
        return E_UNEXPECTED;
    if (!rect)
        return E_POINTER;
    window->MoveWindow(rect);
    return S_OK;
}

HRESULT CPropertyPageImpl::IsPageDirty() { return m_bDirty ? S_OK : S_FALSE; }

// A clean page succeeds without calling OnApply. After a failure the page stays dirty, so the next
// Apply tries again.
HRESULT CPropertyPageImpl::Apply()
{
    if (!m_bDirty)
        return S_OK;
    HRESULT hr = OnApply();
    if (SUCCEEDED(hr))
        SetDirty(FALSE);
    return hr;
}

HRESULT CPropertyPageImpl::Help(LPCOLESTR) { return E_NOTIMPL; }

HRESULT CPropertyPageImpl::TranslateAccelerator(MSG* message)
{
    if (!message)
        return E_POINTER;
    CPageWindow* window = m_window && m_window->m_hWnd ? m_window.get() : nullptr;
    return window && window->IsDialogMessage(message) ? S_OK : S_FALSE;
}

HRESULT CPropertyPageImpl::EditProperty(DISPID) { return E_NOTIMPL; }

// The site hears only of the change from clean to dirty; repeated edits and the return to clean
// send nothing.
void CPropertyPageImpl::SetDirty(BOOL dirty)
{
    if (m_bDirty == dirty)
        return;
    // Set before the site is told, so that a site asking IsPageDirty from within the call gets the
    // new state.
    m_bDirty = dirty;
    if (dirty && m_spPageSite)
        m_spPageSite->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
}

// The default claims no message, which leaves them all to the dialog.
BOOL CPropertyPageImpl::ProcessPageMessage(UINT, WPARAM, LPARAM, LRESULT&) { return FALSE; }

} // namespace activex
