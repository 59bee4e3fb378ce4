// The flashing rows of a grid over the firms of the test host, on the test
// clock: each case adds, removes and resets rows and runs timer steps at
// given ticks, and then says which rows still flash, which rows the step
// redrew, and in how many milliseconds timer 100 of the grid's window goes
// off (the clock is moved to one tick before and to that tick). The
// bookmarks' hash and equality have a table of their own.
#include "host_grid.h"

#include <gtest/gtest.h>
#include <matrel/flashrow.h>
#include <optional>
#include <string>
#include <vector>
#include <win32/time.h>

namespace {

using matrel_test::HostGrid;

constexpr ULONGLONG kWrap = 0x100000000ull;

constexpr const char* kExtraFirms =
    "VogFirmRep firmId=FLASH1 statics.firmName=\"Flash One\" statics.firmType=0 statics.firmClass=0 "
    "statics.clearingCode=FL1 dynamics.firmStatus=active dynamics.closeOutStatus=2\n"
    "VogFirmRep firmId=FLASH2 statics.firmName=\"Flash Two\" statics.firmType=0 statics.firmClass=0 "
    "statics.clearingCode=FL2 dynamics.firmStatus=active dynamics.closeOutStatus=2\n";

enum class Op { Add, AddAgain, Remove, Reset, Step, OtherTimer, Timeout, Expect };

struct Step {
    ULONGLONG at; // ms after the case's start
    Op op;
    ROWCOL row = 0; // Add, AddAgain, Remove; the timeout for Timeout
    std::vector<ROWCOL> flashing = {}; // Expect: the rows that flash, head first
    std::vector<ROWCOL> redrawn = {}; // Expect: the rows redrawn since the last Expect
    std::optional<ULONGLONG> timerIn = std::nullopt; // Expect: timer 100 goes off then; none when unset
};

struct Case {
    const char* name;
    ULONGLONG start;
    std::vector<Step> steps;
};

class FlashRows : public HostGrid {
protected:
    void SetUp() override { OpenGrid("VogFirmRep", kExtraFirms); }

    ATL::CBookmark<0> BookmarkOf(ROWCOL row)
    {
        ATL::CBookmark<0> bookmark;
        grid_.GetBookmarkFromRow(row, bookmark);
        return bookmark;
    }

    std::vector<ROWCOL> Flashing(const std::vector<ROWCOL>& candidates)
    {
        std::vector<ROWCOL> rows;
        for (ROWCOL row : candidates)
            if (grid_.FlashRows().Find(BookmarkOf(row)))
                rows.push_back(row);
        return rows;
    }

    bool TimerWaits()
    {
        MSG m;
        return PeekMessageA(&m, grid_.GetSafeHwnd(), WM_TIMER, WM_TIMER, PM_NOREMOVE) && m.wParam == 100;
    }
};

} // namespace

