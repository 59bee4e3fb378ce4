/*
 * Checks the table of active objects, in which an object is registered under its class id and
 * found there by GetActiveObject. Two counters from the test server are registered one after the
 * other; the earlier one answers until it is revoked, and then the later one does.
 */
#include "com_fixture.h"
#include "test_server.h"

#include <com/atl.h>
#include <com/running.h>

namespace {

const std::string kServer = COM_TEST_SERVER;

class Running : public ComTest {
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        ASSERT_EQ(com::RegisterServerModule(kServer), S_OK);
        ASSERT_EQ(first_.CoCreateInstance(CLSID_TestCounter), S_OK);
        ASSERT_EQ(second_.CoCreateInstance(CLSID_TestCounter), S_OK);
    }
    void TearDown() override
    {
        // The members outlive TearDown, so they are released by hand: the server can be unloaded
        // only once its objects are gone.
        first_.Release();
        second_.Release();
        CoFreeUnusedLibraries();
        ComTest::TearDown();
    }
    static ULONG References(IUnknown* object)
    {
        object->AddRef();
        return object->Release();
    }

    CComPtr<ICounter> first_;
    CComPtr<ICounter> second_;
};

TEST_F(Running, TheFirstRegisteredObjectOfAClassAnswers)
{
    CComPtr<IUnknown> found;
    EXPECT_EQ(GetActiveObject(CLSID_TestCounter, nullptr, &found), MK_E_UNAVAILABLE);
    EXPECT_EQ(found.p, nullptr);

    ULONG before = References(first_);
    DWORD strong = 0, weak = 0;
    ASSERT_EQ(RegisterActiveObject(first_, CLSID_TestCounter, ACTIVEOBJECT_STRONG, &strong), S_OK);
    // A strong registration holds a reference of its own. The weak one below does not, so its
    // object must be kept alive by someone else until it is revoked.
    EXPECT_EQ(References(first_), before + 1);
    ULONG secondBefore = References(second_);
    // This is a success code: the second registration stands beside the first and has its own
    // cookie.
    ASSERT_EQ(RegisterActiveObject(second_, CLSID_TestCounter, ACTIVEOBJECT_WEAK, &weak),
              MK_S_MONIKERALREADYREGISTERED);
    EXPECT_EQ(References(second_), secondBefore);
    EXPECT_NE(strong, weak);

    ASSERT_EQ(first_->Increment(4), S_OK);
    ASSERT_EQ(GetActiveObject(CLSID_TestCounter, nullptr, &found), S_OK);
    CComQIPtr<ICounter> counter(found);
    ASSERT_TRUE(counter);
    LONG value = 0;
    counter->get_Value(&value);
    // Only first_ was incremented, so the value 4 tells which of the two counters answered.
    EXPECT_EQ(value, 4);
    counter.Release();
    found.Release();

    ASSERT_EQ(RevokeActiveObject(strong, nullptr), S_OK);
    EXPECT_EQ(References(first_), before);
    // A cookie works once; revoking it again is an error and leaves the second registration in
    // place.
    EXPECT_EQ(RevokeActiveObject(strong, nullptr), E_INVALIDARG);
    ASSERT_EQ(GetActiveObject(CLSID_TestCounter, nullptr, &found), S_OK);
    EXPECT_TRUE(found.IsEqualObject(second_));
    found.Release();
    ASSERT_EQ(RevokeActiveObject(weak, nullptr), S_OK);
    EXPECT_EQ(GetActiveObject(CLSID_TestCounter, nullptr, &found), MK_E_UNAVAILABLE);
    EXPECT_EQ(RegisterActiveObject(nullptr, CLSID_TestCounter, 0, &weak), E_INVALIDARG);
}

} // namespace
