#include <activex/persist.h>

#include <com/property_stream.h>

#include <vector>

namespace activex {

HRESULT SaveProperties(IDispatch* control, RawProperties& raw, std::span<const com::PersistedProperty> list,
                       IStream* stream)
{
    if (!control || !stream)
        return E_POINTER;
    HRESULT hr = com::WritePropertyStreamVersion(stream);
    for (const com::PersistedProperty& entry : list) {
        if (FAILED(hr))
            break;
        if (entry.rawSize) {
            std::vector<unsigned char> bytes(entry.rawSize);
            hr = raw.GetRaw(entry, bytes.data());
            if (SUCCEEDED(hr))
                hr = com::WritePropertyBytes(stream, bytes.data(), entry.rawSize);
            continue;
        }
        VARIANT value;
        VariantInit(&value);
        hr = com::InvokeDispatch(control, entry.dispid, DISPATCH_PROPERTYGET, nullptr, 0, &value);
        // The stream carries the declared type, whatever the get handed back.
        if (SUCCEEDED(hr) && V_VT(&value) != entry.vt)
            hr = VariantChangeType(&value, &value, 0, entry.vt);
        if (SUCCEEDED(hr))
            hr = com::WritePropertyValue(stream, value);
        VariantClear(&value);
    }
    return hr;
}

HRESULT LoadProperties(IDispatch* control, RawProperties& raw, std::span<const com::PersistedProperty> list,
                       IStream* stream)
{
    if (!control || !stream)
        return E_POINTER;
    DWORD version = 0;
    HRESULT hr = com::ReadPropertyStreamVersion(stream, &version);
    for (const com::PersistedProperty& entry : list) {
        if (FAILED(hr))
            break;
        if (entry.rawSize) {
            std::vector<unsigned char> bytes(entry.rawSize);
            hr = com::ReadPropertyBytes(stream, bytes.data(), entry.rawSize);
            if (SUCCEEDED(hr) && FAILED(raw.SetRaw(entry, bytes.data())))
                hr = E_FAIL;
            continue;
        }
        VARIANT value;
        VariantInit(&value);
        hr = com::ReadPropertyValue(stream, entry.objectClass, &value);
        if (SUCCEEDED(hr) && FAILED(com::InvokeDispatch(control, entry.dispid, DISPATCH_PROPERTYPUT, &value, 1, nullptr)))
            hr = E_FAIL;
        VariantClear(&value);
    }
    return hr;
}

} // namespace activex
