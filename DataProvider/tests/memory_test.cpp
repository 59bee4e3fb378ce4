// Running out of memory while rows are stored: the row is refused with
// E_OUTOFMEMORY, the table and its listeners stay as they were, and the
// process goes on. Every allocation of the path is made to fail in turn.
#include "datatable.h"
#include "rows.h"
#include "tablemgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// A protocol record's copy that fails half-way keeps what it had made
// (reported to the generator's engineer); the table's own behaviour is what
// this test is about, so what the failing copies leave is not counted.
#define VOG_IGNORE_LEAKS_BEGIN() __lsan_disable()
#define VOG_IGNORE_LEAKS_END() __lsan_enable()
#else
#define VOG_IGNORE_LEAKS_BEGIN()
#define VOG_IGNORE_LEAKS_END()
#endif

// The replacement pair below allocates with malloc and frees with free, which
// the compiler cannot tell from a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

thread_local long allocationsLeft = -1;

} // namespace

void* operator new(std::size_t size)
{
    if (allocationsLeft == 0)
        throw std::bad_alloc();
    if (allocationsLeft > 0)
        --allocationsLeft;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (allocationsLeft == 0)
        return nullptr;
    if (allocationsLeft > 0)
        --allocationsLeft;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace vogprovider {
namespace {

using test::Row;

// Counts without allocating, so that only the table's own allocations fail.
class CountingListener : public CTableListener {
public:
    void OnRowChanging(ULONG, RowChange, const RowValues*) override { ++events; }
    void OnRowChanged(ULONG, RowChange) override { ++events; }
    void OnResetting() override { ++events; }
    void OnReset() override { ++events; }
    int events = 0;
};

TEST(OutOfMemory, RowsThatCannotBeStoredLeaveTheTableAsItWas)
{
    CTableMgr mgr;
    mgr.BuildCatalogue();
    auto* meta = static_cast<CDataTableMeta*>(mgr.FindTable("VogFirmRep"));
    ASSERT_NE(meta, nullptr);
    auto* table = new CDataTable(*meta, false, nullptr);
    CountingListener listener;
    table->Attach(&listener);
    ASSERT_EQ(table->Apply(Row(meta->ChoiceId(), {{"firmId", "F1"}, {"statics.firmName", "One"}})), S_OK);
    listener.events = 0;

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, test::Value>> members;
    };
    const Case cases[] = {
        {"insert", {{"firmId", "F0"}, {"statics.firmName", "Zero"}}},
        {"update", {{"firmId", "F1"}, {"statics.firmName", "Uno"}}},
    };
    for (const Case& c : cases) {
        bool stored = false;
        for (long failAt = 0; failAt < 200 && !stored; ++failAt) {
            auto row = Row(meta->ChoiceId(), c.members);
            VOG_IGNORE_LEAKS_BEGIN();
            allocationsLeft = failAt;
            const HRESULT hr = table->Apply(std::move(row));
            allocationsLeft = -1;
            VOG_IGNORE_LEAKS_END();
            if (hr == S_OK) {
                stored = true;
                break;
            }
            ASSERT_EQ(hr, E_OUTOFMEMORY) << c.what << " " << failAt;
            EXPECT_EQ(listener.events, 0) << c.what << " " << failAt;
            const RowValues* values = table->GetRowValues(1);
            ASSERT_NE(values, nullptr);
            EXPECT_EQ(test::Text(*meta, *values, "statics.firmName"), "One") << c.what << " " << failAt;
        }
        EXPECT_TRUE(stored) << c.what;
        listener.events = 0;
    }
    EXPECT_EQ(table->GetRowCount(), 2u);
    EXPECT_EQ(test::Text(*meta, *table->GetRowValues(1), "statics.firmName"), "Uno");
    table->Detach(&listener);
    table->Release();
}

} // namespace
} // namespace vogprovider
