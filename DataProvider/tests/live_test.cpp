// Tables that follow the host: the table manager logged on through the
// transport object against the test host, live inserts, updates, deletes
// and resets reaching the tables and their chapters on later polls, and
// the disk cache across log-offs.
#include "chapters.h"
#include "datatable.h"
#include "host_fixture.h"
#include "tablemgr.h"

#include <vogtesting/environment.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vogprovider::test {
namespace {

// Keeps the progress texts in the order they came, which is how the tests tell a table loaded from
// the host from one read out of the disk cache.
class RecordingMgr : public CTableMgr {
public:
    void OnLoadProgress(ULONG, ULONG, const std::string& text) override { progress.push_back(text); }
    std::vector<std::string> progress;
};

// Counts only the calls made with phase 4: the comparison adds 1 for that phase and 0 for the
// others, so a change announced in several phases still counts once.
class NullOwner : public CChapterOwner {
public:
    void OnRowNotify(ULONG, RowChange, DWORD phase) override { rowNotifications += phase == 4; }
    void OnRowsetNotify(DWORD phase) override { rowsetNotifications += phase == 4; }
    int rowNotifications = 0;
    int rowsetNotifications = 0;
};

class LiveTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // LogOn depends on this: it expects a shared table for the accounts although no test has
        // opened one.
        SetPermanent("VogTrdAccRep", "");
    }
    void TearDown() override
    {
        // The manager was logged on with the base fixture's config_, so it goes while that fixture
        // is still up.
        mgr.reset();
        HostFixture::TearDown();
    }
    // Starts a session with a new manager. A test that logs on a second time resets mgr first,
    // since the assignment would destroy the old manager only after the new one was made. A failed
    // ASSERT leaves this helper only, and the test itself runs on.
    void LogOn()
    {
        mgr = std::make_unique<RecordingMgr>();
        ASSERT_EQ(mgr->CreateWrel(), S_OK);
        ASSERT_EQ(mgr->Logon("trader", "", config_), S_OK);
        ASSERT_EQ(mgr->Connect(), S_OK);
        meta = static_cast<CDataTableMeta*>(mgr->FindTable("VogTrdAccRep"));
        ASSERT_NE(meta, nullptr);
        ASSERT_NE(meta->SharedTable(), nullptr);
    }
    // Valid only after a successful LogOn, and not between mgr.reset() and the next one, when meta
    // still points at the old manager's table.
    CDataTable& Accounts() { return *meta->SharedTable(); }
    // Reads one column of a table or of a chapter. Positions come from the source, but the values
    // are always looked up in the accounts table, so a chapter passed here has to be one over that
    // table.
    std::vector<std::string> Rows(const CRowSource& source, const std::string& column = "trdAccId")
    {
        std::vector<std::string> out;
        for (size_t p = 0; p < source.GetRowCount(); ++p)
            out.push_back(Text(*meta, *Accounts().GetRowValues(source.GetRowIndex(p)), column));
        return out;
    }
    // Waits for exactly these rows in this order, as a change on the host is only seen on a later
    // poll.
    bool Shows(const CRowSource& source, const std::vector<std::string>& rows)
    {
        return PumpUntil([&] { return Rows(source) == rows; });
    }
    void RemoveAccount(const std::string& id)
    {
        auto row = Row(AccountChoice(), {{"trdAccId", id}});
        ASSERT_TRUE(protocol_.Remove(AccountChoice(), *row->value));
    }

    std::unique_ptr<RecordingMgr> mgr;
    CDataTableMeta* meta = nullptr;
};

using Ids = std::vector<std::string>;

