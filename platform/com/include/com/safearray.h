// SAFEARRAY: a descriptor of dimensions, element size and lock count over
// one block of elements. As on Windows, rgsabound holds the dimensions in
// reverse order (rgsabound[cDims-1] is the first), elements are laid out
// with the first index varying fastest, and the API numbers dimensions from
// 1 and takes indices first dimension first.
#pragma once

#include <com/com_export.h>
#include <com/hresult.h>
#include <com/variant.h>
#include <win32/types.h>

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};
using LPSAFEARRAYBOUND = SAFEARRAYBOUND*;

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};
using LPSAFEARRAY = SAFEARRAY*;

constexpr USHORT FADF_AUTO = 0x0001;
constexpr USHORT FADF_STATIC = 0x0002;
constexpr USHORT FADF_EMBEDDED = 0x0004;
constexpr USHORT FADF_FIXEDSIZE = 0x0010;
constexpr USHORT FADF_RECORD = 0x0020;
constexpr USHORT FADF_HAVEIID = 0x0040;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

extern "C" {

// Element types: I1..UI8, INT, UINT, R4, R8, CY, DATE, BOOL, ERROR, DECIMAL,
// BSTR, VARIANT, UNKNOWN, DISPATCH. Elements start zeroed.
COM_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
COM_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// DISP_E_ARRAYISLOCKED while locked; frees the elements' BSTRs, variants and references.
COM_API HRESULT SafeArrayDestroy(SAFEARRAY* array);
COM_API HRESULT SafeArrayAllocDescriptor(UINT dims, SAFEARRAY** out);
COM_API HRESULT SafeArrayAllocDescriptorEx(VARTYPE vt, UINT dims, SAFEARRAY** out);
COM_API HRESULT SafeArrayAllocData(SAFEARRAY* array);
COM_API HRESULT SafeArrayDestroyData(SAFEARRAY* array);
COM_API HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* array);

COM_API UINT SafeArrayGetDim(SAFEARRAY* array);
COM_API UINT SafeArrayGetElemsize(SAFEARRAY* array);
COM_API HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
COM_API HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
COM_API HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);

COM_API HRESULT SafeArrayLock(SAFEARRAY* array);
COM_API HRESULT SafeArrayUnlock(SAFEARRAY* array);
COM_API HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
COM_API HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
// DISP_E_BADINDEX for an index outside the bounds.
COM_API HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element);
// Copies in: a BSTR or VARIANT is copied, an interface gets a reference.
COM_API HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);
// Copies out; the caller owns what it gets (frees the BSTR, clears the VARIANT).
COM_API HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
COM_API HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);
// Changes the last dimension's bounds (rgsabound[0]); elements that fall out
// are freed, new ones start zeroed. Not for FADF_FIXEDSIZE or locked arrays.
COM_API HRESULT SafeArrayRedim(SAFEARRAY* array, const SAFEARRAYBOUND* lastBound);

} // extern "C"