TEST_F(FlashRows, CasesOnTheTestClock)
{
    ASSERT_GE(grid_.GetRowCount(), 4u);
    const std::vector<ROWCOL> rows{1, 2, 3, 4};
    const Case cases[] = {
        {"a re-added row keeps its record and moves behind the others",
         1000,
         {{0, Op::Add, 1},
          {100, Op::Add, 2},
          {400, Op::AddAgain, 1},
          {400, Op::Expect, 0, {1, 2}, {}, 700},
          {1100, Op::Step},
          {1100, Op::Expect, 0, {1}, {2}, 300},
          {1400, Op::Step},
          {1400, Op::Expect, 0, {}, {1}, std::nullopt}}},
        {"rows due within 50 ms end with the step, one 50 ms away stays",
         1000,
         {{0, Op::Add, 1},
          {11, Op::Add, 2},
          {60, Op::Add, 3},
          {1010, Op::Step},
          {1010, Op::Expect, 0, {3}, {1, 2}, 50}}},
        {"after a lowered timeout later rows wait behind earlier ones",
         1000,
         {{0, Op::Add, 1},
          {0, Op::Timeout, 200},
          {100, Op::Add, 2},
          {300, Op::Step},
          {300, Op::Expect, 0, {1, 2}, {}, 700},
          {1000, Op::Step},
          {1000, Op::Expect, 0, {}, {1, 2}, std::nullopt}}},
        {"a flash that ends after the 32-bit wrap does not end at once",
         kWrap - 100,
         {{0, Op::Add, 1}, {0, Op::Expect, 0, {1}, {}, 1000}, {1000, Op::Step}, {1000, Op::Expect, 0, {}, {1}}}},
        {"a flash due just before the wrap ends when the step comes late",
         kWrap - 1040,
         {{0, Op::Add, 1}, {1020, Op::Step}, {1020, Op::Expect, 0, {}, {1}, std::nullopt}}},
        {"a removed row ends without a redraw and the timer stays as it was",
         1000,
         {{0, Op::Add, 1},
          {10, Op::Add, 2},
          {20, Op::Remove, 1},
          {20, Op::Remove, 3},
          {20, Op::Expect, 0, {2}, {}, 980},
          {1000, Op::Step},
          {1000, Op::Expect, 0, {}, {2}, std::nullopt}}},
        {"after a reset the next step finds nothing and sets no timer",
         1000,
         {{0, Op::Add, 1},
          {0, Op::Add, 2},
          {10, Op::Reset},
          {10, Op::Expect, 0, {}, {}, 990},
          {1000, Op::Step},
          {1000, Op::Expect, 0, {}, {}, std::nullopt}}},
        {"other timer events leave the list and the timer alone",
         1000,
         {{0, Op::Add, 1}, {500, Op::OtherTimer}, {500, Op::Expect, 0, {1}, {}, 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows the host delivered while the grid opened flash on the real
        // clock, and an earlier case may leave its timer: each case starts
        // with no row flashing and no timer set.
        grid_.FlashRows().Reset();
        KillTimer(grid_.GetSafeHwnd(), 100);
        win32::TestTickClock clock(c.start);
        CFlashRowList::m_dwTimeout = 1000;
        grid_.redrawn.clear();
        std::map<ROWCOL, CFlashRow*> records;
        for (const Step& s : c.steps) {
            ASSERT_TRUE(clock.Set(c.start + s.at)) << "steps go forward: " << s.at;
            CFlashRowList& list = grid_.FlashRows();
            switch (s.op) {
            case Op::Add:
                records[s.row] = list.Add(BookmarkOf(s.row));
                EXPECT_EQ(list.Find(BookmarkOf(s.row)), records[s.row]);
                break;
            case Op::AddAgain: EXPECT_EQ(list.Add(BookmarkOf(s.row)), records[s.row]) << "the same record"; break;
            case Op::Remove: list.Remove(BookmarkOf(s.row)); break;
            case Op::Reset: list.Reset(); break;
            case Op::Step: list.OnTimer(100); break;
            case Op::OtherTimer: list.OnTimer(101); break;
            case Op::Timeout: CFlashRowList::m_dwTimeout = static_cast<DWORD>(s.row); break;
            case Op::Expect: {
                EXPECT_EQ(Flashing(rows), s.flashing) << "at " << s.at;
                EXPECT_EQ(std::vector<ROWCOL>(grid_.redrawn.begin(), grid_.redrawn.end()), s.redrawn) << "at " << s.at;
                grid_.redrawn.clear();
                if (s.timerIn) {
                    if (*s.timerIn > 0) {
                        clock.Advance(*s.timerIn - 1);
                        EXPECT_FALSE(TimerWaits()) << "at " << s.at << ": not before its time";
                        clock.Advance(1);
                    }
                    EXPECT_TRUE(TimerWaits()) << "at " << s.at << ": timer in " << *s.timerIn;
                } else {
                    clock.Advance(0x7FFFFFFF);
                    EXPECT_FALSE(TimerWaits()) << "at " << s.at << ": no timer";
                }
                // Moving the clock for the timer leaves the list as it was.
                EXPECT_EQ(Flashing(rows), s.flashing);
                break;
            }
            }
        }
        CFlashRowList::m_dwTimeout = 1000;
    }
}

TEST(FlashRowKeys, ShortBookmarksFoldAndOnlyEqualBytesOfEqualLengthMatch)
{
    struct Case {
        std::vector<BYTE> bytes;
        UINT hash;
    };
    const Case cases[] = {
        {{}, 0},
        {{0x12}, 0x12},
        {{0x12, 0x34}, 0x1234},
        {{0x12, 0x34, 0x56}, 0x123456},
        {{0x78, 0x56, 0x34, 0x12}, 0x12345678},
        {{0x78, 0x56, 0x34, 0x12, 0x9A}, 0x12345678},
    };
    CFlashRowList list;
    std::vector<CFlashRow*> added;
    for (const Case& c : cases) {
        const ATL::CBookmark<0> bookmark(c.bytes.size(), c.bytes.data());
        EXPECT_EQ(HashKey<const ATL::CBookmark<0>&>(bookmark), c.hash) << c.bytes.size() << " bytes";
        // Without a grid the list has no timer and redraws nothing.
        added.push_back(list.Add(bookmark));
    }
    // Each length is a record of its own, though every one is a prefix of
    // the next.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ATL::CBookmark<0> bookmark(cases[i].bytes.size(), cases[i].bytes.data());
        EXPECT_EQ(list.Find(bookmark), added[i]) << i;
        for (size_t j = 0; j < std::size(cases); ++j) {
            const ATL::CBookmark<0> other(cases[j].bytes.size(), cases[j].bytes.data());
            EXPECT_EQ(CompareElements(&bookmark, &other) != FALSE, i == j) << i << " " << j;
        }
    }
    const BYTE two[] = {0x12, 0x35};
    EXPECT_EQ(list.Find(ATL::CBookmark<0>(2, two)), nullptr);
    list.Remove(ATL::CBookmark<0>(2, two));
    const ATL::CBookmark<0> empty;
    list.Remove(empty);
    EXPECT_EQ(list.Find(empty), nullptr);
    EXPECT_NE(list.Find(ATL::CBookmark<0>(1, cases[1].bytes.data())), nullptr);
}
