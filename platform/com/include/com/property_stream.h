// The property stream a control saves and loads (IPersistStreamInit, and
// dialog resources that carry a control's initial state): a 32-bit
// little-endian version, then each property of the control's list in list
// order, with no names and no count. A raw entry is its bytes as they stand;
// any other is a VARIANT: a 16-bit VARTYPE and its payload.
//   VT_I4, VT_UI4, VT_R4            4 bytes
//   VT_BOOL, VT_I2                  2 bytes
//   VT_R8, VT_CY, VT_DATE           8 bytes
//   VT_UI1                          1 byte
//   VT_BSTR                         32-bit byte count including the 2-byte
//                                   terminator (0 for a NULL string, then
//                                   nothing), the UTF-16 units, the terminator
//   VT_DISPATCH, VT_UNKNOWN         the object's CLSID (CLSID_NULL for none),
//                                   then the object's own persisted stream
// Every length is checked against what the stream has left, so a damaged
// stream fails with E_FAIL and nothing is read past its end.
#pragma once

#include <com/com_export.h>
#include <com/stream.h>
#include <com/variant.h>

namespace com {

constexpr DWORD PROPERTY_STREAM_VERSION = 0x00000300;

// Writes the version. Reading refuses a version above PROPERTY_STREAM_VERSION
// with E_FAIL; an older one is read as it stands.
COM_API HRESULT WritePropertyStreamVersion(IStream* stream);
COM_API HRESULT ReadPropertyStreamVersion(IStream* stream, DWORD* version);

// A raw entry: exactly size bytes (E_FAIL when fewer are left).
COM_API HRESULT WritePropertyBytes(IStream* stream, const void* bytes, ULONG size);
COM_API HRESULT ReadPropertyBytes(IStream* stream, void* bytes, ULONG size);

// A VARIANT entry. DISP_E_BADVARTYPE for a type the stream cannot carry. An
// object is saved through its IPersistStreamInit (or IPersistStream) after
// the CLSID its IPersist names.
COM_API HRESULT WritePropertyValue(IStream* stream, const VARIANT& value);
// Reads into *value (cleared first). An object entry creates only
// objectClass, the class the property declares: any other CLSID fails with
// E_FAIL before anything is created, so a stream cannot instantiate an
// arbitrary registered class; objectClass null allows none but CLSID_NULL.
COM_API HRESULT ReadPropertyValue(IStream* stream, const CLSID* objectClass, VARIANT* value);

} // namespace com
