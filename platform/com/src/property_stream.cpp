/*
 * Saves and loads VARIANT property values on an IStream as a two-byte type tag followed by a
 * payload. Numbers, string units and the integer fields of a GUID are little-endian on either kind
 * of host. A string carries its byte count, and an object carries its class ID followed by
 * whatever its own persistence interface writes. The read and write sides must stay mirror images,
 * since little besides the tag and the string count describes the layout. Reads measure what is
 * left in the stream first, so the stream must be seekable.
 */
#include <com/property_stream.h>

#include <com/bstr.h>
#include <com/classes.h>
#include <com/dispatch.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace com {
namespace {

// Bytes left between the position and the end; the position is kept.
HRESULT Remaining(IStream* stream, uint64_t& left)
{
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{}, end{};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &position)) || FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)))
        return E_FAIL;
    LARGE_INTEGER back{};
    back.QuadPart = static_cast<LONGLONG>(position.QuadPart);
    if (FAILED(stream->Seek(back, STREAM_SEEK_SET, nullptr)))
        return E_FAIL;
    // A position beyond the end counts as nothing left rather than wrapping to a huge unsigned
    // number.
    left = end.QuadPart > position.QuadPart ? end.QuadPart - position.QuadPart : 0;
    return S_OK;
}

HRESULT ReadExact(IStream* stream, void* bytes, ULONG size)
{
    uint64_t left = 0;
    // A stream that is too short fails here before a byte is consumed, with the position where it
    // was.
    if (FAILED(Remaining(stream, left)) || left < size)
        return E_FAIL;
    ULONG read = 0;
    HRESULT hr = stream->Read(bytes, size, &read);
    if (FAILED(hr))
        return hr;
    return read == size ? S_OK : E_FAIL;
}

HRESULT WriteExact(IStream* stream, const void* bytes, ULONG size)
{
    ULONG written = 0;
    HRESULT hr = stream->Write(bytes, size, &written);
    if (FAILED(hr))
        return hr;
    // A successful call that wrote fewer bytes is reported as a full medium, so callers need to
    // check only the HRESULT.
    return written == size ? S_OK : STG_E_MEDIUMFULL;
}

template <class T> HRESULT WriteLittle(IStream* stream, T value)
{
    unsigned char bytes[sizeof(T)];
    // Copying raw bytes lets one template serve integers and floating-point values alike, with no
    // conversion of the value.
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    return WriteExact(stream, bytes, sizeof(T));
}

template <class T> HRESULT ReadLittle(IStream* stream, T& value)
{
    unsigned char bytes[sizeof(T)];
    HRESULT hr = ReadExact(stream, bytes, sizeof(T));
    if (FAILED(hr))
        return hr;
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return S_OK;
}

HRESULT WriteGuid(IStream* stream, const GUID& guid)
{
    HRESULT hr = WriteLittle(stream, guid.Data1);
    if (SUCCEEDED(hr))
        hr = WriteLittle(stream, guid.Data2);
    if (SUCCEEDED(hr))
        hr = WriteLittle(stream, guid.Data3);
    // Data4 is a byte array and has no byte order, so it goes out as it stands after the three
    // integer fields.
    return SUCCEEDED(hr) ? WriteExact(stream, guid.Data4, sizeof guid.Data4) : hr;
}

HRESULT ReadGuid(IStream* stream, GUID& guid)
{
    HRESULT hr = ReadLittle(stream, guid.Data1);
    if (SUCCEEDED(hr))
        hr = ReadLittle(stream, guid.Data2);
    if (SUCCEEDED(hr))
        hr = ReadLittle(stream, guid.Data3);
    return SUCCEEDED(hr) ? ReadExact(stream, guid.Data4, sizeof guid.Data4) : hr;
}

