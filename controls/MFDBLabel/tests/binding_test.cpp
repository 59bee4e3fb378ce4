// The label bound to a Tessaron over the demo data: it shows the field of
// the shared current row, follows Find and the rebinds that a dropped rowset
// brings, raises OnChange once for each change of the shown text, and shows
// its Caption until the row next moves.
#include "label_fixture.h"

#include <oledb/helpers.h>

#include <vector>

namespace mfdblabel::test {
namespace {

using tessaron::test::Held;

class LabelBindingTest : public LabelFixture {};

TEST_F(LabelBindingTest, ItFollowsFindAndHostUpdatesWithOneChangeEach)
{
    CComPtr<ITessaron> users = Connected("VogUserRep");
    ASSERT_TRUE(users);
    CComPtr<IDBLabel> label = BoundTo(users, "statics.userName");
    ASSERT_TRUE(label);
    Held<ChangeSink> changes;
    Held<ViewSink> redraws;
    Watch(label, changes.get(), redraws.get());
    // Bound with no current row yet: nothing to show.
    EXPECT_EQ(Shown(label), "<null>");
    // A second control on the table sees the host's update arrive.
    CComPtr<ITessaron> watcher = Connected("VogUserRep");
    ASSERT_TRUE(watcher && Find(watcher, "userId", "TRADER2", false));

    struct Step {
        const char* name;
        const char* find; // a userId to find, else a host update of TRADER2's name
        const char* shown; // what the label shows after it
        int changes; // OnChange events and redraws it raised
    } steps[] = {
        {"the first row found", "TRADER2", "Bela Trader", 1},
        {"the same row again", "TRADER2", "Bela Trader", 0},
        {"another row", "TRADER1", "Anna Trader", 1},
        {"the host renames TRADER2, not the current row", nullptr, "Anna Trader", 0},
        {"back to the renamed row", "TRADER2", "Bela Broker", 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        changes->changes = 0;
        redraws->redraws = 0;
        if (s.find) {
            ASSERT_TRUE(Find(users, "userId", s.find, false));
        } else {
            PutRow("VogUserRep userId=TRADER2 statics.userName=\"Bela Broker\" statics.firmId=BROKER2 "
                   "dynamics.status=active dynamics.defaultRole=TRADER dynamics.approveOrders=False");
            ASSERT_TRUE(PumpUntil([&] { return Value(watcher, "statics.userName") == "Bela Broker"; }));
        }
        EXPECT_EQ(Shown(label), s.shown);
        EXPECT_EQ(changes->changes, s.changes);
        EXPECT_EQ(redraws->redraws, s.changes);
    }
}

TEST_F(LabelBindingTest, TheCaptionShowsUntilTheNextMoveOrRebind)
{
    CComPtr<ITessaron> users = Connected("VogUserRep");
    ASSERT_TRUE(users);
    CComPtr<IDBLabel> label = BoundTo(users, "statics.userName");
    ASSERT_TRUE(label);
    Held<ChangeSink> changes;
    Watch(label, changes.get(), nullptr);
    ASSERT_TRUE(Find(users, "userId", "TRADER1", false));
    ASSERT_EQ(changes->changes, 1);

    // Setting the caption raises nothing; the next move shows the field again.
    ASSERT_EQ(label->put_Caption(CComBSTR("Nobody")), S_OK);
    EXPECT_EQ(Shown(label), "Nobody");
    EXPECT_EQ(changes->changes, 1);
    ASSERT_TRUE(Find(users, "userId", "TRADER1", false));
    EXPECT_EQ(Shown(label), "Anna Trader");
    EXPECT_EQ(changes->changes, 2);

    // A rebind reads the new rowset's current row at once: none, so empty.
    ASSERT_EQ(label->put_Caption(CComBSTR("Somebody")), S_OK);
    ASSERT_EQ(users->ApplyFilter(), S_OK);
    EXPECT_EQ(Shown(label), "<null>");
    EXPECT_EQ(changes->changes, 3);

    // Another field of the current row shows at once.
    ASSERT_TRUE(Find(users, "userId", "TRADER2", false));
    ASSERT_EQ(label->put_DataField(CComBSTR("statics.firmId")), S_OK);
    EXPECT_EQ(Shown(label), "BROKER2");
    ASSERT_EQ(label->put_DataField(CComBSTR("no such column")), S_OK);
    EXPECT_EQ(Shown(label), "<null>");
    EXPECT_EQ(changes->changes, 6);

    // Unbound, it shows its caption again, which is no change of the field.
    ASSERT_EQ(label->putref_DataSource(nullptr), S_OK);
    EXPECT_EQ(Shown(label), "Somebody");
    EXPECT_EQ(changes->changes, 6);
}

TEST_F(LabelBindingTest, ANewDataProviderEmptiesEveryBoundLabelOnce)
{
    CComPtr<ITessaron> users = Connected("VogUserRep");
    CComPtr<ITessaron> firms = Connected("VogFirmRep");
    ASSERT_TRUE(users && firms);
    CComPtr<IDBLabel> user = BoundTo(users, "userId");
    CComPtr<IDBLabel> firm = BoundTo(firms, "firmId");
    ASSERT_TRUE(user && firm);
    ASSERT_TRUE(Find(users, "userId", "TRADER2", false));
    ASSERT_TRUE(Find(firms, "firmId", "BROKER2", false));
    ASSERT_EQ(Shown(user), "TRADER2");
    ASSERT_EQ(Shown(firm), "BROKER2");
    Held<ChangeSink> userChanges, firmChanges;
    Watch(user, userChanges.get(), nullptr);
    Watch(firm, firmChanges.get(), nullptr);

    // The log-out: every control of the process loses its rowset, every
    // label rebinds, finds no row position and shows nothing.
    ASSERT_EQ(users->putref_DataProvider(nullptr), S_OK);
    EXPECT_EQ(Shown(user), "<null>");
    EXPECT_EQ(Shown(firm), "<null>");
    EXPECT_EQ(userChanges->changes, 1);
    EXPECT_EQ(firmChanges->changes, 1);

    // Unbound, the label is its caption again and no listener of the source.
    ASSERT_EQ(user->putref_DataSource(nullptr), S_OK);
    ASSERT_EQ(user->put_Caption(CComBSTR("Logged out")), S_OK);
    ASSERT_EQ(users->Connect(CComBSTR(ConnectionText().c_str())), S_OK);
    EXPECT_EQ(Shown(user), "Logged out");
    EXPECT_EQ(userChanges->changes, 1);
    EXPECT_EQ(firmChanges->changes, 1);
}

// The sinks the label advises on the shared row position, in order.
std::vector<CComPtr<IRowPositionChange>> PositionSinks(ITessaron* control)
{
    std::vector<CComPtr<IRowPositionChange>> sinks;
    CComPtr<IUnknown> member;
    EXPECT_EQ(CComQIPtr<DataSource>(control)->getDataMember(nullptr, IID_IRowPosition, &member), S_OK);
    CComQIPtr<IConnectionPointContainer> container(member);
    CComPtr<IConnectionPoint> point;
    CComPtr<IEnumConnections> connections;
    if (!container || FAILED(container->FindConnectionPoint(IID_IRowPositionChange, &point)) ||
        FAILED(point->EnumConnections(&connections)))
        return sinks;
    CONNECTDATA data{};
    ULONG fetched = 0;
    while (connections->Next(1, &data, &fetched) == S_OK && fetched == 1) {
        CComQIPtr<IRowPositionChange> sink(data.pUnk);
        sinks.push_back(sink);
        data.pUnk->Release();
    }
    return sinks;
}

// Of a row position's news the label takes a moved row after the move, and
// reads the current row then; it lets go of the row position when it goes.
TEST_F(LabelBindingTest, ARowMoveIsReadAfterTheMoveOnly)
{
    CComPtr<ITessaron> users = Connected("VogUserRep");
    ASSERT_TRUE(users);
    CComPtr<IDBLabel> label = BoundTo(users, "userId");
    ASSERT_TRUE(label);
    ASSERT_TRUE(Find(users, "userId", "TRADER1", false));
    std::vector<CComPtr<IRowPositionChange>> sinks = PositionSinks(users);
    // The control's own sink first, then the label's.
    ASSERT_EQ(sinks.size(), 2u);
    IRowPositionChange* sink = sinks.back();
    EXPECT_EQ(sink->AddRef(), 1u);
    EXPECT_EQ(sink->Release(), 1u);
    CComPtr<IUnknown> unknown;
    EXPECT_EQ(sink->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    CComPtr<IUnknown> other;
    EXPECT_EQ(sink->QueryInterface(IID_DataSourceListener, reinterpret_cast<void**>(&other)), E_NOINTERFACE);

    struct Case {
        DBREASON reason;
        DBEVENTPHASE phase;
        HRESULT answer;
    } cases[] = {
        {DBREASON_ROWPOSITION_CHANGED, DBEVENTPHASE_SYNCHAFTER, S_OK},
        {DBREASON_ROWPOSITION_CHAPTERCHANGED, DBEVENTPHASE_SYNCHAFTER, S_OK},
        {DBREASON_ROWPOSITION_CHANGED, DBEVENTPHASE_OKTODO, DB_S_UNWANTEDPHASE},
        {DBREASON_ROWPOSITION_CHANGED, DBEVENTPHASE_ABOUTTODO, DB_S_UNWANTEDPHASE},
        {DBREASON_ROWPOSITION_CHANGED, DBEVENTPHASE_DIDEVENT, DB_S_UNWANTEDPHASE},
        {DBREASON_ROWPOSITION_CHANGED, DBEVENTPHASE_FAILEDTODO, DB_S_UNWANTEDPHASE},
        {DBREASON_ROWPOSITION_CLEARED, DBEVENTPHASE_SYNCHAFTER, DB_S_UNWANTEDREASON},
        {DBREASON_ROW_ACTIVATE, DBEVENTPHASE_SYNCHAFTER, DB_S_UNWANTEDREASON},
    };
    int step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reason) + " in phase " + std::to_string(c.phase));
        // A caption of its own each time, as the same one again would change nothing.
        const std::string before = "before " + std::to_string(++step);
        ASSERT_EQ(label->put_Caption(CComBSTR(before.c_str())), S_OK);
        EXPECT_EQ(sink->OnRowPositionChange(c.reason, c.phase, TRUE), c.answer);
        EXPECT_EQ(Shown(label), c.answer == S_OK ? "TRADER1" : before);
    }