TEST_F(LiveTest, PermanentTableLoadsEveryPageInKeyOrder)
{
    // Eleven accounts at three a page take at least four replies (3, 3, 3 and 2), and they are put
    // in scrambled order so that the sorted result is not just the order of the calls.
    protocol_.SetPageSize(3);
    for (const char* id : {"K", "B", "H", "A", "J", "C", "E", "D", "G", "F", "I"})
        PutAccount(id, "F1");
    LogOn();
    EXPECT_EQ(Rows(Accounts()), (Ids{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"}));
    EXPECT_TRUE(Accounts().IsComplete());
    // One text for the whole table, however many pages it took.
    EXPECT_EQ(mgr->progress, (Ids{"Downloading: Trading Accounts"}));
    EXPECT_EQ(mgr->UserRole(), "trader");
    EXPECT_EQ(mgr->StatsVersion(), 7);
}

TEST_F(LiveTest, HostChangesReachTheTableAndItsFilteredChapter)
{
    PutAccount("B", "F1");
    PutAccount("D", "F2");
    LogOn();
    // Declared before the chapter that refers to it, so it is destroyed after it.
    NullOwner owner;
    CFilter filter;
    std::vector<CFilterCondition> group;
    const size_t firm = static_cast<size_t>(ColumnIndex(*meta, "firmId"));
    group.push_back({firm, meta->GetColumn(firm).type, std::make_unique<AsnOcts>("F1"), DBCOMPAREOPS_EQ});
    filter.groups.push_back(std::move(group));
    CNullFilterChapter chapter(owner, Accounts(), Accounts(), std::move(filter));
    // The chapter is filled from the rows already in the table, so nothing has to be polled for
    // here.
    EXPECT_EQ(Rows(chapter), (Ids{"B"}));

    PutAccount("A", "F1");
    PutAccount("C", "F2");
    // Waiting for C in the table first means that its absence from the chapter is the filter's
    // doing and not a poll still to come.
    EXPECT_TRUE(Shows(Accounts(), {"A", "B", "C", "D"}));
    EXPECT_TRUE(Shows(chapter, {"A", "B"}));
    // The same key with another firm: an update for the table, but a row coming in for the
    // chapter.
    PutAccount("D", "F1");
    EXPECT_TRUE(Shows(chapter, {"A", "B", "D"}));
    RemoveAccount("A");
    EXPECT_TRUE(Shows(Accounts(), {"B", "C", "D"}));
    EXPECT_TRUE(Shows(chapter, {"B", "D"}));
    // A came in, D entered the filter, A went.
    EXPECT_EQ(owner.rowNotifications, 3);
    protocol_.Reset(AccountChoice());
    EXPECT_TRUE(Shows(Accounts(), {}));
    // The owner hears of the reset as a change of the whole rowset.
    EXPECT_TRUE(PumpUntil([&] { return owner.rowsetNotifications == 1; }));
    EXPECT_EQ(chapter.GetRowCount(), 0u);
    // The chapter outlives the reset and goes on taking rows that pass its filter.
    PutAccount("E", "F1");
    EXPECT_TRUE(Shows(chapter, {"E"}));
}

TEST_F(LiveTest, DiskCacheWrittenAtLogOffAndReadAtTheNextLogOn)
{
    PutAccount("A", "F1");
    PutAccount("B", "F1");
    LogOn();
    const std::string directory = mgr->CacheDirectory();
    const std::string file = directory + "VogTrdAccRep";
    // Logging off writes the file, which is looked for straight afterwards.
    mgr->Disconnect();
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file, std::ios::binary);
    char header[12] = {};
    in.read(header, sizeof header);
    // The number 0x12345678 with its lowest byte first.
    EXPECT_EQ(std::string(header, 4), std::string("\x78\x56\x34\x12", 4));
    // Only the lowest byte of the count is looked at, which is enough for two rows.
    EXPECT_EQ(header[8], 2) << "row count";
    EXPECT_EQ((std::filesystem::status(directory).permissions() & std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    // The host changes one row while the user is away: the cached rows come
    // back, and only what changed after them is asked for.
    PutAccount("B", "F9");
    mgr.reset();
    LogOn();
    EXPECT_EQ(mgr->progress, (Ids{"Downloading: Trading Accounts", "Loading from cache: Trading Accounts"}));
    EXPECT_EQ(Rows(Accounts()), (Ids{"A", "B"}));
    // The file was written while B still had F1, so F9 can only have come from the host after the
    // cached rows were loaded.
    EXPECT_EQ(Rows(Accounts(), "firmId"), (Ids{"F1", "F9"}));
    mgr.reset();

    // A new statistics version makes the file be ignored.
    PutStats(8, "trader");
    LogOn();
    // The rows would be the same either way; only the missing cache text shows that the file was
    // not used.
    EXPECT_EQ(mgr->progress, (Ids{"Downloading: Trading Accounts"}));
    EXPECT_EQ(Rows(Accounts()), (Ids{"A", "B"}));
}

TEST_F(LiveTest, NoCacheFilesWhenTheCacheIsOff)
{
    SetSetting("Data Cache", 0);
    PutAccount("A", "F1");
    LogOn();
    const std::string directory = mgr->CacheDirectory();
    mgr->Disconnect();
    EXPECT_FALSE(std::filesystem::exists(directory + "VogTrdAccRep"));
}

TEST_F(LiveTest, HungarianTextsOnAHungarianDesktop)
{
    {
        // The locale is set around the log-on only, yet the display text asked for after this
        // block is expected in Hungarian too.
        vogtesting::ScopedEnvironment environment;
        environment.Set("LC_ALL", "hu_HU");
        PutAccount("A", "F1");
        LogOn();
    }
    // Accented letters are single bytes here, not UTF-8. A hex escape runs on through every hex
    // digit after it, so a text where one of a to f follows the escape would need its literal
    // split.
    EXPECT_EQ(mgr->progress, (Ids{"Let\xF6lt\xE9s: Keresked\xE9si sz\xE1ml\xE1k"}));
    EXPECT_EQ(mgr->FindTable("VogFirmRep")->GetDisplayText(), "C\xE9gek");
}

TEST_F(LiveTest, BrokenCacheFilesFallBackToTheHost)
{
    PutAccount("A", "F1");
    LogOn();
    const std::string file = mgr->CacheDirectory() + "VogTrdAccRep";
    mgr->Disconnect();
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The next test puts the header at 76 bytes, so this leaves something behind it to damage.
    ASSERT_GT(bytes.size(), 80u);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // The row count starts at byte 8, lowest byte first. Three bytes of 0x7f there claim at least
    // 8,355,711 rows, and cutting two bytes off the end leaves the last record shorter than its
    // length prefix says.
    const Case cases[] = {
        {"wrong magic", [](std::string& b) { b[0] = 0; }},
        {"huge row count", [](std::string& b) { b[8] = b[9] = b[10] = '\x7f'; }},
        {"row cut short", [](std::string& b) { b.resize(b.size() - 2); }},
        {"zero row length",
         [](std::string& b) {
             // Without the explicit length of 1 the literal would count as having no characters,
             // and the byte would be erased instead of zeroed.
             b.replace(b.size() - 1, 1, "\0", 1);
             // Four zero bytes form the length prefix of a second, empty record, and raising the
             // count from 1 to 2 makes the reader come to it.
             b += std::string(4, '\0');
             b[8] = 2;
         }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so whatever the previous round's log-off wrote does not
        // matter.
        std::string damaged = bytes;
        c.damage(damaged);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the next log-on reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        mgr.reset();
        LogOn();
        EXPECT_EQ(Rows(Accounts()), (Ids{"A"})) << c.what;
        mgr->Disconnect();
    }
}

// Rows are placed by binary search over the key order, so a cache whose rows
// are out of order or repeat a key is never trusted: the table loads from the host.
TEST_F(LiveTest, CachedRowsOutOfKeyOrderAreRefused)
{
    PutAccount("A", "F1");
    PutAccount("B", "F1");
    LogOn();
    const std::string file = mgr->CacheDirectory() + "VogTrdAccRep";
    mgr->Disconnect();
    EXPECT_EQ(std::filesystem::status(file).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Header, the request, then one length-prefixed record per row.
    auto recordAt = [&](size_t at) {
        uint32_t n = 0;
        std::memcpy(&n, bytes.data() + at, 4);
        return bytes.substr(at, 4 + n);
    };
    const size_t headerSize = 76;
    const std::string request = recordAt(headerSize);
    const std::string first = recordAt(headerSize + request.size());
    const std::string second = recordAt(headerSize + request.size() + first.size());
    // Proves the layout assumed above: a changed header size or an extra record fails here and not
    // as a puzzling result further down.
    ASSERT_EQ(headerSize + request.size() + first.size() + second.size(), bytes.size());
    const std::string head = bytes.substr(0, headerSize) + request;
    // Both files keep the count of two and whole records, so only the keys are wrong: B before A,
    // then A twice.
    const std::pair<const char*, std::string> cases[] = {
        {"reordered", head + second + first},
        {"a key repeated", head + first + first},
    };
    for (const auto& [what, damaged] : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        mgr.reset();
        LogOn();
        EXPECT_EQ(Rows(Accounts()), (Ids{"A", "B"})) << what;
        mgr->Disconnect();
    }
}

TEST_F(LiveTest, StaticTablesStopAskingOnceComplete)
{
    SetPermanent("VogFirmRep", "Static");
    const int firms = Vog::VogQueryRep::_desc.choicebyname("firmRep");
    // Always writes the key F1, so a second call renames the same firm.
    auto firm = [&](const char* name) {
        auto row = Row(firms, {{"firmId", "F1"}, {"statics.firmName", name}});
        protocol_.Put(firms, *row->value);
    };
    firm("One");
    PutAccount("A", "F1");
    LogOn();
    auto* firmMeta = static_cast<CDataTableMeta*>(mgr->FindTable("VogFirmRep"));
    ASSERT_NE(firmMeta, nullptr);
    ASSERT_NE(firmMeta->SharedTable(), nullptr);
    EXPECT_TRUE(firmMeta->IsStatic());
    // The rename goes to the host before the account's change; the other way round, a poll could
    // bring the account before the firm had changed at all.
    firm("Renamed");
    PutAccount("A", "F2");
    // Every table is asked on the same poll tick: once the account's change
    // is here, the firm's would be too had it been asked.
    ASSERT_TRUE(PumpUntil([&] { return Rows(Accounts(), "firmId") == Ids{"F2"}; }));
    const CDataTable& firmTable = *firmMeta->SharedTable();
    EXPECT_EQ(Text(*firmMeta, *firmTable.GetRowValues(firmTable.GetRowIndex(0)), "statics.firmName"), "One");
}

TEST_F(LiveTest, ParameterisedTablesAreSharedPerParameterValues)
{
    LogOn();
    auto* cash = static_cast<CDataTableMeta*>(mgr->FindTable("VogCashPosChangeByAccRep"));
    ASSERT_NE(cash, nullptr);
    ASSERT_EQ(cash->GetParamCount(), 3u);
    EXPECT_EQ(cash->GetParam(0).name, "trdAccId");
    EXPECT_FALSE(cash->HasMandatoryParameters());
    // Opens the table for one account with the other two parameters absent. The caller owns a
    // reference and has to release it. The result is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    auto open = [&](const char* account) {
        ParamValues values;
        values.push_back(std::make_unique<AsnOcts>(account));
        values.push_back(nullptr);
        values.push_back(nullptr);
        CTableBase* table = nullptr;
        EXPECT_EQ(cash->OpenTable(&table, &values), S_OK);
        return static_cast<CDataTable*>(table);
    };
    CDataTable* first = open("A1");
    CDataTable* again = open("A1");
    CDataTable* other = open("A2");
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_TRUE(first->IsComplete());
    // The value went into the request; the absent optional ones stayed out.
    AsnType* body = first->Request().upQueryMsg->value;
    // Passing false looks the member up without creating it, so null means that it is absent from
    // the request.
    ASSERT_NE(body->_getref("trdAccId", false), nullptr);
    EXPECT_STREQ(static_cast<const AsnOcts&>(*body->_getref("trdAccId", false)), "A1");
    EXPECT_EQ(body->_getref("firmId", false), nullptr);
    // first and again are one table holding two references, so both are released. body points into
    // its request and must not be used after that.
    other->Release();
    again->Release();
    first->Release();
    // The last reference gone, the same values make a new table.
    CDataTable* fresh = open("A1");
    ASSERT_NE(fresh, nullptr);
    fresh->Release();
}

} // namespace
} // namespace vogprovider::test
