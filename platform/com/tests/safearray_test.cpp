/*
 * Checks how a SAFEARRAY lays out its dimensions, owns its elements, converts to and from text and
 * refuses bad calls. The array owns what it holds: putting an element stores a copy or a
 * reference, getting one gives the caller another, and destroying the array frees its own. A lock,
 * whether taken by SafeArrayAccessData or set in cLocks, blocks destruction and resizing until it
 * is dropped.
 */
#include <gtest/gtest.h>
#include <com/atl.h>
#include <com/safearray.h>

#include <cstring>

namespace {

TEST(SafeArray, BoundsAreStoredLastDimensionFirst)
{
    // A bound is a count and a lower limit, so the upper limit is lower + count - 1: 1 + 3 - 1 = 3
    // for the first dimension and -1 + 2 - 1 = 0 for the second.
    SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, -1}}; // [1..3][-1..0]
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array), 2u);
    EXPECT_EQ(SafeArrayGetElemsize(array), 4u);
    // The descriptor keeps the bounds in reverse, so dimension 1 is found in rgsabound[1]. The
    // bound functions number the dimensions from 1 in the order the caller gave them.
    EXPECT_EQ(array->rgsabound[1].cElements, 3u);
    EXPECT_EQ(array->rgsabound[0].lLbound, -1);
    LONG lower = 0, upper = 0;
    ASSERT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 3);
    ASSERT_EQ(SafeArrayGetUBound(array, 2, &upper), S_OK);
    EXPECT_EQ(upper, 0);
    EXPECT_EQ(SafeArrayGetUBound(array, 3, &upper), DISP_E_BADINDEX);
    VARTYPE vt = VT_EMPTY;
    ASSERT_EQ(SafeArrayGetVartype(array, &vt), S_OK);
    EXPECT_EQ(vt, VT_I4);

    for (LONG i = 1; i <= 3; ++i)
        for (LONG j = -1; j <= 0; ++j) {
            LONG at[2] = {i, j};
            LONG value = i * 10 + j;
            ASSERT_EQ(SafeArrayPutElement(array, at, &value), S_OK);
        }
    // The first index varies fastest.
    LONG* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)), S_OK);
    // With the first index moving fastest, data[0] is (1,-1) = 10 - 1 = 9 and data[1] is (2,-1) =
    // 19. After the three values for j = -1, data[3] is (1,0) = 10.
    EXPECT_EQ(data[0], 9);
    EXPECT_EQ(data[1], 19);
    EXPECT_EQ(data[3], 10);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnaccessData(array), S_OK);
    // Each unlock must match a lock; one too many is an error and does not take the count below
    // zero.
    EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED);

    struct BadIndex {
        LONG i, j;
    };
    // Each pair is one step outside a single dimension: 0 and 4 for the range 1 to 3, then 1 and
    // -2 for the range -1 to 0.
    for (BadIndex bad : {BadIndex{0, 0}, BadIndex{4, 0}, BadIndex{1, 1}, BadIndex{1, -2}}) {
        LONG at[2] = {bad.i, bad.j};
        LONG value = 0;
        EXPECT_EQ(SafeArrayGetElement(array, at, &value), DISP_E_BADINDEX) << bad.i << "," << bad.j;
    }
    ASSERT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArray, OwnedElementsAreCopiedAndFreed)
{
    SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_NE(texts, nullptr);
    CComBSTR hello(u"hello");
    LONG at = 0;
    ASSERT_EQ(SafeArrayPutElement(texts, &at, hello.m_str), S_OK);
    // Replaces the copy of "hello" in the same slot, which the array has to free. The temporary
    // string dies with this statement, so the array must hold a copy of its own.
    ASSERT_EQ(SafeArrayPutElement(texts, &at, CComBSTR(u"again").m_str), S_OK);
    BSTR out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(texts, &at, &out), S_OK);
    EXPECT_EQ(CComBSTR(out).View(), u"again");
    // The element came out as a copy that belongs to the caller, so it is freed apart from the
    // array.
    SysFreeString(out);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(texts, &copy), S_OK);
    BSTR* original = static_cast<BSTR*>(texts->pvData);
    BSTR* copied = static_cast<BSTR*>(copy->pvData);
    EXPECT_NE(original[0], copied[0]);
    // The second slot was never filled, and copying keeps it null.
    EXPECT_EQ(copied[1], nullptr);

    // Shrinking frees what falls off; growing adds empty elements.
    SAFEARRAYBOUND one{1, 0};
    ASSERT_EQ(SafeArrayRedim(copy, &one), S_OK);
    SAFEARRAYBOUND three{3, 0};
    ASSERT_EQ(SafeArrayRedim(copy, &three), S_OK);
    EXPECT_EQ(static_cast<BSTR*>(copy->pvData)[2], nullptr);
    ASSERT_EQ(SafeArrayDestroy(copy), S_OK);
    ASSERT_EQ(SafeArrayDestroy(texts), S_OK);

    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 1, 1);
    CComVariant text(u"in a variant");
    // This vector starts at 1, so its only valid index is 1.
    at = 1;
    ASSERT_EQ(SafeArrayPutElement(variants, &at, &text), S_OK);
    CComVariant back;
    ASSERT_EQ(SafeArrayGetElement(variants, &at, &back), S_OK);
    EXPECT_TRUE(back == text);
    CComVariant holder(variants);
    EXPECT_EQ(holder.vt, VT_ARRAY | VT_VARIANT);
    // The variant made its own copy of the array, so destroying the original here does not touch
    // what holder frees later.
    ASSERT_EQ(SafeArrayDestroy(variants), S_OK);
}

