// The transport automation object: one transport client connection (class
// Wrel, interface IWrel) and the targets that replies come back to (IWrelTarget,
// made by IWrel::NewTarget). Every method runs, and every event is fired, on
// the thread that created the connection object.
//
// Byte arrays are passed as in Automation's SAFEARRAY(unsigned char)*: a
// pointer to the array pointer.
#pragma once

#include <com/com.h>

inline constexpr GUID LIBID_ComWrel = com::MakeGuid("{23BA6C12-0578-11D2-BE2A-00C04FB95CA6}");
inline constexpr CLSID CLSID_Wrel = com::MakeGuid("{23BA6C20-0578-11D2-BE2A-00C04FB95CA6}");
inline constexpr CLSID CLSID_WrelTarget = com::MakeGuid("{4DC144E6-50E6-11D2-B42D-0000F81A67F4}");

struct IWrelTarget;

COM_DECLARE_INTERFACE(IWrel, "23BA6C1F-0578-11D2-BE2A-00C04FB95CA6");
struct IWrel : IDispatch {
    STDMETHOD(Login)(BSTR userName, BSTR password) = 0;
    STDMETHOD(Logout)() = 0;
    STDMETHOD(NewTarget)(IWrelTarget** pVal) = 0;
    STDMETHOD(PollNow)() = 0;
    STDMETHOD(get_User)(BSTR* pVal) = 0;
    STDMETHOD(get_Polling)(VARIANT_BOOL* pVal) = 0;
    STDMETHOD(put_Polling)(VARIANT_BOOL newVal) = 0;
    STDMETHOD(get_MinPollPeriod)(int* pVal) = 0;
    STDMETHOD(put_MinPollPeriod)(int newVal) = 0;
    STDMETHOD(get_MaxPollPeriod)(int* pVal) = 0;
    STDMETHOD(put_MaxPollPeriod)(int newVal) = 0;
    STDMETHOD(get_LoginHint)(LONG* pVal) = 0;
    STDMETHOD(get_ConfigFile)(BSTR* pVal) = 0;
    STDMETHOD(put_ConfigFile)(BSTR newVal) = 0;

protected:
    ~IWrel() = default;
};

COM_DECLARE_INTERFACE(IWrelTarget, "4DC144E5-50E6-11D2-B42D-0000F81A67F4");
struct IWrelTarget : IDispatch {
    STDMETHOD(get_Parent)(IWrel** pVal) = 0;
    STDMETHOD(SendMsg)(LONG msgType, SAFEARRAY** msgData, VARIANT_BOOL bBlocking) = 0;

protected:
    ~IWrelTarget() = default;
};

COM_DECLARE_INTERFACE(IWrelEvents, "A5800E1D-059F-11D2-BE2A-00C04FB95CA6");
struct IWrelEvents : IUnknown {
    STDMETHOD(OnCriticalError)(LONG nCode, BSTR strDescription) = 0;

protected:
    ~IWrelEvents() = default;
};

COM_DECLARE_INTERFACE(IWrelTargetEvents, "8E7DA5D0-50E9-11D2-B42D-0000F81A67F4");
struct IWrelTargetEvents : IUnknown {
    STDMETHOD(OnPoll)() = 0;
    // *msgData is valid only during the call; copy what is to be kept.
    STDMETHOD(OnReceive)(LONG msgType, SAFEARRAY** msgData) = 0;

protected:
    ~IWrelTargetEvents() = default;
};

// Dispatch identifiers of the dual interfaces.
enum : DISPID {
    DISPID_WREL_LOGIN = 1,
    DISPID_WREL_LOGOUT = 2,
    DISPID_WREL_NEWTARGET = 3,
    DISPID_WREL_POLLNOW = 4,
    DISPID_WREL_USER = 5,
    DISPID_WREL_POLLING = 6,
    DISPID_WREL_MINPOLLPERIOD = 7,
    DISPID_WREL_MAXPOLLPERIOD = 8,
    DISPID_WREL_LOGINHINT = 9,
    DISPID_WREL_CONFIGFILE = 10,
};
enum : DISPID {
    DISPID_WRELTARGET_PARENT = 1,
    DISPID_WRELTARGET_SENDMSG = 2,
};
