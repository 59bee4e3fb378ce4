// Property pages and the frame that shows them.
//
// A page is a COM object over a child dialog template: the frame gives it a
// page site and the objects it edits (SetObjects, each held with a
// reference), makes its window inside the frame (Activate), shows, moves
// and applies it. A derived page handles its window's messages in
// ProcessPageMessage (FALSE leaves one to the dialog), marks itself dirty
// with SetDirty (which tells the site, so the frame enables Apply) and
// writes its values to its objects in OnApply. A page that changes its
// objects as the user types has nothing left for Apply to do.
//
// OleCreatePropertyFrame shows a modal sheet with one tab per page class
// (pages whose class is not registered are left out) for the objects
// given; OK and Apply apply every dirty page, Cancel leaves the objects as
// the last Apply left them. ShowPropertyFrame shows the pages a control's
// ISpecifyPropertyPages names, for the control alone.
#pragma once

#include <activex/activex_export.h>
#include <activex/ole.h>
#include <com/atl.h>

#include <memory>
#include <vector>

class CWnd;

namespace activex {

class CPageWindow;

class ACTIVEX_API CPropertyPageImpl : public IPropertyPage2 {
public:
    // IPropertyPage: a second site while one is set is E_UNEXPECTED.
    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(HWND parent, LPCRECT rect, BOOL modal) override;
    HRESULT Deactivate() override;
    // The title, help file and documentation string from the page's module
    // strings; the size the template's dialog units give in pixels.
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    // E_POINTER for a null array of objects (none with count 0 lets every
    // object go), E_OUTOFMEMORY when the array cannot be kept.
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT Show(UINT cmdShow) override;
    HRESULT Move(LPCRECT rect) override;
    HRESULT IsPageDirty() override;
    HRESULT Apply() override;
    HRESULT Help(LPCOLESTR helpDir) override;
    HRESULT TranslateAccelerator(MSG* message) override;
    // IPropertyPage2
    HRESULT EditProperty(DISPID dispid) override;

    // The page has changes its Apply would write; becoming dirty tells the site.
    void SetDirty(BOOL dirty);
    BOOL IsDirty() const { return m_bDirty; }
    ULONG ObjectCount() const { return static_cast<ULONG>(m_objects.size()); }
    IUnknown* Object(ULONG index) const { return index < m_objects.size() ? m_objects[index].p : nullptr; }
    IPropertyPageSite* PageSite() const { return m_spPageSite; }
    // The page's dialog while it is active; null otherwise.
    CWnd* PageWindow() const;
    HWND PageHwnd() const;

    // The page's own work: its window's messages (result is the answer when
    // TRUE is returned), and writing its values to the objects.
    virtual BOOL ProcessPageMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual HRESULT OnApply() { return S_OK; }

protected:
    // module: where the page's strings are (null: the resource chain);
    // dialogUnits: the template's size, for GetPageInfo.
    CPropertyPageImpl(HINSTANCE module, UINT dialogId, SIZE dialogUnits, UINT titleId, UINT helpFileId = 0,
                      UINT docStringId = 0);
    virtual ~CPropertyPageImpl();

    // Releases the objects held and keeps (with a reference) the new ones.
    HRESULT ReplaceObjects(ULONG count, IUnknown** objects);

private:
    HINSTANCE m_module;
    UINT m_dialogId;
    SIZE m_dialogUnits;
    UINT m_titleId;
    UINT m_helpFileId;
    UINT m_docStringId;
    BOOL m_bDirty = FALSE;
    CComPtr<IPropertyPageSite> m_spPageSite;
    std::vector<CComPtr<IUnknown>> m_objects;
    std::unique_ptr<CPageWindow> m_window;
};

// A page's interfaces, in its COM map.
#define PROPERTY_PAGE_INTERFACE_ENTRIES()                                                                              \
    COM_INTERFACE_ENTRY(IPropertyPage2)                                                                                \
    COM_INTERFACE_ENTRY2(IPropertyPage, IPropertyPage2)

// Pixels of dialog units in the pages' 8-point dialog font at 96 dpi.
ACTIVEX_API SIZE DialogUnitsToPixels(SIZE units);

// The pages a control names and the frame for them, with the control as
// the only object; S_OK also when it names none (nothing is shown).
ACTIVEX_API HRESULT ShowPropertyFrame(HWND owner, IUnknown* control, LPCOLESTR caption);

} // namespace activex

// A modal frame of the pages (by class id) for the objects; S_OK once the
// user closed it, whichever way. The position and locale are kept for the
// pages' site.
ACTIVEX_API HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount,
                                           IUnknown** objects, ULONG pageCount, const CLSID* pages, LCID locale,
                                           DWORD reserved, void* reserved2);
