// Global memory blocks by handle, and the registered clipboard formats.
// A block is reached only through its handle: GlobalLock gives its bytes and
// GlobalSize their count, so that a reader never goes past what was allocated.
// Handles are never reused, so a freed or made-up handle is refused rather
// than reaching another block.
#pragma once

#include <win32/types.h>
#include <win32/win32_export.h>

using HGLOBAL = HANDLE;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

// Every block starts zeroed, whether or not GMEM_ZEROINIT is given.
WIN32_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// NULL when freed; the handle itself when it is not a live block.
WIN32_API HGLOBAL GlobalFree(HGLOBAL block);
// The block's first byte, counting one more lock; NULL for a dead handle.
WIN32_API LPVOID GlobalLock(HGLOBAL block);
// TRUE while locks remain; FALSE with no error when the last one went.
WIN32_API BOOL GlobalUnlock(HGLOBAL block);
// 0 for a dead handle (last error ERROR_INVALID_HANDLE).
WIN32_API SIZE_T GlobalSize(HGLOBAL block);
// A locked block keeps its address, so it grows only with GMEM_MOVEABLE
// given here and no lock held; new bytes are zero.
WIN32_API HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
// The lock count, with GMEM_INVALID_HANDLE for a dead handle.
WIN32_API UINT GlobalFlags(HGLOBAL block);

// The standard clipboard formats.
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;
constexpr UINT CF_LOCALE = 16;

// A format number from 0xC000 up for a name (compared without case). Every
// process of the user gets the same number for the same name: the names live
// in one table under the user's root, each taking the next free number.
WIN32_API UINT RegisterClipboardFormatA(LPCSTR name);
// The registered name of a format, cut to the buffer; 0 for a standard or
// unknown format.
WIN32_API int GetClipboardFormatNameA(UINT format, LPSTR name, int size);
inline UINT RegisterClipboardFormat(LPCSTR name) { return RegisterClipboardFormatA(name); }
inline int GetClipboardFormatName(UINT format, LPSTR name, int size)
{
    return GetClipboardFormatNameA(format, name, size);
}