HRESULT WriteObject(IStream* stream, IUnknown* object)
{
    // The null class ID stands for a null pointer; ReadObject turns it back into one without
    // creating anything.
    if (!object)
        return WriteGuid(stream, CLSID_NULL);
    CLSID clsid = CLSID_NULL;
    IPersistStreamInit* init = nullptr;
    IPersistStream* persist = nullptr;
    // IPersistStreamInit is preferred, and LoadObject asks in the same order so that an object
    // loads through the interface that saved it. The class ID must precede the state, because the
    // reader needs it to create the object.
    HRESULT hr = object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&init));
    if (SUCCEEDED(hr)) {
        hr = init->GetClassID(&clsid);
        if (SUCCEEDED(hr))
            hr = WriteGuid(stream, clsid);
        if (SUCCEEDED(hr))
            hr = init->Save(stream, FALSE);
        init->Release();
        return hr;
    }
    hr = object->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (FAILED(hr))
        return hr;
    hr = persist->GetClassID(&clsid);
    if (SUCCEEDED(hr))
        hr = WriteGuid(stream, clsid);
    if (SUCCEEDED(hr))
        hr = persist->Save(stream, FALSE);
    persist->Release();
    return hr;
}

HRESULT LoadObject(IUnknown* object, IStream* stream)
{
    IPersistStreamInit* init = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&init)))) {
        HRESULT hr = init->Load(stream);
        init->Release();
        return hr;
    }
    IPersistStream* persist = nullptr;
    HRESULT hr = object->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (FAILED(hr))
        return E_FAIL;
    hr = persist->Load(stream);
    persist->Release();
    return hr;
}

HRESULT ReadObject(IStream* stream, VARTYPE vt, const CLSID* objectClass, VARIANT* value)
{
    CLSID clsid = CLSID_NULL;
    HRESULT hr = ReadGuid(stream, clsid);
    if (FAILED(hr))
        return hr;
    if (clsid == CLSID_NULL) {
        V_VT(value) = vt;
        V_UNKNOWN(value) = nullptr;
        return S_OK;
    }
    // The class in the stream has to match the one the caller expects; with no expected class,
    // only a null object can be read.
    if (!objectClass || clsid != *objectClass)
        return E_FAIL;
    IUnknown* object = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                          reinterpret_cast<void**>(&object));
    if (FAILED(hr))
        return hr;
    hr = LoadObject(object, stream);
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    // The reference from CoCreateInstance passes to the variant, so there is no Release on this
    // path.
    V_VT(value) = vt;
    V_UNKNOWN(value) = object;
    return S_OK;
}

HRESULT ReadString(IStream* stream, VARIANT* value)
{
    DWORD count = 0;
    HRESULT hr = ReadLittle(stream, count);
    if (FAILED(hr))
        return hr;
    // A zero count means a null BSTR; an empty string has count 2, for its terminator alone.
    if (count == 0) {
        V_VT(value) = VT_BSTR;
        V_BSTR(value) = nullptr;
        return S_OK;
    }
    uint64_t left = 0;
    // The count is checked against the bytes really left before the buffer is allocated, so a
    // damaged count fails instead of reserving a huge buffer.
    if (count % 2 != 0 || FAILED(Remaining(stream, left)) || left < count)
        return E_FAIL;
    std::vector<char16_t> units(count / 2);
    hr = ReadExact(stream, units.data(), count);
    if (FAILED(hr))
        return hr;
    if constexpr (std::endian::native == std::endian::big)
        for (char16_t& unit : units)
            unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
    if (units.back() != 0)
        return E_FAIL;
    // The length is passed without the terminator, and zero units inside the text are kept.
    BSTR text = SysAllocStringLen(units.data(), static_cast<UINT>(units.size() - 1));
    if (!text)
        return E_OUTOFMEMORY;
    V_VT(value) = VT_BSTR;
    V_BSTR(value) = text;
    return S_OK;
}

} // namespace

HRESULT WritePropertyStreamVersion(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    return WriteLittle<DWORD>(stream, PROPERTY_STREAM_VERSION);
}

HRESULT ReadPropertyStreamVersion(IStream* stream, DWORD* version)
{
    if (!stream || !version)
        return E_POINTER;
    HRESULT hr = ReadLittle(stream, *version);
    if (FAILED(hr))
        return hr;
    // Older versions are accepted, and *version is filled in even when a newer one is refused.
    return *version > PROPERTY_STREAM_VERSION ? E_FAIL : S_OK;
}

