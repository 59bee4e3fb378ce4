/*
 * Implements arrays with a run-time element type, built as a heap descriptor that points to a
 * separate data block. The descriptor comes first, then its bounds and element size, then the
 * data, whose size is worked out from those fields. The feature flags decide how elements are
 * copied and released, so strings, interfaces and variants are owned by the array. Bounds are
 * stored in reverse, rightmost dimension first, while the leftmost index varies fastest in memory.
 * A nonzero lock count makes destroying and resizing fail.
 */
#include <com/safearray.h>

#include <com/bstr.h>

#include "variant_types.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace com {
namespace {

// The descriptor block starts with room for the element type, which
// SafeArrayGetVartype reads just before the descriptor.
constexpr size_t kPrefix = 16;

// Any of these flags means that the memory does not belong to the heap used here, so it must not
// reach free or realloc.
constexpr USHORT kNotOurMemory = FADF_AUTO | FADF_STATIC | FADF_EMBEDDED;
constexpr USHORT kTypeFlags =
    FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT | FADF_HAVEVARTYPE | FADF_HAVEIID | FADF_RECORD;

ULONG ElementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH: return sizeof(void*);
    case VT_DECIMAL: return sizeof(DECIMAL);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
    }
}

USHORT FeaturesOf(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR: return FADF_BSTR | FADF_HAVEVARTYPE;
    case VT_UNKNOWN: return FADF_UNKNOWN | FADF_HAVEVARTYPE;
    case VT_DISPATCH: return FADF_DISPATCH | FADF_HAVEVARTYPE;
    case VT_VARIANT: return FADF_VARIANT | FADF_HAVEVARTYPE;
    default: return FADF_HAVEVARTYPE;
    }
}

VARTYPE& TypeSlot(SAFEARRAY* array) { return *reinterpret_cast<VARTYPE*>(reinterpret_cast<char*>(array) - kPrefix); }

bool ElementCount(const SAFEARRAY* array, size_t& count)
{
    count = 1;
    for (USHORT i = 0; i < array->cDims; ++i) {
        size_t n = array->rgsabound[i].cElements;
        // Division detects overflow before it happens, and testing n first avoids dividing by zero
        // when a dimension is empty.
        if (n && count > std::numeric_limits<size_t>::max() / n)
            return false;
        count *= n;
    }
    return count == 0 || array->cbElements <= std::numeric_limits<size_t>::max() / count;
}

// Frees what elements [first, first + count) own, leaving them zeroed.
void ReleaseElements(SAFEARRAY* array, size_t first, size_t count)
{
    if (!array->pvData)
        return;
    char* base = static_cast<char*>(array->pvData) + first * array->cbElements;
    for (size_t i = 0; i < count; ++i) {
        void* element = base + i * array->cbElements;
        if (array->fFeatures & FADF_BSTR) {
            SysFreeString(*static_cast<BSTR*>(element));
        } else if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
            if (auto* unknown = *static_cast<IUnknown**>(element))
                unknown->Release();
        } else if (array->fFeatures & FADF_VARIANT) {
            VariantClear(static_cast<VARIANT*>(element));
        }
    }
    // Zeroed slots hold null pointers or VT_EMPTY, so releasing them a second time does nothing.
    std::memset(base, 0, count * array->cbElements);
}

// Copies one element from src into dest (dest holds nothing to free).
HRESULT CopyElement(USHORT features, const void* src, void* dest, ULONG size)
{
    if (features & FADF_BSTR) {
        BSTR text = *static_cast<const BSTR*>(src);
        // Copying by byte length keeps embedded zeros and odd-length binary strings, and a null
        // BSTR stays null.
        BSTR copy = text ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text), SysStringByteLen(text)) : nullptr;
        if (text && !copy)
            return E_OUTOFMEMORY;
        *static_cast<BSTR*>(dest) = copy;
    } else if (features & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* unknown = *static_cast<IUnknown* const*>(src);
        if (unknown)
            unknown->AddRef();
        *static_cast<IUnknown**>(dest) = unknown;
    } else if (features & FADF_VARIANT) {
        // VariantCopy clears its destination first, so raw memory has to become a valid empty
        // VARIANT before the call.
        VariantInit(static_cast<VARIANT*>(dest));
        return VariantCopy(static_cast<VARIANT*>(dest), static_cast<const VARIANT*>(src));
    } else {
        std::memcpy(dest, src, size);
    }
    return S_OK;
}

HRESULT CheckDimension(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    // Dimensions count from 1, with 1 the leftmost.
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    return S_OK;
}

} // namespace
} // namespace com

using namespace com;

