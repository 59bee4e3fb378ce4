// A control's properties saved to and loaded from the property stream
// (com/property_stream.h) by its persisted property list, the list its type
// information gives in stream order. Values go through the control's own
// IDispatch: saving reads each property get, loading applies each entry
// through the property put, so a loaded value has the effects of one set at
// run time.
#pragma once

#include <activex/activex_export.h>
#include <com/stream.h>
#include <com/typeinfo.h>

#include <span>

namespace activex {

// The bytes of a control's raw entries (the extent as `_cx` and `_cy`).
class RawProperties {
public:
    virtual HRESULT GetRaw(const com::PersistedProperty& entry, void* bytes) = 0;
    virtual HRESULT SetRaw(const com::PersistedProperty& entry, const void* bytes) = 0;

protected:
    ~RawProperties() = default;
};

ACTIVEX_API HRESULT SaveProperties(IDispatch* control, RawProperties& raw, std::span<const com::PersistedProperty> list,
                                   IStream* stream);
// E_FAIL for a version above the current one; the first failed read or put
// ends the load with E_FAIL or the read's failure.
ACTIVEX_API HRESULT LoadProperties(IDispatch* control, RawProperties& raw, std::span<const com::PersistedProperty> list,
                                   IStream* stream);

// A property value as a dialog template lists it: the name the persisted
// list gives and the value as text in the active code page.
struct TemplateProperty {
    const char* name;
    const char* value;
};

// The stream a template's values stand for, in the list's order: an entry
// the template names takes that value, converted to the entry's type (a raw
// entry of 4 bytes from an integer text); any other entry what `defaults`, a
// newly initialised instance of the control, holds. A standard font is
// given as "name,points[,bold][,italic][,underline][,strikethrough]" (empty:
// no font). A name the list lacks, a value that does not convert, or
// another object property named in a template fails with E_INVALIDARG and
// the reason as the thread's error info.
ACTIVEX_API HRESULT EncodePropertyStream(std::span<const com::PersistedProperty> list,
                                         std::span<const TemplateProperty> values, IDispatch* defaults,
                                         RawProperties& defaultRaw, IStream* stream);

} // namespace activex