HRESULT WritePropertyBytes(IStream* stream, const void* bytes, ULONG size)
{
    if (!stream || (!bytes && size))
        return E_POINTER;
    return WriteExact(stream, bytes, size);
}

HRESULT ReadPropertyBytes(IStream* stream, void* bytes, ULONG size)
{
    if (!stream || (!bytes && size))
        return E_POINTER;
    return ReadExact(stream, bytes, size);
}

HRESULT WritePropertyValue(IStream* stream, const VARIANT& value)
{
    if (!stream)
        return E_POINTER;
    VARTYPE vt = V_VT(&value);
    // Types are vetted before the tag is written, so an unsupported one leaves the stream
    // untouched.
    switch (vt) {
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_BOOL:
    case VT_I2:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_UI1:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN: break;
    default: return DISP_E_BADVARTYPE;
    }
    HRESULT hr = WriteLittle<VARTYPE>(stream, vt);
    if (FAILED(hr))
        return hr;
    switch (vt) {
    case VT_I4: return WriteLittle(stream, V_I4(&value));
    case VT_UI4: return WriteLittle(stream, V_UI4(&value));
    case VT_R4: return WriteLittle(stream, V_R4(&value));
    case VT_BOOL: return WriteLittle(stream, V_BOOL(&value));
    case VT_I2: return WriteLittle(stream, V_I2(&value));
    case VT_R8: return WriteLittle(stream, V_R8(&value));
    case VT_CY: return WriteLittle(stream, V_CY(&value).int64);
    case VT_DATE: return WriteLittle(stream, V_DATE(&value));
    case VT_UI1: return WriteLittle(stream, V_UI1(&value));
    case VT_BSTR: {
        BSTR text = V_BSTR(&value);
        if (!text)
            return WriteLittle<DWORD>(stream, 0);
        UINT length = SysStringLen(text);
        // The count is in bytes and includes the terminator: "ab" gives (2 + 1) * 2 = 6, and the
        // loop runs to i == length to write the closing zero.
        hr = WriteLittle<DWORD>(stream, (length + 1) * 2);
        for (UINT i = 0; SUCCEEDED(hr) && i <= length; ++i)
            hr = WriteLittle<char16_t>(stream, i < length ? text[i] : char16_t{0});
        return hr;
    }
    default: return WriteObject(stream, V_UNKNOWN(&value));
    }
}

HRESULT ReadPropertyValue(IStream* stream, const CLSID* objectClass, VARIANT* value)
{
    if (!stream || !value)
        return E_POINTER;
    // value must be an initialised VARIANT, since its old content is freed here. Later failures
    // leave it empty, as it is filled only once a read has succeeded.
    HRESULT hr = VariantClear(value);
    if (FAILED(hr))
        return hr;
    VARTYPE vt = VT_EMPTY;
    hr = ReadLittle(stream, vt);
    if (FAILED(hr))
        return hr;
    VARIANT read;
    VariantInit(&read);
    switch (vt) {
    case VT_I4: hr = ReadLittle(stream, V_I4(&read)); break;
    case VT_UI4: hr = ReadLittle(stream, V_UI4(&read)); break;
    case VT_R4: hr = ReadLittle(stream, V_R4(&read)); break;
    case VT_BOOL: hr = ReadLittle(stream, V_BOOL(&read)); break;
    case VT_I2: hr = ReadLittle(stream, V_I2(&read)); break;
    case VT_R8: hr = ReadLittle(stream, V_R8(&read)); break;
    case VT_CY: hr = ReadLittle(stream, V_CY(&read).int64); break;
    case VT_DATE: hr = ReadLittle(stream, V_DATE(&read)); break;
    case VT_UI1: hr = ReadLittle(stream, V_UI1(&read)); break;
    case VT_BSTR: return ReadString(stream, value);
    case VT_DISPATCH:
    case VT_UNKNOWN: return ReadObject(stream, vt, objectClass, value);
    // An unknown tag has no known payload length, so it cannot be skipped.
    default: return E_FAIL;
    }
    if (FAILED(hr))
        return hr;
    V_VT(&read) = vt;
    *value = read;
    return S_OK;
}

} // namespace com
