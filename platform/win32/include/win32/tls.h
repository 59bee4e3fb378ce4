// Thread-local storage slots. A slot holds one pointer per thread, null in
// every thread until that thread stores a value.
#pragma once

#include <win32/types.h>
#include <win32/win32_export.h>

constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFFu;

// Answers a free slot, or TLS_OUT_OF_INDEXES (last error ERROR_NOT_ENOUGH_MEMORY).
WIN32_API DWORD TlsAlloc();
WIN32_API BOOL TlsFree(DWORD index);
// Null both for an empty slot (last error ERROR_SUCCESS) and for a slot that
// is not allocated (last error ERROR_INVALID_PARAMETER).
WIN32_API LPVOID TlsGetValue(DWORD index);
WIN32_API BOOL TlsSetValue(DWORD index, LPVOID value);
