/*
 * Converts GUIDs to and from their braced text form, for the library's own code in narrow strings
 * and for the COM API in wide ones. Output goes through GuidToString and is widened afterwards;
 * input is narrowed and checked before ParseGuid reads it.
 */
#include <com/guid.h>

#include <com/memory.h>

#include "guid_text.h"

#include <cstdio>
#include <cstring>

namespace com {

// Gives 38 characters with upper-case hex digits. With the terminator that makes 39, the size used
// by the wide functions below.
std::string GuidToString(const GUID& g)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                  g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

namespace {

// GUID texts are ASCII; anything wider is not a GUID.
bool Narrow(LPCOLESTR text, std::string& out)
{
    out.clear();
    for (size_t i = 0; text[i]; ++i) {
        // The length limit stops the scan early on long input, since no GUID text comes near it.
        if (text[i] > 0x7F || i > 64)
            return false;
        out += static_cast<char>(text[i]);
    }
    return true;
}

// The text comes from the COM task allocator, so the caller frees it with CoTaskMemFree.
HRESULT AllocText(const GUID& guid, LPOLESTR* text)
{
    if (!text)
        return E_INVALIDARG;
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
    if (!*text)
        return E_OUTOFMEMORY;
    StringFromGUID2(guid, *text, 39);
    return S_OK;
}

} // namespace

bool ParseBracedGuid(LPCOLESTR text, GUID& guid)
{
    std::string narrow;
    if (!text || !Narrow(text, narrow) || narrow.size() != 38 || narrow.front() != '{')
        return false;
    bool ok = false;
    // guid is assigned even when parsing fails, so callers must go by the return value.
    guid = ParseGuid(narrow, ok);
    return ok;
}

} // namespace com

// max counts characters, not bytes. With fewer than 39 nothing is written and the result is 0.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int max)
{
    if (!text || max < 39)
        return 0;
    std::string narrow = com::GuidToString(guid);
    for (size_t i = 0; i < narrow.size(); ++i)
        text[i] = static_cast<OLECHAR>(narrow[i]);
    text[narrow.size()] = 0;
    return 39;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) { return com::AllocText(clsid, text); }

HRESULT StringFromIID(REFIID iid, LPOLESTR* text) { return com::AllocText(iid, text); }

HRESULT IIDFromString(LPCOLESTR text, IID* iid)
{
    if (!iid)
        return E_INVALIDARG;
    // A null text is not an error here: it stands for the null IID.
    if (!text) {
        *iid = IID_NULL;
        return S_OK;
    }
    return com::ParseBracedGuid(text, *iid) ? S_OK : CO_E_IIDSTRING;
}
