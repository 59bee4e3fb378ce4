// Inside the library: making the service objects.
#pragma once

#include <com/atl.h>

namespace oledb::detail {

// A new T answering Interface, with one reference for the caller.
template <class T, class Interface> HRESULT CreateObject(Interface** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    CComObject<T>* object = nullptr;
    HRESULT hr = CComObject<T>::CreateInstance(&object);
    if (FAILED(hr))
        return hr;
    object->AddRef();
    hr = object->QueryInterface(IidOf<Interface>(), reinterpret_cast<void**>(out));
    object->Release();
    return hr;
}

} // namespace oledb::detail