    // The sink is part of the label: nothing of it may be held past the label.
    unknown.Release();
    other.Release();
    sinks.clear();
    label.Release();
    EXPECT_EQ(PositionSinks(users).size(), 1u);
    // A move after the label went reaches nobody gone.
    EXPECT_TRUE(Find(users, "userId", "TRADER2", false));
}

// A source of one member that counts the label's binds and tells it what
// the test says.
class CountingSource : public CComObjectRootEx<CComSingleThreadModel>, public DataSource {
public:
    BEGIN_COM_MAP(CountingSource)
    COM_INTERFACE_ENTRY(DataSource)
    END_COM_MAP()
    HRESULT getDataMember(DataMember name, REFIID, IUnknown** out) override
    {
        asked.push_back(name ? oledb::AnsiFromOle(name) : "<null>");
        *out = nullptr;
        return E_FAIL;
    }
    HRESULT getDataMemberName(LONG, DataMember*) override { return E_INVALIDARG; }
    HRESULT getDataMemberCount(LONG* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT addDataSourceListener(DataSourceListener* listener) override
    {
        listeners.push_back(listener);
        return S_OK;
    }
    HRESULT removeDataSourceListener(DataSourceListener* listener) override
    {
        std::erase(listeners, listener);
        return S_OK;
    }
    std::vector<std::string> asked;
    std::vector<DataSourceListener*> listeners;
};

TEST_F(LabelBindingTest, OnlyNewsOfItsOwnMemberRebindsIt)
{
    Held<CountingSource> source;
    {
        CComPtr<IDBLabel> label = NewLabel();
        ASSERT_TRUE(label);
        ASSERT_EQ(label->putref_DataSource(source.get()), S_OK);
        ASSERT_EQ(source->listeners.size(), 1u);
        // The same source again changes nothing.
        ASSERT_EQ(label->putref_DataSource(source.get()), S_OK);
        EXPECT_EQ(source->listeners.size(), 1u);
        EXPECT_EQ(source->asked, std::vector<std::string>{"<null>"});
        DataSourceListener* listener = source->listeners[0];

        struct Case {
            const char* member; // the label's DataMember, null for none
            const char* told; // the name in the news, null for none
            bool rebinds;
        } cases[] = {
            {nullptr, nullptr, true},   {nullptr, "Orders", false}, {"Orders", "Orders", true},
            {"Orders", "Deals", false}, {"Orders", nullptr, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.member ? c.member : "<none>") + " told " + (c.told ? c.told : "<none>"));
            CComBSTR member = c.member ? CComBSTR(c.member) : CComBSTR();
            ASSERT_EQ(label->put_DataMember(member), S_OK);
            CComBSTR told = c.told ? CComBSTR(c.told) : CComBSTR();
            for (auto news : {&DataSourceListener::dataMemberChanged, &DataSourceListener::dataMemberAdded,
                              &DataSourceListener::dataMemberRemoved}) {
                source->asked.clear();
                EXPECT_EQ((listener->*news)(told), S_OK);
                EXPECT_EQ(source->asked.size(), c.rebinds ? 1u : 0u);
                if (c.rebinds && !source->asked.empty()) {
                    EXPECT_EQ(source->asked[0], c.member ? c.member : "<null>");
                }
            }
        }
    }
    // The label lets go of its source when it goes.
    EXPECT_TRUE(source->listeners.empty());
}

} // namespace
} // namespace mfdblabel::test
