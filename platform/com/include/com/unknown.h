// IUnknown and IClassFactory, and how an interface names its IID.
//
// Interfaces are C++ classes of pure virtual methods, declared at global
// scope, each with its IID bound by COM_DECLARE_INTERFACE so that the helpers
// (CComPtr, CComQIPtr, the interface maps) find it from the type.
#pragma once

#include <com/guid.h>
#include <com/hresult.h>
#include <type_traits>
#include <win32/types.h>

#define STDMETHODCALLTYPE
#define STDMETHOD(method) virtual HRESULT method
#define STDMETHOD_(type, method) virtual type method
#define STDMETHODIMP HRESULT
#define STDMETHODIMP_(type) type
#define STDAPI extern "C" HRESULT
#define PURE = 0

using LPUNKNOWN = struct IUnknown*;

// The IID of an interface type; specialised by COM_DECLARE_INTERFACE.
template <class Interface> struct ComInterfaceId;

// Declares interface Interface with IID IID_<Interface> given as text.
#define COM_DECLARE_INTERFACE(Interface, text)                                                                         \
    struct Interface;                                                                                                  \
    inline constexpr IID IID_##Interface = com::MakeGuid(text);                                                        \
    template <> struct ComInterfaceId<Interface> {                                                                     \
        static constexpr const IID& value = IID_##Interface;                                                           \
    }

// Binds an interface to an IID declared elsewhere.
#define COM_BIND_INTERFACE_IID(Interface, iid)                                                                         \
    struct Interface;                                                                                                  \
    template <> struct ComInterfaceId<Interface> {                                                                     \
        static constexpr const IID& value = iid;                                                                       \
    }

template <class Interface> constexpr const IID& IidOf() { return ComInterfaceId<Interface>::value; }

// For QueryInterface and creation calls: IID_PPV_ARGS(&p) gives the IID of
// p's type and the out pointer.
#define IID_PPV_ARGS(pp)                                                                                               \
    IidOf<std::remove_pointer_t<std::remove_pointer_t<decltype(pp)>>>(), reinterpret_cast<void**>(pp)

COM_DECLARE_INTERFACE(IUnknown, "00000000-0000-0000-C000-000000000046");
struct IUnknown {
    STDMETHOD(QueryInterface)(REFIID iid, void** object) = 0;
    STDMETHOD_(ULONG, AddRef)() = 0;
    STDMETHOD_(ULONG, Release)() = 0;

    template <class Interface> HRESULT QueryInterface(Interface** object)
    {
        return QueryInterface(IidOf<Interface>(), reinterpret_cast<void**>(object));
    }

protected:
    // Objects end through Release, never through an interface pointer.
    ~IUnknown() = default;
};

COM_DECLARE_INTERFACE(IClassFactory, "00000001-0000-0000-C000-000000000046");
struct IClassFactory : IUnknown {
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** object) = 0;
    STDMETHOD(LockServer)(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};
using LPCLASSFACTORY = IClassFactory*;
