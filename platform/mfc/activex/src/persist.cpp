#include <activex/persist.h>

#include <com/errorinfo.h>
#include <com/property_stream.h>
#include <win32/codepage.h>

#include <string>

#include <vector>

namespace activex {

namespace {

HRESULT WriteEntry(IDispatch* control, RawProperties& raw, const com::PersistedProperty& entry, IStream* stream)
{
    if (entry.rawSize) {
        std::vector<unsigned char> bytes(entry.rawSize);
        HRESULT hr = raw.GetRaw(entry, bytes.data());
        return SUCCEEDED(hr) ? com::WritePropertyBytes(stream, bytes.data(), entry.rawSize) : hr;
    }
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = com::InvokeDispatch(control, entry.dispid, DISPATCH_PROPERTYGET, nullptr, 0, &value);
    // The stream carries the declared type, whatever the get handed back.
    if (SUCCEEDED(hr) && V_VT(&value) != entry.vt)
        hr = VariantChangeType(&value, &value, 0, entry.vt);
    if (SUCCEEDED(hr))
        hr = com::WritePropertyValue(stream, value);
    VariantClear(&value);
    return hr;
}

HRESULT Refuse(const std::string& why)
{
    return com::ReportError(E_INVALIDARG, GUID_NULL, "dialog template", why.c_str());
}

HRESULT WriteTemplateValue(const com::PersistedProperty& entry, const TemplateProperty& given, IStream* stream)
{
    std::string name = win32::WideToMultiByte(std::u16string_view(entry.name));
    if (entry.objectClass || entry.vt == VT_DISPATCH || entry.vt == VT_UNKNOWN)
        return Refuse("the object property " + name + " cannot be given as text");
    VARIANT text;
    VariantInit(&text);
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = SysAllocString(win32::MultiByteToWide(given.value ? given.value : "").c_str());
    if (!V_BSTR(&text))
        return E_OUTOFMEMORY;
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = VariantChangeType(&value, &text, 0, entry.rawSize ? static_cast<VARTYPE>(VT_I4) : entry.vt);
    VariantClear(&text);
    if (FAILED(hr))
        return Refuse(std::string("the value \"") + (given.value ? given.value : "") + "\" of " + name +
                      " does not convert");
    if (entry.rawSize == sizeof(LONG))
        hr = com::WritePropertyBytes(stream, &V_I4(&value), sizeof(LONG));
    else if (entry.rawSize)
        hr = Refuse("the raw entry " + name + " cannot be given as text");
    else
        hr = com::WritePropertyValue(stream, value);
    VariantClear(&value);
    return hr;
}

// An object goes in by reference where the control takes it so (a font
// property often has no put by value), else by value.
HRESULT PutLoaded(IDispatch* control, DISPID dispid, const VARIANT& value)
{
    if (V_VT(&value) == VT_DISPATCH || V_VT(&value) == VT_UNKNOWN) {
        HRESULT hr = com::InvokeDispatch(control, dispid, DISPATCH_PROPERTYPUTREF, &value, 1, nullptr);
        if (SUCCEEDED(hr))
            return hr;
    }
    return com::InvokeDispatch(control, dispid, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
}

} // namespace

HRESULT SaveProperties(IDispatch* control, RawProperties& raw, std::span<const com::PersistedProperty> list,
                       IStream* stream)
{
    if (!control || !stream)
        return E_POINTER;
    HRESULT hr = com::WritePropertyStreamVersion(stream);
    for (size_t i = 0; SUCCEEDED(hr) && i < list.size(); ++i)
        hr = WriteEntry(control, raw, list[i], stream);
    return hr;
}

HRESULT EncodePropertyStream(std::span<const com::PersistedProperty> list, std::span<const TemplateProperty> values,
                             IDispatch* defaults, RawProperties& defaultRaw, IStream* stream)
{
    if (!defaults || !stream)
        return E_POINTER;
    std::vector<const TemplateProperty*> given(list.size(), nullptr);
    for (const TemplateProperty& value : values) {
        std::u16string name = win32::MultiByteToWide(value.name ? value.name : "");
        size_t i = 0;
        while (i < list.size() && !com::SameMemberName(list[i].name, name.c_str()))
            ++i;
        if (i == list.size())
            return Refuse(std::string("the control persists no property ") + (value.name ? value.name : ""));
        given[i] = &value;
    }
    HRESULT hr = com::WritePropertyStreamVersion(stream);
    for (size_t i = 0; SUCCEEDED(hr) && i < list.size(); ++i)
        hr = given[i] ? WriteTemplateValue(list[i], *given[i], stream)
                      : WriteEntry(defaults, defaultRaw, list[i], stream);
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
        if (SUCCEEDED(hr) && FAILED(PutLoaded(control, entry.dispid, value)))
            hr = E_FAIL;
        VariantClear(&value);
    }
    return hr;
}

} // namespace activex
