/*
 * Tests the object side of the library: exact reference counts, interface maps, creation that
 * fails, smart pointers, the module's lock count and enumerators. CSquare counts its live
 * instances in g_live, and a return to zero shows that nothing leaked. CreateInstance hands out an
 * object with a count of zero, so the first AddRef or smart pointer becomes its owner. The
 * expected counts follow from the order of the steps: a new step that takes a reference shifts the
 * numbers after it.
 */
#include <gtest/gtest.h>
#include <com/atl.h>

#include "test_server.h"

#include <atomic>
#include <string>
#include <vector>

// Interfaces are declared at global scope.
COM_DECLARE_INTERFACE(IShape, "0C8E7A10-1111-4A2B-9C3D-4E5F60718293");
struct IShape : IUnknown {
    STDMETHOD_(LONG, Sides)() = 0;

protected:
    // Protected and not virtual, so nobody can delete an object through the interface pointer; its
    // life ends by Release alone.
    ~IShape() = default;
};
COM_DECLARE_INTERFACE(INamed, "0C8E7A11-1111-4A2B-9C3D-4E5F60718293");
struct INamed : IUnknown {
    STDMETHOD(Name)(BSTR* name) = 0;

protected:
    ~INamed() = default;
};

// An interface whose IID is a constant of its own, as a set of IIDs in one header is.
inline constexpr IID IID_IColoured = com::MakeGuid("0C8E7A12-1111-4A2B-9C3D-4E5F60718293");
COM_BIND_INTERFACE_IID(IColoured, IID_IColoured);
struct IColoured : IUnknown {
    STDMETHOD_(DWORD, Colour)() = 0;

protected:
    ~IColoured() = default;
};

namespace {

// Raised by the constructor of CSquare and lowered by its destructor, so each test must bring it
// back to zero for the next one to start right.
std::atomic<int> g_live{0};

// Each of the three interfaces brings its own IUnknown base, so the object has several IUnknown
// addresses, and the map must answer IID_IUnknown with the same one whichever interface is asked.
class CSquare : public CComObjectRootEx<CComSingleThreadModel>, public IShape, public INamed, public IColoured {
public:
    BEGIN_COM_MAP(CSquare)
    COM_INTERFACE_ENTRY(IShape)
    COM_INTERFACE_ENTRY(INamed)
    COM_INTERFACE_ENTRY(IColoured)
    END_COM_MAP()

    CSquare() { ++g_live; }
    ~CSquare() override { --g_live; }
    // Runs after the constructor, as part of creation. A failure returned here becomes the result
    // of CreateInstance, and the object that was already constructed must be destroyed again.
    HRESULT FinalConstruct() { return failConstruct ? E_OUTOFMEMORY : S_OK; }

    LONG Sides() override { return 4; }
    HRESULT Name(BSTR* name) override
    {
        *name = SysAllocString(u"square");
        return S_OK;
    }
    DWORD Colour() override { return 0xFF0000; }

    // Shared by the whole class, so a test that sets it must reset it, or later creations fail
    // too.
    static inline bool failConstruct = false;
};

// The reference count an object reports, read without changing it.
ULONG RefsOf(IUnknown* object)
{
    // Release returns the count after its own decrement, so the pair gives the count unchanged.
    // The caller must already hold a reference: at a count of zero this Release would destroy the
    // object.
    object->AddRef();
    return object->Release();
}

TEST(Object, ReferenceCountsAreExact)
{
    CComObject<CSquare>* square = nullptr;
    ASSERT_EQ(CComObject<CSquare>::CreateInstance(&square), S_OK);
    EXPECT_EQ(g_live, 1);
    EXPECT_EQ(square->AddRef(), 1u);
    IShape* shape = nullptr;
    ASSERT_EQ(square->QueryInterface(&shape), S_OK);
    EXPECT_EQ(RefsOf(shape), 2u);
    INamed* named = nullptr;
    ASSERT_EQ(shape->QueryInterface(IID_INamed, reinterpret_cast<void**>(&named)), S_OK);
    EXPECT_EQ(RefsOf(named), 3u);

    // One identity whichever interface is asked.
    IUnknown* fromShape = nullptr;
    IUnknown* fromNamed = nullptr;
    ASSERT_EQ(shape->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromShape)), S_OK);
    ASSERT_EQ(named->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromNamed)), S_OK);
    EXPECT_EQ(fromShape, fromNamed);
    // The two IUnknown queries raised the count from 3 to 5, so the releases give 4 and then 3.
    EXPECT_EQ(fromShape->Release(), 4u);
    EXPECT_EQ(fromNamed->Release(), 3u);

    // Starts as a non-null value, so the null seen afterwards proves that the refused query
    // cleared it.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(shape->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(shape->QueryInterface(IID_IShape, nullptr), E_POINTER);
    // Neither the refused query nor the one with a null out pointer took a reference.
    EXPECT_EQ(RefsOf(shape), 3u);

    EXPECT_EQ(named->Release(), 2u);
    EXPECT_EQ(shape->Release(), 1u);
    EXPECT_EQ(g_live, 1);
    EXPECT_EQ(square->Release(), 0u);
    EXPECT_EQ(g_live, 0);
}

