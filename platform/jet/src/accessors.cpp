/*
 * Moves values between result rows and the buffers that a consumer lays out with its bindings.
 * CheckBinding vets a binding against the result's columns or the number of parameters; WriteRow
 * fills a buffer from a row, and ReadBinding takes a single value back out for a column. Long text
 * can travel as a stream, while other values go through IDataConvert. WriteRow uses a binding's
 * ordinal as an index without testing it, so bindings must have passed CheckBinding against the
 * same columns.
 */
#include "accessors.h"

#include <com/memory.h>
#include <com/stream.h>

#include <cstring>

namespace jet {

namespace {

bool IsStreamBinding(const DBBINDING& b) { return (b.wType & ~DBTYPE_BYREF) == DBTYPE_IUNKNOWN; }

// Null when the binding did not ask for this part; callers must test for that, as the offset then
// means nothing.
DBSTATUS* StatusOf(const DBBINDING& b, BYTE* data)
{
    return (b.dwPart & DBPART_STATUS) ? reinterpret_cast<DBSTATUS*>(data + b.obStatus) : nullptr;
}
DBLENGTH* LengthOf(const DBBINDING& b, BYTE* data)
{
    return (b.dwPart & DBPART_LENGTH) ? reinterpret_cast<DBLENGTH*>(data + b.obLength) : nullptr;
}

// A long text handed out as a stream of its 16-bit characters.
HRESULT StreamOf(const VARIANT& value, IUnknown** out)
{
    CComVariant text;
    HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
    if (FAILED(hr))
        return hr;
    CComPtr<IStream> stream;
    // The length is in bytes, not characters: "ab" makes a stream of 4 bytes.
    hr = com::CreateMemoryStream(text.bstrVal, SysStringByteLen(text.bstrVal), &stream);
    if (FAILED(hr))
        return hr;
    // The reference handed out here belongs to the caller; the local pointer gives up its own on
    // return.
    return stream->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(out));
}

HRESULT ReadStream(ISequentialStream* stream, CComVariant& value)
{
    std::u16string text;
    char16_t piece[4096];
    for (;;) {
        ULONG got = 0;
        HRESULT hr = stream->Read(piece, sizeof piece, &got);
        if (FAILED(hr))
            return hr;
        // An odd count would cut a 16-bit character in half.
        if (got % 2)
            return DB_E_CANTCONVERTVALUE;
        text.append(piece, got / 2);
        // A short read ends the text as S_FALSE does. A text of exactly 4096 characters fills the
        // first piece, so a second read, which gets nothing, ends it.
        if (hr == S_FALSE || got < sizeof piece)
            break;
    }
    value = CComBSTR(static_cast<UINT>(text.size()), text.data());
    return S_OK;
}

} // namespace

DBBINDSTATUS CheckBinding(const DBBINDING& b, const std::vector<ResultColumn>* columns, DBORDINAL parameters)
{
    // At least one of value, length and status must be asked for, and no other part is allowed.
    if (!(b.dwPart & (DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS)) ||
        (b.dwPart & ~(DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS)))
        return DBBINDSTATUS_BADBINDINFO;
    if (b.wType & (DBTYPE_ARRAY | DBTYPE_VECTOR | DBTYPE_RESERVED))
        return DBBINDSTATUS_BADBINDINFO;
    // Without columns the binding is for a parameter: ordinals run from 1 and there is no bookmark
    // 0. The stream rules below apply to columns only.
    if (!columns)
        return b.iOrdinal == 0 || b.iOrdinal > parameters ? DBBINDSTATUS_BADORDINAL : DBBINDSTATUS_OK;
    if (b.iOrdinal > columns->size())
        return DBBINDSTATUS_BADORDINAL;
    if (IsStreamBinding(b)) {
        if (b.iOrdinal == 0 || !(*columns)[b.iOrdinal - 1].type.isLong)
            return DBBINDSTATUS_BADSTORAGEFLAGS;
        // Without a pObject the consumer names no interface, and the stream is accepted as it is.
        if (b.pObject && b.pObject->iid != IID_ISequentialStream && b.pObject->iid != IID_IUnknown)
            return DBBINDSTATUS_NOINTERFACE;
    }
    return DBBINDSTATUS_OK;
}

