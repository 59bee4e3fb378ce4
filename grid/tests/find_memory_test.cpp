// A search binds its column by the ordinal of the field table, not by the
// field number: without a bookmark column the two differ by one, and a
// binding by number would search the column to the left.
#include "memory_rowsets.h"

#include <gtest/gtest.h>
#include <matrel/matrel.h>
#include <matrel/oledbcheck.h>
#include <matrel/oledbparam.h>
#include <mfc/exceptions.h>

namespace {

class Grid : public COLEMatrel {
public:
    Grid() : COLEMatrel(nullptr, nullptr, FALSE) {}
    void ChangeLinkText() override {}
};

using FindWithoutBookmarks = matrel_test::MemoryRowsets;
using matrel_test::Store;

// The record found, -1 for none, -2 when the search threw (a row whose
// record cannot be told without bookmarks).
long Search(Grid& grid, short field, const char* text)
{
    try {
        OLEDB_Check(grid.GetOLEDBParam()->GetRowset().MoveFirst());
        return grid.FindNext(0, nullptr, field, text, TRUE, FALSE, TRUE);
    } catch (CException* e) {
        e->Delete();
        return -2;
    }
}

} // namespace

TEST_F(FindWithoutBookmarks, TheFieldIsBoundByItsOrdinal)
{
    Store::Instance().Options().bookmarks = false;
    for (LONG id = 1; id <= 4; ++id)
        AddTrade(id, id % 2 ? "FIRMA" : "FIRMB", 10.5 * id, static_cast<short>(id), 0);
    Grid grid;
    grid.OnGridInitialUpdate();
    grid.AttachRowset(Open());
    ASSERT_FALSE(grid.GetOLEDBParam()->HasBookmarks());
    const short id = grid.FindFieldByName("tradeId");
    const short firm = grid.FindFieldByName("firm");
    ASSERT_EQ(id, 0);
    ASSERT_EQ(firm, 1);
    // No firm begins with "3"; trade 3 does, in the column of ordinal 1.
    EXPECT_EQ(Search(grid, firm, "3"), -1);
    EXPECT_EQ(Search(grid, id, "3"), -2) << "the trade's row is found";
    EXPECT_EQ(Search(grid, firm, "FIRMC"), -1);
    grid.CloseRowset();
}