TEST(Object, FailedFinalConstructLeavesNothing)
{
    CSquare::failConstruct = true;
    CComObject<CSquare>* square = nullptr;
    EXPECT_EQ(CComObject<CSquare>::CreateInstance(&square), E_OUTOFMEMORY);
    CSquare::failConstruct = false;
    EXPECT_EQ(square, nullptr);
    EXPECT_EQ(g_live, 0);

    void* out = nullptr;
    // Here construction succeeds and the query for the wanted interface fails, so the creator has
    // to destroy a finished object.
    EXPECT_EQ(CComCreator<CComObject<CSquare>>::CreateInstance(nullptr, IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(g_live, 0);
}

TEST(Object, SmartPointersCountAsTheyShould)
{
    CComObject<CSquare>* raw = nullptr;
    ASSERT_EQ(CComObject<CSquare>::CreateInstance(&raw), S_OK);
    {
        CComPtr<IShape> a(raw);
        EXPECT_EQ(RefsOf(a), 1u);
        CComPtr<IShape> b = a;
        EXPECT_EQ(RefsOf(a), 2u);
        // The move takes over b's reference, so the count stays at 2, now held by a and c.
        CComPtr<IShape> c = std::move(b);
        EXPECT_EQ(b.p, nullptr);
        EXPECT_EQ(RefsOf(a), 2u);
        // c already points at this object: one reference is added and one dropped, and the count
        // stays at 2.
        c = a;
        EXPECT_EQ(RefsOf(a), 2u);
        c = nullptr;
        EXPECT_EQ(RefsOf(a), 1u);

        CComQIPtr<INamed> named(a);
        ASSERT_TRUE(named);
        EXPECT_EQ(RefsOf(a), 2u);
        CComQIPtr<IUnknown> unknown(named);
        EXPECT_EQ(RefsOf(a), 3u);
        CComQIPtr<IDispatch> dispatch(a);
        EXPECT_FALSE(dispatch);
        CComQIPtr<IColoured> coloured(a);
        ASSERT_TRUE(coloured);
        EXPECT_EQ(coloured->Colour(), 0xFF0000u);
        coloured.Release();
        // The pointers have different interface types, so this compares the identity of the
        // objects. The count is 3 here, held by a, named and unknown.
        EXPECT_TRUE(unknown.IsEqualObject(a));

        CComBSTR name;
        ASSERT_EQ(named->Name(&name), S_OK);
        EXPECT_EQ(name.View(), u"square");

        // Filling an out parameter through & releases what the pointer held.
        CComPtr<IShape> out(a);
        EXPECT_EQ(RefsOf(a), 4u);
        ASSERT_EQ(a->QueryInterface(IID_IShape, reinterpret_cast<void**>(&out)), S_OK);
        // The query added a reference through &out, and the one out held before was released;
        // without that release the count would be 5.
        EXPECT_EQ(RefsOf(a), 4u);

        // Detach gives up the pointer without a Release and Attach takes it without an AddRef.
        // Between the two the plain pointer owns the reference, and losing it would leak the
        // object.
        IShape* detached = out.Detach();
        EXPECT_EQ(RefsOf(a), 4u);
        out.Attach(detached);
        EXPECT_EQ(RefsOf(a), 4u);
    }
    EXPECT_EQ(g_live, 0);
}

// Offers INamed only while named, as an object offers interfaces by its properties.
class CMaybeNamed : public CComObjectRootEx<CComSingleThreadModel>, public IShape, public INamed {
public:
    // The entry for INamed asks NamedIfAny at query time, and a null answer becomes a refusal, so
    // changing the flag changes later queries.
    BEGIN_COM_MAP(CMaybeNamed)
    COM_INTERFACE_ENTRY(IShape)
    COM_INTERFACE_ENTRY_FUNC(IID_INamed, NamedIfAny)
    END_COM_MAP()

    IUnknown* NamedIfAny() { return named ? static_cast<INamed*>(this) : nullptr; }
    LONG Sides() override { return 3; }
    HRESULT Name(BSTR* name) override
    {
        *name = SysAllocString(u"triangle");
        return S_OK;
    }

    bool named = false;
};

TEST(Object, ConditionalInterfaces)
{
    CComObject<CMaybeNamed>* raw = nullptr;
    ASSERT_EQ(CComObject<CMaybeNamed>::CreateInstance(&raw), S_OK);
    CComPtr<IShape> shape(raw);
    CComQIPtr<INamed> before(shape);
    EXPECT_FALSE(before);
    raw->named = true;
    CComQIPtr<INamed> after(shape);
    ASSERT_TRUE(after);
    CComQIPtr<IUnknown> identity(after);
    // The identity is the IUnknown under IShape, the first entry of the map, although the query
    // came through INamed. The inner cast picks that base, since a direct cast to IUnknown would
    // be ambiguous.
    EXPECT_EQ(identity.p, static_cast<IUnknown*>(static_cast<IShape*>(raw)));
}

TEST(Object, ObjectsHoldTheirModule)
{
    CComModule module;
    EXPECT_EQ(module.DllCanUnloadNow(), S_OK);
    CComPtr<IShape> shape;
    {
        CComObject<CSquare>* raw = nullptr;
        ASSERT_EQ(CComObject<CSquare>::CreateInstance(&raw), S_OK);
        // The raw pointer owns nothing, so this assignment takes the first reference and keeps the
        // object alive beyond the block.
        shape = raw;
    }
    // The object counts as one lock on the module for as long as it lives; releasing it brings the
    // lock count back to 0 and lets the module unload.
    EXPECT_EQ(module.GetLockCount(), 1);
    EXPECT_EQ(module.DllCanUnloadNow(), S_FALSE);
    shape.Release();
    EXPECT_EQ(module.GetLockCount(), 0);
    EXPECT_EQ(module.DllCanUnloadNow(), S_OK);
}

} // namespace

namespace {

TEST(Enumerators, HandOutCopiesTheCallerOwns)
{
    std::vector<VARIANT> values(2);
    CComVariant first(u"one"), second(2);
    // A plain structure copy: the element shares the string of first, which remains the owner, so
    // the vector must not be cleared.
    values[0] = first;
    values[1] = second;
    CComPtr<IEnumVARIANT> variants;
    ASSERT_EQ(CComEnumVariant::Create(values, &variants), S_OK);
    CComVariant got[3];
    ULONG fetched = 0;
    // Three are asked for and two exist, so the call hands out both and reports the shortfall with
    // S_FALSE.
    EXPECT_EQ(variants->Next(3, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_TRUE(got[0] == first);
    // Equal text at another address shows a deep copy, which got can free on its own.
    EXPECT_NE(got[0].bstrVal, first.bstrVal);
    EXPECT_TRUE(got[1] == second);
    EXPECT_EQ(variants->Skip(1), S_FALSE);

    LPOLESTR texts[] = {const_cast<LPOLESTR>(u"a"), const_cast<LPOLESTR>(u"bc")};
    CComPtr<IEnumString> strings;
    ASSERT_EQ(CComEnumString::Create(std::vector<LPOLESTR>(texts, texts + 2), &strings), S_OK);
    ASSERT_EQ(strings->Skip(1), S_OK);
    LPOLESTR one = nullptr;
    // With a request for a single element the count pointer may be null. Skip has passed over "a",
    // so "bc" comes next.
    ASSERT_EQ(strings->Next(1, &one, nullptr), S_OK);
    EXPECT_EQ(std::u16string(one), u"bc");
    CoTaskMemFree(one);
}

} // namespace