HRESULT WriteRow(IDataConvert* convert, const Accessor& accessor, const std::vector<ResultColumn>& columns,
                 const Row& row, const std::vector<CComVariant>& values, BYTE* data)
{
    // A binding that fails does not stop the others; failures are counted and summed up in the
    // return value.
    size_t bad = 0;
    for (const DBBINDING& b : accessor.bindings) {
        DBSTATUS status = DBSTATUS_S_OK;
        DBLENGTH length = 0;
        HRESULT hr = S_OK;
        // Ordinal 0 is the row's bookmark, which is not among the values; column n is therefore
        // values[n - 1].
        if (b.iOrdinal == 0) {
            LONG bookmark = row.bookmark;
            length = sizeof bookmark;
            if (b.dwPart & DBPART_VALUE)
                hr = convert->DataConvert(DBTYPE_I4, b.wType, sizeof bookmark, &length, &bookmark, data + b.obValue,
                                          b.cbMaxLen, DBSTATUS_S_OK, &status, b.bPrecision, b.bScale,
                                          DBDATACONVERT_DEFAULT);
        } else {
            const CComVariant& value = values[b.iOrdinal - 1];
            // A null leaves the value part untouched, with length 0, unless the consumer bound a
            // VARIANT, which can itself say null.
            if (value.vt == VT_NULL || value.vt == VT_EMPTY) {
                status = DBSTATUS_S_ISNULL;
                if ((b.dwPart & DBPART_VALUE) && b.wType == DBTYPE_VARIANT) {
                    auto* v = reinterpret_cast<VARIANT*>(data + b.obValue);
                    VariantInit(v);
                    v->vt = VT_NULL;
                }
            } else if (IsStreamBinding(b)) {
                length = value.vt == VT_BSTR ? SysStringByteLen(value.bstrVal) : 0;
                if (b.dwPart & DBPART_VALUE) {
                    // Starts as null so that the buffer gets a null pointer, not a stray one, when
                    // no stream can be made.
                    IUnknown* stream = nullptr;
                    hr = StreamOf(value, &stream);
                    *reinterpret_cast<IUnknown**>(data + b.obValue) = stream;
                    if (FAILED(hr))
                        status = DBSTATUS_E_CANTCREATE;
                }
            } else if (b.dwPart & DBPART_VALUE) {
                hr = convert->DataConvert(DBTYPE_VARIANT, b.wType, sizeof(VARIANT), &length,
                                          const_cast<CComVariant*>(&value), data + b.obValue, b.cbMaxLen, DBSTATUS_S_OK,
                                          &status, b.bPrecision, b.bScale, DBDATACONVERT_DEFAULT);
            } else {
                // With no value asked for, the length is worked out from the value as text: "abc"
                // counts 6 bytes for a DBTYPE_WSTR binding and 3 for other types.
                CComVariant text;
                if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR)))
                    length = (b.wType & ~DBTYPE_BYREF) == DBTYPE_WSTR ? SysStringByteLen(text.bstrVal)
                                                                      : SysStringLen(text.bstrVal);
            }
        }
        if (DBLENGTH* l = LengthOf(b, data))
            *l = length;
        if (DBSTATUS* s = StatusOf(b, data))
            *s = status;
        // Nulls and truncated values count as delivered.
        if (FAILED(hr) || (status != DBSTATUS_S_OK && status != DBSTATUS_S_ISNULL && status != DBSTATUS_S_TRUNCATED))
            ++bad;
    }
    // Of three bindings, one bad gives DB_S_ERRORSOCCURRED and three bad give DB_E_ERRORSOCCURRED.
    return bad == 0 ? S_OK : bad < accessor.bindings.size() ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

