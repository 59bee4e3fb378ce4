// ActiveX-style controls in the core layer's windows. The control container
// library installs its manager (AfxEnableControlContainer); the layer asks
// it for the template items that name a control, for CWnd::CreateControl
// and for the control behind a window. What a control fires reaches the
// parent's event sink map:
//
//   BEGIN_EVENTSINK_MAP(CMyDialog, CDialog)
//   ON_EVENT(CMyDialog, IDC_DIAL, 1, OnTurned, VTS_I4 VTS_BSTR)
//   ON_PROPNOTIFY(CMyDialog, IDC_DIAL, DISPID_VALUE, OnRequestValue, OnValueChanged)
//   END_EVENTSINK_MAP()
//
// with void OnTurned(long, LPCSTR), BOOL OnRequestValue(BOOL* readOnly)
// (setting *readOnly refuses the change) and BOOL OnValueChanged(). The
// handler's parameter types must be those the VTS_* list names; the map
// does not compile otherwise.
#pragma once

#include <com/com.h>
#include <mfc/oledisp.h>
#include <mfc/geometry.h>
#include <mfc/resource.h>
#include <mfc/cmdtarget.h>

#include <tuple>
#include <type_traits>

class CWnd;
class COleControlSite;

class MFC_API COccManager {
public:
    virtual ~COccManager();
    // Whether the template item's class is a control's ProgID or class id.
    virtual BOOL IsControlClass(LPCSTR className) = 0;
    // The control of the item in the dialog, with the item's persisted
    // properties loaded; null, with the reason reported, when it cannot be made.
    virtual HWND CreateDlgControl(CWnd& dialog, const AFX_DLGITEM& item) = 0;
    // Once all the template's controls exist: their data bindings. FALSE,
    // reported, when one cannot be made.
    virtual BOOL BindDlgControls(CWnd& dialog, const AFX_DLGTEMPLATE& tmpl) = 0;
    // Makes the control as wnd's window, a child of parent; persist, when
    // given, is the control's stream, else it starts new.
    virtual BOOL CreateControl(CWnd& wnd, REFCLSID clsid, LPCSTR windowName, DWORD style, const RECT& rect,
                               CWnd* parent, UINT id, IStream* persist) = 0;
    // The control a window hosts, without a reference; null for any other window.
    virtual IUnknown* GetControlUnknown(HWND hwnd) = 0;
    // A key message for a dialog, offered to the control that has it before
    // the dialog's navigation sees it; TRUE when the control took it.
    virtual BOOL IsDialogMessage(CWnd& dialog, MSG* msg);
};

MFC_API void AfxSetOccManager(COccManager* manager);
MFC_API COccManager* AfxGetOccManager();

// One call of a control's event or property notification to the parent.
struct AFX_EVENT {
    enum Kind { event, propRequest, propChanged };
    Kind kind;
    DISPID dispid;
    DISPPARAMS* params; // the event's arguments, last first
    HRESULT result = S_OK;
    BOOL readOnly = FALSE; // a request refused
};

using AFX_EVENTCALL = BOOL (*)(CCmdTarget* target, AFX_EVENT& event);

struct AFX_EVENTSINKMAP_ENTRY {
    UINT controlId;
    DISPID dispid;
    AFX_EVENT::Kind kind;
    AFX_EVENTCALL call; // null ends the table
};

