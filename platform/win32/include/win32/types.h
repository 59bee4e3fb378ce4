// The basic Windows data types, with the widths the system's records and
// wire formats were written for (a 32-bit program: LONG and DWORD are 32 bits).
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int32_t;
using BOOLEAN = uint8_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORD_PTR = uintptr_t;
using UINT_PTR = uintptr_t;
using SIZE_T = size_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = int32_t;
using CHAR = char;
using WCHAR = char16_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LCID = DWORD;
using HANDLE = void*;

#ifndef TRUE
// The guard keeps a definition made by an earlier header. A BOOL is a 32-bit integer in which any
// nonzero value counts as true, so test it against FALSE or zero, not for equality with TRUE.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// All bits set, widened through intptr_t so that it fills a 64-bit pointer. It differs from null,
// so a test for null does not catch it. It is inline const because a reinterpret_cast cannot
// initialise a constexpr.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Unlike std::tm, the year is the full one and months count from 1: tm_year 124 with tm_mon 0 is
// wYear 2024 with wMonth 1. Weekdays count from 0 for Sunday in both.
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// 100-nanosecond intervals since 1601-01-01 UTC, split as Windows keeps it.
struct FILETIME {
    // The halves only have 4-byte alignment, so join them by shifting, as win32::FileTimeToU64
    // does, rather than by casting the address to a ULONGLONG pointer. The Unix epoch,
    // 116444736000000000, is high 0x019DB1DE and low 0xD53E8000.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// 64-bit values in the split form Windows structures use.
union LARGE_INTEGER {
    // The low half comes first, which matches QuadPart on a little-endian machine only.
    struct {
        DWORD LowPart;
        // Signed, because it carries the sign of the whole: QuadPart -2 reads as HighPart -1 and
        // LowPart 0xFFFFFFFE.
        LONG HighPart;
    };
    LONGLONG QuadPart;
};
union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    ULONGLONG QuadPart;
};

// The fields add up to 16 bytes (4 + 2 + 2 + 8) with no padding between them.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

// The sign bit alone decides, so S_FALSE (1) succeeds too. The cast makes this work for an
// unsigned argument: 0x80004005 held in a DWORD would otherwise never be below zero.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
// From here on the 0x8007 codes wrap a Win32 error in their low word: 5 is ERROR_ACCESS_DENIED,
// and 0x57 below is 87, ERROR_INVALID_PARAMETER.
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// Handles and pointer types of the registry, window and module layers.
// Handle values are small integers from handle tables, never addresses.
using HWND = struct HWND__*;
using HKEY = struct HKEY__*;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using ATOM = WORD;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;

// Win32 error codes (last-error values and the registry functions' results).
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_INVALID_FUNCTION = 1;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
// A separate code from ERROR_NOT_ENOUGH_MEMORY (8); this is the one inside E_OUTOFMEMORY (0x0E).
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_NOT_SUPPORTED = 50;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_MOD_NOT_FOUND = 126;
constexpr LONG ERROR_PROC_NOT_FOUND = 127;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
constexpr LONG ERROR_MORE_DATA = 234;
// The same number as STILL_ACTIVE in process.h, so 259 has a meaning only together with the call
// that gave it.
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_INVALID_FLAGS = 1004;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_BADKEY = 1010;
constexpr LONG ERROR_CANTOPEN = 1011;
constexpr LONG ERROR_CANTREAD = 1012;
constexpr LONG ERROR_CANTWRITE = 1013;
constexpr LONG ERROR_REGISTRY_CORRUPT = 1015;
constexpr LONG ERROR_KEY_DELETED = 1018;
constexpr LONG ERROR_NO_UNICODE_TRANSLATION = 1113;
constexpr LONG ERROR_NO_MORE_USER_HANDLES = 1158;
constexpr LONG ERROR_CANCELLED = 1223;
constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr LONG ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr LONG ERROR_WINDOW_OF_OTHER_THREAD = 1408;
constexpr LONG ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr LONG ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr LONG ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr LONG ERROR_INVALID_INDEX = 1413;
constexpr LONG ERROR_CONTROL_ID_NOT_FOUND = 1421;
constexpr LONG ERROR_INVALID_THREAD_ID = 1444;
constexpr LONG ERROR_INVALID_DATATYPE = 1804;
constexpr LONG ERROR_NOT_ENOUGH_QUOTA = 1816;

// Word and byte helpers, macros as Windows has them, so that every header
// that needs them shares one definition.
#ifndef MAKEWORD
#define MAKEWORD(low, high)                                                                                            \
    (static_cast<WORD>((static_cast<DWORD_PTR>(low) & 0xFF) | ((static_cast<DWORD_PTR>(high) & 0xFF) << 8)))
#endif
#ifndef LOWORD
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
#endif
#ifndef HIWORD
// Takes bits 16 to 31; the mask drops what a 64-bit value holds above them.
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
#endif
#ifndef LOBYTE
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xFF))
#endif
#ifndef HIBYTE
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xFF))
#endif
#ifndef MAKELONG
// The high word is widened to DWORD before the shift, since a WORD would promote to int and 0xFFFF
// << 16 does not fit there. MAKELONG(0x1234, 0xFFFF) has the bits 0xFFFF1234, a negative LONG.
#define MAKELONG(a, b) (static_cast<LONG>(static_cast<DWORD>(LOWORD(a)) | (static_cast<DWORD>(LOWORD(b)) << 16)))
#endif
