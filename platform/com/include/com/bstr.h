// BSTR: a 16-bit string preceded by its length in bytes (a 32-bit count just
// before the first character) and followed by a 16-bit terminator. A null
// BSTR is the empty string for every function here. Only SysFreeString
// frees a BSTR.
#pragma once

#include <com/com_export.h>
#include <com/guid.h>
#include <win32/types.h>

using BSTR = OLECHAR*;
using LPBSTR = BSTR*;

extern "C" {

COM_API BSTR SysAllocString(LPCOLESTR text);
// length characters from text; text may be null for a zeroed string of that length.
COM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// length bytes from bytes (null: zeroed), for BSTRs used as byte buffers.
COM_API BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length);
// Replace *target with a new copy; FALSE (and *target unchanged) when out of memory.
COM_API INT SysReAllocString(BSTR* target, LPCOLESTR text);
COM_API INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length);
COM_API void SysFreeString(BSTR text);
COM_API UINT SysStringLen(BSTR text);
COM_API UINT SysStringByteLen(BSTR text);

} // extern "C"

namespace com {

// Length of a NUL-terminated OLECHAR text (0 for null).
COM_API size_t OleStrLen(LPCOLESTR text);

} // namespace com