struct AFX_EVENTSINKMAP {
    const AFX_EVENTSINKMAP* (*pfnGetBaseMap)();
    const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

// The first entry of the map chain for the control and the event, or null.
MFC_API const AFX_EVENTSINKMAP_ENTRY* AfxFindEventSinkEntry(const AFX_EVENTSINKMAP* map, UINT controlId, DISPID dispid,
                                                            AFX_EVENT::Kind kind);

namespace afx {

// The VTS_* code of a handler's parameter type; 0 for a type no code names.
template <class T> constexpr char VtsCodeOf()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, short>)
        return VT_I2;
    else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, int>)
        return VT_I4;
    else if constexpr (std::is_same_v<U, float>)
        return VT_R4;
    else if constexpr (std::is_same_v<U, double>)
        return VT_R8;
    else if constexpr (std::is_same_v<U, LPCSTR>)
        return VT_BSTR;
    else if constexpr (std::is_same_v<U, LPDISPATCH>)
        return VT_DISPATCH;
    else if constexpr (std::is_same_v<U, BOOL>)
        return VT_BOOL;
    else if constexpr (std::is_same_v<U, const VARIANT*> || std::is_same_v<U, VARIANT*>)
        return VT_VARIANT;
    else if constexpr (std::is_same_v<U, LPUNKNOWN>)
        return VT_UNKNOWN;
    else if constexpr (std::is_same_v<U, BYTE>)
        return VT_UI1;
    else if constexpr (std::is_same_v<U, long*>)
        return VT_I4 | VT_MFCBYREF;
    else if constexpr (std::is_same_v<U, short*>)
        return VT_I2 | VT_MFCBYREF;
    else if constexpr (std::is_same_v<U, BOOL*>)
        return VT_BOOL | VT_MFCBYREF;
    else
        return 0;
}

template <class... Args> constexpr bool EventSignatureIs(const char* vts)
{
    constexpr char codes[] = {VtsCodeOf<Args>()..., 0};
    for (size_t i = 0; i < sizeof...(Args); ++i)
        if (codes[i] == 0 || vts[i] != codes[i])
            return false;
    return vts[sizeof...(Args)] == 0;
}

template <class C, class... Args> constexpr bool HandlerMatches(void (C::*)(Args...), const char* vts)
{
    return EventSignatureIs<Args...>(vts);
}

MFC_API HRESULT ConvertEventArg(VARIANT& given, VARTYPE vt, VARIANT& into);
MFC_API CString EventArgText(const VARIANT& value);

// An argument converted to the handler's type, with what a by-reference
// one changed written back after the call.
template <class T> class EventArg {
    static constexpr char code = VtsCodeOf<T>();
    static constexpr bool byRef = (code & VT_MFCBYREF) != 0;

public:
    EventArg() { VariantInit(&m_value); }
    ~EventArg() { VariantClear(&m_value); }
    EventArg(const EventArg&) = delete;
    EventArg& operator=(const EventArg&) = delete;

    HRESULT From(VARIANT& given)
    {
        m_given = &given;
        if constexpr (code == VT_VARIANT)
            return S_OK;
        else if constexpr (byRef) {
            VARIANT* target = V_VT(&given) == (VT_BYREF | VT_VARIANT) ? V_VARIANTREF(&given) : &given;
            constexpr VARTYPE vt = static_cast<VARTYPE>(code & ~VT_MFCBYREF);
            if (V_VT(target) != (VT_BYREF | vt))
                return DISP_E_TYPEMISMATCH;
            m_given = target;
            if constexpr (vt == VT_BOOL)
                m_local = *(target)->pboolVal != VARIANT_FALSE;
            else if constexpr (vt == VT_I4)
                m_local = *(target)->plVal;
            else
                m_local = *(target)->piVal;
            return S_OK;
        } else {
            HRESULT hr = ConvertEventArg(given, static_cast<VARTYPE>(code), m_value);
            if (SUCCEEDED(hr) && code == VT_BSTR)
                m_text = EventArgText(m_value);
            return hr;
        }
    }

    T Get()
    {
        if constexpr (code == VT_VARIANT)
            return m_given;
        else if constexpr (byRef)
            return &m_local;
        else if constexpr (code == VT_BSTR)
            return m_text.GetString();
        else if constexpr (code == VT_I2)
            return V_I2(&m_value);
        else if constexpr (code == VT_I4)
            return static_cast<T>(V_I4(&m_value));
        else if constexpr (code == VT_R4)
            return V_R4(&m_value);
        else if constexpr (code == VT_R8)
            return V_R8(&m_value);
        else if constexpr (code == VT_BOOL)
            return V_BOOL(&m_value) != VARIANT_FALSE;
        else if constexpr (code == VT_DISPATCH)
            return V_DISPATCH(&m_value);
        else if constexpr (code == VT_UNKNOWN)
            return V_UNKNOWN(&m_value);
        else
            return V_UI1(&m_value);
    }

    void WriteBack()
    {
        if constexpr (byRef) {
            constexpr VARTYPE vt = static_cast<VARTYPE>(code & ~VT_MFCBYREF);
            if constexpr (vt == VT_BOOL)
                *(m_given)->pboolVal = m_local ? VARIANT_TRUE : VARIANT_FALSE;
            else if constexpr (vt == VT_I4)
                *(m_given)->plVal = static_cast<LONG>(m_local);
            else
                *(m_given)->piVal = m_local;
        }
    }

private:
    VARIANT m_value;
    VARIANT* m_given = nullptr;
    CString m_text;
    std::conditional_t<byRef, std::remove_pointer_t<T>, char> m_local{};
};