TEST(SafeArray, InterfaceElementsHoldReferences)
{
    // Lives on the stack, so Release only counts and never deletes. The count starts at 1 for the
    // test itself: storing the pointer makes 2, copying the array makes 3, and destroying both
    // arrays brings it back to 1.
    struct Counted : IUnknown {
        ULONG refs = 1;
        HRESULT QueryInterface(REFIID, void** out) override
        {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        ULONG AddRef() override { return ++refs; }
        ULONG Release() override { return --refs; }
    } object;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, 3);
    // Only the middle element is filled, so copying and destroying must also cope with the null
    // pointers on either side.
    LONG at = 1;
    ASSERT_EQ(SafeArrayPutElement(array, &at, static_cast<IUnknown*>(&object)), S_OK);
    EXPECT_EQ(object.refs, 2u);
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
    EXPECT_EQ(object.refs, 3u);
    ASSERT_EQ(SafeArrayDestroy(copy), S_OK);
    ASSERT_EQ(SafeArrayDestroy(array), S_OK);
    EXPECT_EQ(object.refs, 1u);
}

TEST(SafeArray, BytesConvertToAndFromText)
{
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 5);
    // The zero inside the data shows that the length comes from the bounds and not from a
    // terminator.
    std::memcpy(bytes->pvData, "a\0bcd", 5);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    // The variant takes the array over without a copy, so VariantClear at the end frees it and
    // there is no separate destroy.
    v.parray = bytes;
    CComVariant text;
    ASSERT_EQ(VariantChangeType(&text, &v, 0, VT_BSTR), S_OK);
    // The bytes go into the string as they are, without widening to 16-bit characters, so the byte
    // length is the odd number 5.
    EXPECT_EQ(SysStringByteLen(text.bstrVal), 5u);
    CComVariant back;
    ASSERT_EQ(VariantChangeType(&back, &text, 0, VT_ARRAY | VT_UI1), S_OK);
    EXPECT_EQ(back.parray->rgsabound[0].cElements, 5u);
    EXPECT_EQ(std::memcmp(back.parray->pvData, "a\0bcd", 5), 0);
    CComVariant copy(v);
    EXPECT_NE(copy.parray, v.parray);
    EXPECT_EQ(VariantChangeType(&text, &v, 0, VT_I4), DISP_E_TYPEMISMATCH);
    ASSERT_EQ(VariantClear(&v), S_OK);
}

TEST(SafeArray, ADescriptorOnTheStackIsLeftAlone)
{
    // As a caller hands a private buffer to a callee: fixed size, locked.
    unsigned char buffer[4] = {1, 2, 3, 4};
    SAFEARRAY descriptor{};
    descriptor.cDims = 1;
    descriptor.fFeatures = FADF_AUTO | FADF_FIXEDSIZE;
    descriptor.cbElements = 1;
    descriptor.cLocks = 1;
    descriptor.pvData = buffer;
    descriptor.rgsabound[0] = SAFEARRAYBOUND{4, 0};
    LONG at = 2;
    unsigned char value = 0;
    ASSERT_EQ(SafeArrayGetElement(&descriptor, &at, &value), S_OK);
    EXPECT_EQ(value, 3);
    SAFEARRAYBOUND bigger{8, 0};
    // The lock is checked before the fixed size: this call reports the lock, and the same call
    // after the unlock reports E_INVALIDARG.
    EXPECT_EQ(SafeArrayRedim(&descriptor, &bigger), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayDestroy(&descriptor), DISP_E_ARRAYISLOCKED);
    descriptor.cLocks = 0;
    EXPECT_EQ(SafeArrayRedim(&descriptor, &bigger), E_INVALIDARG);
    // Descriptor and buffer both live on the stack, so this destroy must free neither of them.
    EXPECT_EQ(SafeArrayDestroy(&descriptor), S_OK);
    EXPECT_EQ(buffer[3], 0) << "the elements were cleared, the memory kept";
}

TEST(SafeArray, BadArgumentsAreRefused)
{
    EXPECT_EQ(SafeArrayCreateVector(VT_RECORD, 0, 1), nullptr);
    // These two functions return an array and no HRESULT, so a null pointer is how they refuse.
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, nullptr), nullptr);
    SAFEARRAY* empty = SafeArrayCreateVector(VT_I2, 0, 0);
    ASSERT_NE(empty, nullptr);
    LONG at = 0;
    SHORT value = 0;
    EXPECT_EQ(SafeArrayGetElement(empty, &at, &value), DISP_E_BADINDEX);
    LONG upper = 0;
    ASSERT_EQ(SafeArrayGetUBound(empty, 1, &upper), S_OK);
    // An array of no elements is valid. Its upper bound is 0 + 0 - 1 = -1, so a loop from the
    // lower to the upper bound does not run.
    EXPECT_EQ(upper, -1);
    ASSERT_EQ(SafeArrayDestroy(empty), S_OK);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

} // namespace
