/*
 * Runs one value through DataConvert and turns the result into text that a test table can hold as
 * a literal. Convert lays the source bytes and a pre-filled target at the requested offset, calls
 * the service and copies the result to an aligned buffer. Show then formats that buffer by type,
 * with VariantText serving VARIANTs and the types that have no case of their own. Results that own
 * memory are freed while being shown, so a buffer can be shown only once.
 */
#include "convert_fixture.h"

#include <cstdio>

namespace oledb_test {

namespace {
std::string Hex(const unsigned char* data, size_t n)
{
    std::string text;
    char byte[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", data[i]);
        text += byte;
    }
    return text;
}

// Null and empty get words of their own before the conversion, so a table can tell them from an
// empty text. VARIANT_ALPHABOOL makes a true BOOL read "True" instead of "-1".
std::string VariantText(VARIANT& v)
{
    if (v.vt == VT_NULL)
        return "null";
    if (v.vt == VT_EMPTY)
        return "empty";
    CComVariant text;
    USHORT flags = v.vt == VT_BOOL ? VARIANT_ALPHABOOL : 0;
    if (FAILED(VariantChangeType(&text, &v, flags, VT_BSTR)))
        return "?";
    return com::BstrToAnsi(text.bstrVal);
}
} // namespace

std::string Show(DBTYPE type, void* buffer)
{
    char text[96];
    switch (type & ~DBTYPE_BYREF) {
    case DBTYPE_STR:
        if (type & DBTYPE_BYREF) {
            char* owned = *static_cast<char**>(buffer);
            std::string result = owned ? owned : "<null>";
            CoTaskMemFree(owned);
            return result;
        }
        return static_cast<const char*>(buffer);
    case DBTYPE_WSTR:
        if (type & DBTYPE_BYREF) {
            LPOLESTR owned = *static_cast<LPOLESTR*>(buffer);
            std::string result = oledb::AnsiFromOle(owned);
            CoTaskMemFree(owned);
            return result;
        }
        return oledb::AnsiFromOle(static_cast<LPCOLESTR>(buffer));
    case DBTYPE_BSTR: {
        BSTR b = *static_cast<BSTR*>(buffer);
        std::string result = com::BstrToAnsi(b);
        SysFreeString(b);
        return result;
    }
    case DBTYPE_VARIANT: {
        auto* v = static_cast<VARIANT*>(buffer);
        std::string result = std::to_string(v->vt) + ":" + VariantText(*v);
        VariantClear(v);
        return result;
    }
    case DBTYPE_NUMERIC: {
        auto* n = static_cast<DB_NUMERIC*>(buffer);
        unsigned long long low = 0;
        // Only the low 8 bytes of the 16-byte magnitude are shown, unscaled: 12.345 at scale 3
        // reads "p38 s3 12345". A sign of 1 means positive.
        std::memcpy(&low, n->val, sizeof low);
        std::snprintf(text, sizeof text, "p%u s%u %s%llu", n->precision, n->scale, n->sign ? "" : "-", low);
        return text;
    }
    case DBTYPE_DBDATE: {
        auto* d = static_cast<DBDATE*>(buffer);
        std::snprintf(text, sizeof text, "%d-%u-%u", d->year, d->month, d->day);
        return text;
    }
    case DBTYPE_DBTIME: {
        auto* t = static_cast<DBTIME*>(buffer);
        std::snprintf(text, sizeof text, "%u:%u:%u", t->hour, t->minute, t->second);
        return text;
    }
    case DBTYPE_DBTIMESTAMP: {
        auto* t = static_cast<DBTIMESTAMP*>(buffer);
        std::snprintf(text, sizeof text, "%d-%u-%u %u:%u:%u.%u", t->year, t->month, t->day, t->hour, t->minute,
                      t->second, static_cast<unsigned>(t->fraction));
        return text;
    }
    case DBTYPE_GUID: return com::GuidToString(*static_cast<GUID*>(buffer));
    // Bytes carry no terminator and Show gets no length, so Convert formats them itself.
    case DBTYPE_BYTES: return "";
    default: {
        CComVariant v;
        if ((type & ~DBTYPE_BYREF) == DBTYPE_DECIMAL) {
            std::memcpy(&v.decVal, buffer, sizeof(DECIMAL));
        } else {
            std::memcpy(&v.llVal, buffer, 8);
        }
        // Set after the copy, because a DECIMAL's first word lies over vt and would overwrite it.
        v.vt = type;
        return VariantText(v);
    }
    }
}

Outcome Convert(IDataConvert* convert, const Source& s, DBTYPE target, DBLENGTH max, BYTE precision, BYTE scale,
                size_t offset)
{
    alignas(16) unsigned char source[64 + 16] = {};
    std::memcpy(source + offset, s.bytes.data(), std::min(s.bytes.size(), sizeof source - offset));
    alignas(16) unsigned char bound[256 + 16];
    // The fill keeps a byte the service left unwritten from passing as a zero or a terminator.
    std::memset(bound, 0xCC, sizeof bound);
    Outcome o;
    o.hr = convert->DataConvert(s.type, target, s.bytes.size(), &o.length, source + offset, bound + offset, max,
                                s.status, &o.status, precision, scale, DBDATACONVERT_DEFAULT);
    // Shown from an aligned copy, so only the service meets the offset.
    alignas(16) unsigned char buffer[256];
    std::memcpy(buffer, bound + offset, sizeof buffer);
    // After a failure or a null the buffer may still hold the fill, which Show would follow as a
    // pointer.
    bool written = o.hr == S_OK && o.status != DBSTATUS_S_ISNULL;
    // The length reported for truncated bytes is the full one, so it is capped: 3 bytes into a max
    // of 2 show 2.
    if (written && (target & ~DBTYPE_BYREF) == DBTYPE_BYTES)
        o.shown = (target & DBTYPE_BYREF) ? Hex(*reinterpret_cast<unsigned char**>(buffer), o.length)
                                          : Hex(buffer, std::min<DBLENGTH>(o.length, max));
    else if (written)
        o.shown = Show(target, buffer);
    if (written && target == (DBTYPE_BYTES | DBTYPE_BYREF))
        CoTaskMemFree(*reinterpret_cast<void**>(buffer));
    return o;
}

} // namespace oledb_test