// Calls the handler with the event's arguments (Automation passes them last
// first); DISP_E_BADPARAMCOUNT or the conversion's failure when they do not fit.
template <class C, class... Args, size_t... I>
HRESULT CallEventHandler(C* target, void (C::*handler)(Args...), DISPPARAMS* params, std::index_sequence<I...>)
{
    UINT count = params ? params->cArgs : 0;
    if (count != sizeof...(Args))
        return DISP_E_BADPARAMCOUNT;
    std::tuple<EventArg<Args>...> args;
    HRESULT hr = S_OK;
    ((SUCCEEDED(hr) ? (hr = std::get<I>(args).From(params->rgvarg[count - 1 - I])) : hr), ...);
    if (FAILED(hr))
        return hr;
    (target->*handler)(std::get<I>(args).Get()...);
    (std::get<I>(args).WriteBack(), ...);
    return S_OK;
}

template <class C, class... Args> HRESULT CallEventHandler(C* target, void (C::*handler)(Args...), DISPPARAMS* params)
{
    return CallEventHandler(target, handler, params, std::index_sequence_for<Args...>{});
}

} // namespace afx

#define DECLARE_EVENTSINK_MAP()                                                                                        \
protected:                                                                                                             \
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();                                                              \
    const AFX_EVENTSINKMAP* GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                                                       \
    const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); }                        \
    const AFX_EVENTSINKMAP* theClass::GetThisEventSinkMap()                                                            \
    {                                                                                                                  \
        using ThisClass [[maybe_unused]] = theClass;                                                                   \
        using TheBaseClass = baseClass;                                                                                \
        static const AFX_EVENTSINKMAP_ENTRY _eventEntries[] = {

#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams)                                                          \
    {static_cast<UINT>(id), static_cast<DISPID>(dispid), AFX_EVENT::event, [](CCmdTarget* t, AFX_EVENT& e) -> BOOL {   \
         static_assert(afx::HandlerMatches(&theClass::pfnHandler, vtsParams),                                          \
                       "the handler's parameters are not those of the VTS list");                                      \
         e.result = afx::CallEventHandler(static_cast<theClass*>(t), &theClass::pfnHandler, e.params);                 \
         return TRUE;                                                                                                  \
     }},

#define ON_PROPNOTIFY(theClass, id, dispid, pfnRequest, pfnChanged)                                                    \
    {static_cast<UINT>(id), static_cast<DISPID>(dispid), AFX_EVENT::propRequest,                                       \
     [](CCmdTarget* t, AFX_EVENT& e) -> BOOL { return static_cast<theClass*>(t)->pfnRequest(&e.readOnly); }},          \
        {static_cast<UINT>(id), static_cast<DISPID>(dispid), AFX_EVENT::propChanged,                                   \
         [](CCmdTarget* t, AFX_EVENT&) -> BOOL { return static_cast<theClass*>(t)->pfnChanged(); }},

#define END_EVENTSINK_MAP()                                                                                            \
    {                                                                                                                  \
        0, 0, AFX_EVENT::event, nullptr                                                                                \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_EVENTSINKMAP eventSinkMap = {&TheBaseClass::GetThisEventSinkMap, &_eventEntries[0]};              \
    return &eventSinkMap;                                                                                              \
    }
