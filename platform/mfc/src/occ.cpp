/*
 * Connects windows to hosted COM controls through one installed manager, which creates the
 * controls and finds them by window handle. Calls to a control's methods and properties fetch its
 * IDispatch anew each time and run through a short-lived driver. Events come the other way:
 * OnEvent looks up the control, dispatch id and kind in the target's sink maps and calls the entry
 * found.
 */
#include <mfc/file.h>
#include <mfc/occ.h>
#include <mfc/wnd.h>

#include <com/atl.h>
#include <com/stream.h>
#include <win32/codepage.h>

#include <cstdarg>
#include <vector>

namespace {

// Not owned: whoever installs a manager must keep it alive until it is replaced or set to null.
COccManager* g_manager = nullptr;

// The reference lives in hold, so the caller must keep hold as long as it uses the result. A
// window without a control and a control without IDispatch both throw E_NOINTERFACE.
IDispatch* HostedDispatch(const CWnd& wnd, CComPtr<IDispatch>& hold)
{
    IUnknown* control = wnd.GetControlUnknown();
    if (control == nullptr || FAILED(control->QueryInterface(&hold.p)))
        AfxThrowOleException(E_NOINTERFACE);
    return hold;
}

} // namespace

COccManager::~COccManager() = default;

BOOL COccManager::IsDialogMessage(CWnd&, MSG*) { return FALSE; }

void AfxSetOccManager(COccManager* manager) { g_manager = manager; }

COccManager* AfxGetOccManager() { return g_manager; }

const AFX_EVENTSINKMAP_ENTRY* AfxFindEventSinkEntry(const AFX_EVENTSINKMAP* map, UINT controlId, DISPID dispid,
                                                    AFX_EVENT::Kind kind)
{
    // A class's own map comes before its base maps, so its entry hides a base entry with the same
    // key. A table ends at its first entry without a function.
    for (; map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_EVENTSINKMAP_ENTRY* entry = map->lpEntries; entry && entry->call; ++entry)
            if (entry->controlId == controlId && entry->dispid == dispid && entry->kind == kind)
                return entry;
    return nullptr;
}

const AFX_EVENTSINKMAP* CCmdTarget::GetEventSinkMap() const { return GetThisEventSinkMap(); }

const AFX_EVENTSINKMAP* CCmdTarget::GetThisEventSinkMap()
{
    static const AFX_EVENTSINKMAP_ENTRY entries[] = {{0, 0, AFX_EVENT::event, nullptr}};
    static const AFX_EVENTSINKMAP map = {nullptr, entries};
    return &map;
}

BOOL CCmdTarget::OnEvent(UINT controlId, AFX_EVENT& event)
{
    const AFX_EVENTSINKMAP_ENTRY* entry = AfxFindEventSinkEntry(GetEventSinkMap(), controlId, event.dispid, event.kind);
    return entry != nullptr && entry->call(this, event);
}

namespace afx {

HRESULT ConvertEventArg(VARIANT& given, VARTYPE vt, VARIANT& into)
{
    // A variant that refers to another is unwrapped first, so that the inner value is converted.
    // The target must be initialized, as VariantChangeType clears it before writing.
    const VARIANT* source = V_VT(&given) == (VT_BYREF | VT_VARIANT) ? V_VARIANTREF(&given) : &given;
    return VariantChangeType(&into, source, 0, vt);
}

CString EventArgText(const VARIANT& value)
{
    // The caller must pass a variant that holds a BSTR, as the type is not checked. A null BSTR is
    // an empty string and has length 0.
    BSTR text = V_BSTR(&value);
    return CString(win32::WideToMultiByte(std::u16string_view(text ? text : u"", SysStringLen(text))).c_str());
}

} // namespace afx

BOOL CWnd::CreateControl(REFCLSID clsid, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                         CFile* persist)
{
    if (g_manager == nullptr || m_hWnd != nullptr)
        return FALSE;
    CComPtr<IStream> stream;
    if (persist != nullptr) {
        // The control's state is what is left from the current position: at 100 of 300 bytes, 200
        // are read. A short read fails the creation.
        ULONGLONG left = persist->GetLength() - persist->GetPosition();
        std::vector<BYTE> bytes(static_cast<size_t>(left));
        if (!bytes.empty() && persist->Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
            return FALSE;
        if (FAILED(com::CreateMemoryStream(bytes.data(), bytes.size(), &stream)))
            return FALSE;
    }
    return g_manager->CreateControl(*this, clsid, windowName, style, rect, parent, id, stream);
}

BOOL CWnd::CreateControl(LPCSTR progId, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                         CFile* persist)
{
    CLSID clsid{};
    std::u16string wide = win32::MultiByteToWide(progId ? progId : "", CP_ACP);
    if (FAILED(CLSIDFromProgID(wide.c_str(), &clsid)))
        return FALSE;
    return CreateControl(clsid, windowName, style, rect, parent, id, persist);
}

IUnknown* CWnd::GetControlUnknown() const
{
    return g_manager != nullptr && m_hWnd != nullptr ? g_manager->GetControlUnknown(m_hWnd) : nullptr;
}

void CWnd::InvokeHelper(DISPID dispid, WORD flags, VARTYPE vtResult, void* result, const BYTE* paramInfo, ...)
{
    CComPtr<IDispatch> hold;
    // FALSE leaves the reference to hold, which is declared first and so outlives the driver.
    COleDispatchDriver driver(HostedDispatch(*this, hold), FALSE);
    va_list args;
    va_start(args, paramInfo);
    try {
        // InvokeHelperV can throw, and va_end has to run on that way out too, hence the catch and
        // rethrow.
        driver.InvokeHelperV(dispid, flags, vtResult, result, paramInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void CWnd::GetProperty(DISPID dispid, VARTYPE vt, void* result) const
{
    CComPtr<IDispatch> hold;
    COleDispatchDriver driver(HostedDispatch(*this, hold), FALSE);
    driver.GetProperty(dispid, vt, result);
}

void CWnd::SetProperty(DISPID dispid, VARTYPE vt, ...)
{
    CComPtr<IDispatch> hold;
    COleDispatchDriver driver(HostedDispatch(*this, hold), FALSE);
    // One type byte and the closing zero: VT_I4 gives {3, 0}.
    const BYTE paramInfo[2] = {static_cast<BYTE>(vt), 0};
    WORD flags = vt == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    va_list args;
    va_start(args, vt);
    try {
        driver.InvokeHelperV(dispid, flags, VT_EMPTY, nullptr, paramInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

BOOL CWnd::OnAmbientProperty(COleControlSite*, DISPID, VARIANT*) { return FALSE; }