// S_OK with set left false means the column is to be left alone. Callers must go by set, since
// value may still hold a rejected text after an error.
HRESULT ReadBinding(IDataConvert* convert, const DBBINDING& b, BYTE* data, const ResultColumn& column, bool& set,
                    CComVariant& value)
{
    set = false;
    value.Clear();
    DBSTATUS* status = StatusOf(b, data);
    DBSTATUS given = status ? *status : DBSTATUS_S_OK;
    if (given == DBSTATUS_S_IGNORE || given == DBSTATUS_S_DEFAULT)
        return S_OK;
    if (given == DBSTATUS_S_ISNULL) {
        // The status pointer cannot be null here: a null value is known only by reading the status
        // through it.
        if (!column.nullable) {
            *status = DBSTATUS_E_INTEGRITYVIOLATION;
            return DB_E_ERRORSOCCURRED;
        }
        value.vt = VT_NULL;
        set = true;
        return S_OK;
    }
    if (given != DBSTATUS_S_OK || !(b.dwPart & DBPART_VALUE)) {
        if (status)
            *status = DBSTATUS_E_BADSTATUS;
        return DB_E_ERRORSOCCURRED;
    }
    BYTE* source = data + b.obValue;
    HRESULT hr = S_OK;
    if (IsStreamBinding(b)) {
        // The stream is the provider's once the row is sent.
        CComPtr<IUnknown> object;
        // Attach takes over the consumer's reference without adding one, and the buffer's pointer
        // is cleared so that it is not used again. This holds even if reading then fails.
        object.Attach(*reinterpret_cast<IUnknown**>(source));
        *reinterpret_cast<IUnknown**>(source) = nullptr;
        CComQIPtr<ISequentialStream> stream(object);
        hr = stream ? ReadStream(stream, value) : DB_E_CANTCONVERTVALUE;
    } else {
        DBLENGTH* length = LengthOf(b, data);
        DBTYPE base = b.wType & ~DBTYPE_BYREF;
        DBLENGTH sourceLength = length ? *length : 0;
        DBDATACONVERT flags = DBDATACONVERT_DEFAULT;
        // Text bound without a length is measured by its terminating null.
        if (!length && (base == DBTYPE_STR || base == DBTYPE_WSTR))
            flags = DBDATACONVERT_LENGTHFROMNTS;
        VARIANT converted;
        VariantInit(&converted);
        DBSTATUS convertStatus = DBSTATUS_S_OK;
        DBLENGTH out = 0;
        hr = convert->DataConvert(b.wType, DBTYPE_VARIANT, sourceLength, &out, source, &converted, sizeof converted,
                                  DBSTATUS_S_OK, &convertStatus, b.bPrecision, b.bScale, flags);
        if (SUCCEEDED(hr)) {
            CComVariant holder;
            // The holder now owns what the conversion allocated and frees it, whichever branch
            // follows.
            holder.Attach(&converted);
            if (holder.vt == column.type.vt || column.type.vt == VT_VARIANT) {
                value = std::move(holder);
            } else if (column.type.vt == VT_DATE && holder.vt != VT_BSTR) {
                // A DATE is a double counting days, so a number is converted to double and
                // relabelled: 2 becomes 2.0, which is 1 January 1900. Strings take the general
                // conversion below, which parses them.
                hr = VariantChangeType(&value, &holder, 0, VT_R8);
                value.vt = VT_DATE;
            } else {
                hr = VariantChangeType(&value, &holder, 0, column.type.vt);
            }
        }
    }
    // The size counts characters, so a column of size 5 refuses "abcdef"; long columns have no
    // such limit here.
    if (SUCCEEDED(hr) && value.vt == VT_BSTR && !column.type.isLong && SysStringLen(value.bstrVal) > column.type.size) {
        if (status)
            *status = DBSTATUS_E_DATAOVERFLOW;
        return DB_E_ERRORSOCCURRED;
    }
    if (FAILED(hr)) {
        if (status)
            *status = DBSTATUS_E_CANTCONVERTVALUE;
        return DB_E_ERRORSOCCURRED;
    }
    set = true;
    return S_OK;
}

} // namespace jet
