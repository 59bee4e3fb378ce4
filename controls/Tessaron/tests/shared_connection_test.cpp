// The control against the real provider over the test host: one shared
// data source and session for every instance, the shared current row moved
// by Find, filters through the provider's views, values that follow the
// host, and a change of the data source that every instance and consumer
// follows.
#include "tessaron_fixture.h"

namespace tessaron::test {
namespace {

using Texts = std::vector<std::string>;

class SharedConnectionTest : public TessaronFixture {};

TEST_F(SharedConnectionTest, InstancesOnTwoTablesShareOneConnection)
{
    CComPtr<ITessaron> firms = NewControl();
    CComPtr<ITessaron> users = NewControl();
    ASSERT_TRUE(firms && users);
    Held<EventSink> firmEvents, userEvents;
    Watch(firms, firmEvents.get());
    Watch(users, userEvents.get());

    EXPECT_EQ(firms->Connect(CComBSTR(ConnectionText())), S_OK);
    EXPECT_EQ(users->Connect(CComBSTR(ConnectionText())), E_UNEXPECTED);
    // Connecting drops the rowsets of every instance.
    EXPECT_EQ(firmEvents->Count(DISPID_TESSARON_ONROWSETCHANGE), 1);
    EXPECT_EQ(userEvents->Count(DISPID_TESSARON_ONROWSETCHANGE), 1);

    firms->put_Table(CComBSTR("VogFirmRep"));
    users->put_Table(CComBSTR("VogUserRep"));
    EXPECT_EQ(Column(firms, "firmId"), (Texts{"BANK1", "BROKER2", "ISSUER1"}));
    EXPECT_EQ(Column(users, "userId"), (Texts{"ADMIN1", "NEWBIE", "TRADER1", "TRADER2"}));
    CComPtr<IUnknown> first, second;
    ASSERT_EQ(firms->get_DataProvider(&first), S_OK);
    ASSERT_EQ(users->get_DataProvider(&second), S_OK);
    EXPECT_TRUE(first.IsEqualObject(second));

    firmEvents->events.clear();
    userEvents->events.clear();
    EXPECT_EQ(users->Disconnect(), S_OK);
    EXPECT_EQ(firmEvents->Count(DISPID_TESSARON_ONROWSETCHANGE), 1);
    EXPECT_EQ(userEvents->Count(DISPID_TESSARON_ONROWSETCHANGE), 1);
    EXPECT_EQ(firms->Disconnect(), E_UNEXPECTED);
    CComPtr<IUnknown> none;
    EXPECT_EQ(firms->get_Rowset(&none), E_UNEXPECTED);
}

TEST_F(SharedConnectionTest, FindMovesTheSharedCurrentRow)
{
    CComPtr<ITessaron> users = Connected("VogUserRep");
    ASSERT_TRUE(users);
    Held<EventSink> events;
    Watch(users, events.get());
    // A second consumer of the same row position object, as a bound combo box is.
    CComPtr<IUnknown> unknown;
    ASSERT_EQ(users->get_Rowset(&unknown), S_OK);
    Held<PositionConsumer> consumer;
    DWORD cookie = 0;
    ASSERT_EQ(AtlAdvise(unknown, consumer.Unknown(), IID_IRowPositionChange, &cookie), S_OK);

    EXPECT_EQ(Value(users, "userId"), "<null>");
    EXPECT_TRUE(Find(users, "userId", "TRADER2", false));
    EXPECT_EQ(Value(users, "statics.firmId"), "BROKER2");
    EXPECT_EQ(events->Count(DISPID_TESSARON_ONPOSITIONCHANGE), 1);
    // The consumer heard the move in each phase; the control's own event
    // came once, in the last.
    std::vector<std::pair<DBREASON, DBEVENTPHASE>> move = {{DBREASON_ROWPOSITION_CHANGED, DBEVENTPHASE_OKTODO},
                                                           {DBREASON_ROWPOSITION_CHANGED, DBEVENTPHASE_ABOUTTODO},
                                                           {DBREASON_ROWPOSITION_CHANGED, DBEVENTPHASE_SYNCHAFTER},
                                                           {DBREASON_ROWPOSITION_CHANGED, DBEVENTPHASE_DIDEVENT}};
    auto& heard = consumer->heard;
    EXPECT_TRUE(std::search(heard.begin(), heard.end(), move.begin(), move.end()) != heard.end());

    // The users of BANK1 one after the other; past the last one the row stays.
    EXPECT_TRUE(Find(users, "statics.firmId", "BANK1", false));
    EXPECT_EQ(Value(users, "userId"), "ADMIN1");
    EXPECT_TRUE(Find(users, "statics.firmId", "BANK1", true));
    EXPECT_EQ(Value(users, "userId"), "TRADER1");
    events->events.clear();
    EXPECT_FALSE(Find(users, "statics.firmId", "BANK1", true));
    EXPECT_EQ(Value(users, "userId"), "TRADER1");
    EXPECT_EQ(events->Count(DISPID_TESSARON_ONPOSITIONCHANGE), 0);
    EXPECT_FALSE(Find(users, "userId", "NOBODY", false));
    EXPECT_EQ(Value(users, "userId"), "TRADER1");
    // From the table's last row there is nothing further to find.
    EXPECT_TRUE(Find(users, "userId", "TRADER2", false));
    EXPECT_FALSE(Find(users, "statics.firmId", "BROKER2", true));
    EXPECT_EQ(Value(users, "userId"), "TRADER2");

    // Unknown fields are the provider's failures.
    EXPECT_FALSE(Find(users, "noSuchField", "x", false, DB_E_ERRORSOCCURRED));
    Value(users, "noSuchField", DB_E_ERRORSOCCURRED);
    AtlUnadvise(unknown, IID_IRowPositionChange, cookie);
}

TEST_F(SharedConnectionTest, FindWithNextFromNoCurrentRowStartsAtTheFirst)
{
    CComPtr<ITessaron> users = Connected("VogUserRep");
    ASSERT_TRUE(users);
    EXPECT_TRUE(Find(users, "statics.firmId", "BROKER2", true));
    EXPECT_EQ(Value(users, "userId"), "NEWBIE");
}

TEST_F(SharedConnectionTest, FilterOnTheFirmThroughTheProvidersView)
{
    CComPtr<ITessaron> users = Connected("VogUserRep");
    ASSERT_TRUE(users);
    Held<EventSink> events;
    Watch(users, events.get());
    users->put_FilterColumn(CComBSTR("statics.firmId"));
    users->put_CompareOp(dbCompareEQ);
    // No values: the rows whose firm is NULL, of which there are none.
    EXPECT_EQ(Column(users, "userId"), Texts{});
    users->AddFilter(CComVariant("BROKER2"));
    users->AddFilter(CComVariant("ISSUER1"));
    // Nothing changes until the filter is applied.
    EXPECT_EQ(Column(users, "userId"), Texts{});
    events->events.clear();
    EXPECT_EQ(users->ApplyFilter(), S_OK);
    EXPECT_EQ(events->Count(DISPID_TESSARON_ONROWSETCHANGE), 1);
    EXPECT_EQ(Column(users, "userId"), (Texts{"NEWBIE", "TRADER2"}));

    // "Not equal" to several values tests the first only.
    users->AddFilter(CComVariant("BANK1"));
    users->put_CompareOp(dbCompareNE);
    EXPECT_EQ(Column(users, "userId"), (Texts{"ADMIN1", "TRADER1"}));
    users->ClearFilter();
    users->put_CompareOp(dbCompareEQ);
    // A single value set as the filter value.
    users->put_FilterValue(CComBSTR("BANK1"));
    EXPECT_EQ(Column(users, "userId"), (Texts{"ADMIN1", "TRADER1"}));
    EXPECT_TRUE(Find(users, "userId", "TRADER1", false));
    EXPECT_FALSE(Find(users, "userId", "TRADER2", false));
    // Any other comparison goes to the provider as it is: here "begins
    // with", without regard to case.
    users->put_FilterColumn(CComBSTR("userId"));
    users->put_CompareOp(static_cast<dbCompareOps>(DBCOMPAREOPS_BEGINSWITH | DBCOMPAREOPS_CASEINSENSITIVE));
    users->put_FilterValue(CComBSTR("trader"));
    EXPECT_EQ(Column(users, "userId"), (Texts{"TRADER1", "TRADER2"}));
}

TEST_F(SharedConnectionTest, ValueFollowsAHostUpdateOfTheCurrentRow)
{
    CComPtr<ITessaron> users = Connected("VogUserRep");
    ASSERT_TRUE(users);
    ASSERT_TRUE(Find(users, "userId", "TRADER2", false));
    EXPECT_EQ(Value(users, "statics.userName"), "Bela Trader");
    PutRow("VogUserRep userId=TRADER2 statics.userName=\"Bela Broker\" statics.firmId=BROKER2 dynamics.status=active "
           "dynamics.defaultRole=TRADER dynamics.approveOrders=False");
    EXPECT_TRUE(PumpUntil([&] { return Value(users, "statics.userName") == "Bela Broker"; }));
    EXPECT_EQ(Value(users, "userId"), "TRADER2");
}

TEST_F(SharedConnectionTest, ANewDataSourceMakesEveryInstanceAndListenerRebind)
{
    CComPtr<ITessaron> firms = Connected("VogFirmRep");
    CComPtr<ITessaron> users = Connected("VogUserRep");
    ASSERT_TRUE(firms && users);
    CComPtr<IUnknown> source;
    ASSERT_EQ(users->get_DataProvider(&source), S_OK);
    Held<EventSink> firmEvents, userEvents;
    Watch(firms, firmEvents.get());
    Watch(users, userEvents.get());

    // Each listener binds again when told, as a bound consumer does.
    struct Binding {
        CComQIPtr<DataSource> control;
        Held<Listener> listener;
        CComPtr<IUnknown> bound;
        HRESULT result = S_OK;
    };
    Binding bindings[2];
    bindings[0].control = firms;
    bindings[1].control = users;
    for (Binding& b : bindings) {
        ASSERT_TRUE(b.control);
        ASSERT_EQ(b.control->addDataSourceListener(b.listener.get()), S_OK);
        ASSERT_EQ(b.control->getDataMember(nullptr, IID_IRowPosition, &b.bound), S_OK);
        b.listener->onChanged = [&b] {
            b.bound.Release();
            b.result = b.control->getDataMember(nullptr, IID_IRowPosition, &b.bound);
        };
    }
    // The same object again, through another of its interfaces, changes nothing.
    CComQIPtr<IDBInitialize> sameObject(source);
    ASSERT_TRUE(sameObject);
    EXPECT_EQ(firms->putref_DataProvider(sameObject), S_OK);
    EXPECT_TRUE(firmEvents->events.empty());
    EXPECT_TRUE(bindings[0].listener->calls.empty());

    EXPECT_EQ(firms->putref_DataProvider(nullptr), S_OK);
    for (Binding& b : bindings) {
        EXPECT_EQ(b.listener->calls, (Texts{"changed"}));
        EXPECT_EQ(b.result, E_UNEXPECTED);
        EXPECT_FALSE(b.bound);
    }
    EXPECT_EQ(firmEvents->Count(DISPID_TESSARON_ONROWSETCHANGE), 1);
    EXPECT_EQ(userEvents->Count(DISPID_TESSARON_ONROWSETCHANGE), 1);

    EXPECT_EQ(users->putref_DataProvider(source), S_OK);
    for (Binding& b : bindings) {
        EXPECT_EQ(b.listener->calls.size(), 2u);
        EXPECT_EQ(b.result, S_OK);
        EXPECT_TRUE(b.bound);
    }
    EXPECT_EQ(firmEvents->Count(DISPID_TESSARON_ONROWSETCHANGE), 2);
    EXPECT_EQ(Column(firms, "firmId").size(), 3u);
    for (Binding& b : bindings)
        b.control->removeDataSourceListener(b.listener.get());
}

TEST_F(SharedConnectionTest, GetDataMemberAnswersTheRowPositionOrItsRowset)
{
    CComPtr<ITessaron> users = Connected("VogUserRep");
    CComQIPtr<DataSource> source(users);
    ASSERT_TRUE(source);
    CComPtr<IUnknown> position, rowset, property, wrapped;
    ASSERT_EQ(source->getDataMember(nullptr, IID_IRowPosition, &position), S_OK);
    ASSERT_EQ(users->get_Rowset(&property), S_OK);
    EXPECT_TRUE(position.IsEqualObject(property));
    ASSERT_EQ(source->getDataMember(CComBSTR("ignored"), IID_IRowset, &rowset), S_OK);
    ASSERT_EQ(CComQIPtr<IRowPosition>(position)->GetRowset(IID_IUnknown, &wrapped), S_OK);
    EXPECT_TRUE(rowset.IsEqualObject(wrapped));
    CComPtr<IUnknown> none;
    EXPECT_EQ(source->getDataMember(nullptr, IID_IDBInitialize, &none), E_NOINTERFACE);
    EXPECT_FALSE(none);
}

TEST_F(SharedConnectionTest, AnUnknownTableFailsAndKeepsNoRowset)
{
    CComPtr<ITessaron> control = Connected("VogNoSuchRep");
    ASSERT_TRUE(control);
    CComPtr<IUnknown> rowset;
    EXPECT_TRUE(FAILED(control->get_Rowset(&rowset)));
    EXPECT_FALSE(rowset);
    control->put_Table(CComBSTR("VogFirmRep"));
    EXPECT_EQ(control->get_Rowset(&rowset), S_OK);
}

} // namespace
} // namespace tessaron::test
