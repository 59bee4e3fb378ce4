// The running objects of the process by class id: a program that is running
// registers its object so that others attach to it instead of starting one.
// Everything is in-process, so the table is the process's own.
#pragma once

#include <com/com_export.h>
#include <com/unknown.h>

constexpr DWORD ACTIVEOBJECT_STRONG = 0;
constexpr DWORD ACTIVEOBJECT_WEAK = 1;

constexpr HRESULT MK_E_UNAVAILABLE = static_cast<HRESULT>(0x800401E3u);
constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = static_cast<HRESULT>(0x000401E7u);

extern "C" {

// A strong registration holds a reference until it is revoked; a weak one
// relies on the object revoking itself before it goes. A second object of
// a class already registered is kept behind the first
// (MK_S_MONIKERALREADYREGISTERED) and answers once the first is revoked.
COM_API HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie);
// E_INVALIDARG for a cookie that names no registration.
COM_API HRESULT RevokeActiveObject(DWORD cookie, void* reserved);
// The registered object of the class, with a reference for the caller;
// MK_E_UNAVAILABLE when none runs.
COM_API HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object);

} // extern "C"