HRESULT SafeArrayAllocDescriptor(UINT dims, SAFEARRAY** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (dims < 1 || dims > 0xFFFF)
        return E_INVALIDARG;
    // SAFEARRAY already contains one bound, so three dimensions need room for two more.
    size_t bytes = kPrefix + sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND);
    // Zeroed memory gives a fresh descriptor no locks, no flags and a null pvData, which the
    // cleanup paths depend on.
    char* block = static_cast<char*>(std::calloc(1, bytes));
    if (!block)
        return E_OUTOFMEMORY;
    *out = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
    (*out)->cDims = static_cast<USHORT>(dims);
    return S_OK;
}

HRESULT SafeArrayAllocDescriptorEx(VARTYPE vt, UINT dims, SAFEARRAY** out)
{
    ULONG size = ElementSize(vt);
    if (!size)
        return DISP_E_BADVARTYPE;
    HRESULT hr = SafeArrayAllocDescriptor(dims, out);
    if (FAILED(hr))
        return hr;
    (*out)->cbElements = size;
    (*out)->fFeatures = FeaturesOf(vt);
    TypeSlot(*out) = vt;
    return S_OK;
}

HRESULT SafeArrayAllocData(SAFEARRAY* array)
{
    if (!array || !array->cbElements)
        return E_INVALIDARG;
    size_t count = 0;
    if (!ElementCount(array, count))
        return E_OUTOFMEMORY;
    // Zero bytes are valid empty elements: null strings, null interfaces and VT_EMPTY variants. An
    // empty array still gets one element of space, so pvData is not null.
    void* data = std::calloc(count ? count : 1, array->cbElements);
    if (!data)
        return E_OUTOFMEMORY;
    array->pvData = data;
    return S_OK;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds)
{
    if (!bounds || dims < 1)
        return nullptr;
    SAFEARRAY* array = nullptr;
    if (FAILED(SafeArrayAllocDescriptorEx(vt, dims, &array)))
        return nullptr;
    // The caller lists bounds left to right and they are stored reversed: {2, 3} becomes rgsabound
    // {3, 2}.
    for (UINT i = 0; i < dims; ++i)
        array->rgsabound[dims - 1 - i] = bounds[i];
    if (FAILED(SafeArrayAllocData(array))) {
        SafeArrayDestroyDescriptor(array);
        return nullptr;
    }
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements)
{
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroyData(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks)
        return DISP_E_ARRAYISLOCKED;
    size_t count = 0;
    // Elements are released even when the memory belongs to someone else; the flags below decide
    // only whether the block itself is freed.
    if (ElementCount(array, count))
        ReleaseElements(array, 0, count);
    if (!(array->fFeatures & kNotOurMemory)) {
        std::free(array->pvData);
        array->pvData = nullptr;
    }
    return S_OK;
}

HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks)
        return DISP_E_ARRAYISLOCKED;
    if (!(array->fFeatures & kNotOurMemory))
        std::free(reinterpret_cast<char*>(array) - kPrefix);
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    // Data goes first because its address and element count live in the descriptor. A locked array
    // fails here with both parts intact.
    HRESULT hr = SafeArrayDestroyData(array);
    if (FAILED(hr))
        return hr;
    return SafeArrayDestroyDescriptor(array);
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    HRESULT hr = CheckDimension(array, dim, bound);
    if (SUCCEEDED(hr))
        *bound = array->rgsabound[array->cDims - dim].lLbound;
    return hr;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    HRESULT hr = CheckDimension(array, dim, bound);
    if (SUCCEEDED(hr)) {
        // The sum is done in 64 bits: lower bound 1 with 5 elements gives 5, and an empty
        // dimension gives one less than its lower bound.
        const SAFEARRAYBOUND& b = array->rgsabound[array->cDims - dim];
        *bound = static_cast<LONG>(static_cast<int64_t>(b.lLbound) + static_cast<int64_t>(b.cElements) - 1);
    }
    return hr;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (!array || !vt)
        return E_INVALIDARG;
    // The slot is read only under this flag; without it the type is inferred from the ownership
    // flags, and plain numeric elements cannot be told apart.
    if (array->fFeatures & FADF_HAVEVARTYPE)
        *vt = TypeSlot(array);
    else if (array->fFeatures & FADF_BSTR)
        *vt = VT_BSTR;
    else if (array->fFeatures & FADF_UNKNOWN)
        *vt = VT_UNKNOWN;
    else if (array->fFeatures & FADF_DISPATCH)
        *vt = VT_DISPATCH;
    else if (array->fFeatures & FADF_VARIANT)
        *vt = VT_VARIANT;
    else
        return E_INVALIDARG;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    // Locks nest up to 65535, and each needs its own unlock before the array can be destroyed or
    // resized.
    if (array->cLocks >= 0xFFFF)
        return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (!array->cLocks)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data)
        return E_INVALIDARG;
    // The lock lasts beyond this call: the caller must pair it with SafeArrayUnaccessData, or the
    // array can no longer be destroyed.
    HRESULT hr = SafeArrayLock(array);
    *data = SUCCEEDED(hr) ? array->pvData : nullptr;
    return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element)
{
    if (!array || !indices || !element)
        return E_INVALIDARG;
    *element = nullptr;
    if (!array->pvData)
        return E_UNEXPECTED;
    size_t offset = 0, stride = 1;
    for (USHORT d = 0; d < array->cDims; ++d) {
        const SAFEARRAYBOUND& b = array->rgsabound[array->cDims - 1 - d];
        // Widened to 64 bits because an index minus a negative lower bound can exceed LONG.
        int64_t at = static_cast<int64_t>(indices[d]) - b.lLbound;
        if (at < 0 || at >= static_cast<int64_t>(b.cElements))
            return DISP_E_BADINDEX;
        // With zero-based bounds 2 by 3, indices {1, 2} give 1 * 1 + 2 * 2 = 5, the last of six
        // elements.
        offset += static_cast<size_t>(at) * stride;
        stride *= b.cElements;
    }
    *element = static_cast<char*>(array->pvData) + offset * array->cbElements;
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value)
{
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(hr))
        return hr;
    // Interfaces and BSTRs are passed as themselves, everything else by address.
    const void* source = value;
    if (array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH))
        source = &value;
    else if (!value)
        return E_INVALIDARG;
    alignas(VARIANT) char fresh[sizeof(VARIANT)];
    // The new value is copied before the old one is released, so a failed copy leaves the element
    // intact and storing an element's own value over itself works.
    hr = CopyElement(array->fFeatures, source, fresh, array->cbElements);
    if (FAILED(hr))
        return hr;
    size_t index = (static_cast<char*>(element) - static_cast<char*>(array->pvData)) / array->cbElements;
    ReleaseElements(array, index, 1);
    std::memcpy(element, fresh, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value)
{
    if (!value)
        return E_INVALIDARG;
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(hr))
        return hr;
    // The caller receives its own copy to free; value is overwritten without releasing what it
    // held.
    return CopyElement(array->fFeatures, element, value, array->cbElements);
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy)
{
    if (!copy)
        return E_INVALIDARG;
    *copy = nullptr;
    if (!array)
        return S_OK;
    SAFEARRAY* out = nullptr;
    HRESULT hr = SafeArrayAllocDescriptor(array->cDims, &out);
    if (FAILED(hr))
        return hr;
    // Storage flags are dropped because the copy lives on the heap even when the source does not.
    out->fFeatures = static_cast<USHORT>(array->fFeatures & kTypeFlags);
    out->cbElements = array->cbElements;
    TypeSlot(out) = (array->fFeatures & FADF_HAVEVARTYPE) ? TypeSlot(array) : 0;
    std::memcpy(out->rgsabound, array->rgsabound, array->cDims * sizeof(SAFEARRAYBOUND));
    if (array->pvData) {
        hr = SafeArrayAllocData(out);
        size_t count = 0;
        ElementCount(array, count);
        for (size_t i = 0; SUCCEEDED(hr) && i < count; ++i)
            hr = CopyElement(array->fFeatures, static_cast<char*>(array->pvData) + i * array->cbElements,
                             static_cast<char*>(out->pvData) + i * array->cbElements, array->cbElements);
        if (FAILED(hr)) {
            // Unfilled slots are still zero from the allocation, so destroying a half-made copy
            // releases just the elements already copied.
            SafeArrayDestroy(out);
            return hr;
        }
    }
    *copy = out;
    return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* array, const SAFEARRAYBOUND* lastBound)
{
    if (!array || !lastBound)
        return E_INVALIDARG;
    if (array->cLocks)
        return DISP_E_ARRAYISLOCKED;
    if (array->fFeatures & (FADF_FIXEDSIZE | kNotOurMemory))
        return E_INVALIDARG;
    size_t oldCount = 0, newCount = 0;
    ElementCount(array, oldCount);
    SAFEARRAYBOUND keep = array->rgsabound[0];
    // rgsabound[0] is the rightmost dimension, the slowest to vary, so surviving elements keep
    // their offsets. Going from 2 by 3 to 2 by 4 raises the count from 6 to 8 and only appends.
    array->rgsabound[0] = *lastBound;
    if (!ElementCount(array, newCount)) {
        array->rgsabound[0] = keep;
        return E_OUTOFMEMORY;
    }
    // Must precede the realloc, which would discard the tail together with the strings and
    // references it owns.
    if (newCount < oldCount)
        ReleaseElements(array, newCount, oldCount - newCount);
    // At least one element is requested, as realloc with size 0 may free the block and return
    // null.
    void* data = std::realloc(array->pvData, (newCount ? newCount : 1) * array->cbElements);
    if (!data) {
        array->rgsabound[0] = keep;
        return E_OUTOFMEMORY;
    }
    array->pvData = data;
    if (newCount > oldCount)
        std::memset(static_cast<char*>(data) + oldCount * array->cbElements, 0,
                    (newCount - oldCount) * array->cbElements);
    return S_OK;
}
