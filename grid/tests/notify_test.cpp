// The embedded sinks: their identity and reference counts, their default
// answers, and the connection they leave when they are destroyed, on a
// connection point of the COM layer.
#include <matrel/notify.h>

#include <com/atl.h>
#include <gtest/gtest.h>
#include <memory>
#include <oledb/errors.h>
#include <vogtesting/com.h>

namespace {

// A rowset's side of the connection: a real connection point for row
// notifications.
class CRowsSource : public CComObjectRootEx<CComSingleThreadModel>,
                    public IConnectionPointContainerImpl<CRowsSource>,
                    public IConnectionPointImpl<CRowsSource, &IID_IRowsetNotify> {
public:
    // Only the container is offered through QueryInterface; the point for IRowsetNotify is reached
    // by asking the container for it.
    BEGIN_COM_MAP(CRowsSource)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()
    BEGIN_CONNECTION_POINT_MAP(CRowsSource)
    CONNECTION_POINT_ENTRY(IID_IRowsetNotify)
    END_CONNECTION_POINT_MAP()

    void FireRowChange()
    {
        // Reaches every sink connected at the moment. The rowset and the row list are null, which
        // suffices because the counting sinks ignore their arguments.
        ForEachSink<IRowsetNotify>([](IRowsetNotify* sink) {
            sink->OnRowChange(nullptr, 0, nullptr, DBREASON_ROW_INSERT, DBEVENTPHASE_DIDEVENT, TRUE);
        });
    }
};

// Stands in front of the source and counts every call that reaches it and
// the references it holds; the connection point behind it is the source's.
class CountingSource final : public IConnectionPointContainer {
public:
    // Keeps the real container in a smart pointer, so the source behind stays alive as long as
    // this object.
    explicit CountingSource(IConnectionPointContainer* inner) : inner_(inner) {}

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        ++calls;
        if (!out)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IConnectionPointContainer) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // Raised here directly and not through AddRef, so that one QueryInterface adds one to
        // calls, not two.
        ++references;
        *out = static_cast<IConnectionPointContainer*>(this);
        return S_OK;
    }
    ULONG AddRef() override
    {
        ++calls;
        return ++references;
    }
    ULONG Release() override
    {
        ++calls;
        // Reaching zero deletes nothing, because the fixture's unique_ptr owns the object; the
        // count is there to be compared.
        return --references;
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        ++calls;
        // Hands out the source's own point, so Advise and Unadvise on that point are not counted
        // in calls; only the way to it is.
        return inner_->FindConnectionPoint(iid, point);
    }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override
    {
        ++calls;
        return inner_->EnumConnectionPoints(out);
    }

    int calls = 0;
    // Starting at 1 lets TearDown expect exactly 1 once the sinks have let go.
    ULONG references = 1; // the test's own

private:
    CComPtr<IConnectionPointContainer> inner_;
};

// Overrides only the row change. It answers S_OK where the base class answers DB_S_UNWANTEDREASON,
// and it counts how often the source reached it.
class CCountingRows : public CRowsetNotify {
public:
    HRESULT OnRowChange(IRowset*, DBCOUNTITEM, const HROW[], DBREASON, DBEVENTPHASE, BOOL) override
    {
        ++rowChanges;
        return S_OK;
    }
    int rowChanges = 0;
};

class Sinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CComObject<CRowsSource>::CreateInstance(&rows_), S_OK);
        // CreateInstance returns an object with a reference count of 0. This takes the first
        // reference, before the query below can add and drop one, and it keeps the raw pointer
        // rows_ valid.
        hold_ = rows_->GetUnknown();
        CComQIPtr<IConnectionPointContainer> container(hold_);
        counting_ = std::make_unique<CountingSource>(container);
    }
    // Runs after the test body has returned, so sinks declared there are already destroyed and
    // must have released the source.
    void TearDown() override { EXPECT_EQ(counting_->references, 1u) << "the source holds no reference of a sink"; }

    // As the owner advises: the cookie first, the source only on success.
    void Advise(CRowsetNotify& sink)
    {
        ASSERT_EQ(AtlAdvise(counting_.get(), &sink, IID_IRowsetNotify, &sink.m_dwCookie), S_OK);
        // Takes the reference that the tests count. It also marks the sink as connected: with a
        // source set, its destructor unadvises the cookie; without one it makes no call.
        sink.m_spSource = counting_.get();
    }

    // Declared first and so destroyed last: the interface pointers below are released before this
    // scope ends.
    vogtesting::ComScope com_;
    CComObject<CRowsSource>* rows_ = nullptr;
    CComPtr<IUnknown> hold_;
    std::unique_ptr<CountingSource> counting_;
};

// Run for both sink classes, with the interface each one implements as own.
template <class Sink> void ExpectIdentityAndNoCounting(const char* kind, const IID& own)
{
    Sink sink;
    // An address that is neither null nor the sink, so the checks can tell that the call wrote its
    // out-pointer.
    void* const untouched = reinterpret_cast<void*>(0x1);
    struct Case {
        const char* what;
        const IID* iid;
        bool nullOut;
        HRESULT result;
        bool givesSink;
    };
    // The null case asks for the sink's own interface, so E_POINTER can come only from the missing
    // out-pointer and not from an unknown interface. IDispatch must set the pointer to null as
    // well as fail.
    const Case cases[] = {
        {"IUnknown", &IID_IUnknown, false, S_OK, true},
        {"its own interface", &own, false, S_OK, true},
        {"IDispatch", &IID_IDispatch, false, E_NOINTERFACE, false},
        {"a null out-pointer", &own, true, E_POINTER, false},
    };
    for (const Case& c : cases) {
        void* out = untouched;
        EXPECT_EQ(sink.QueryInterface(*c.iid, c.nullOut ? nullptr : &out), c.result) << kind << ", " << c.what;
        if (c.givesSink) {
            EXPECT_EQ(out, static_cast<void*>(&sink)) << kind << ", " << c.what << ": the start of the sink";
        } else if (!c.nullOut) {
            EXPECT_EQ(out, nullptr) << kind << ", " << c.what;
        }
    }
    // Each round releases once more than it adds. A counting sink would fall to 0 in the first
    // round (1, 2, 1, 0) and would be deleted, although it lives on the stack.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(sink.AddRef(), 1u) << kind;
        ASSERT_EQ(sink.Release(), 1u) << kind;
        ASSERT_EQ(sink.Release(), 1u) << kind << ": a Release too many frees nothing";
    }
}

} // namespace

TEST(SinkIdentity, AnswersItselfForTwoInterfacesAndCountsNothing)
{
    ExpectIdentityAndNoCounting<CRowsetNotify>("row sink", IID_IRowsetNotify);
    ExpectIdentityAndNoCounting<CAsynchNotify>("asynchronous sink", IID_IDBAsynchNotify);
}

TEST(SinkIdentity, DefaultHandlersWantNoRowNotificationsAndAcceptProgress)
{
    CRowsetNotify rows;
    DBORDINAL columns[] = {1};
    HROW handles[] = {1};
    // DB_S_UNWANTEDREASON is a success code that tells the provider this reason need not be
    // reported to the sink again. A derived sink therefore has to override the handlers it wants
    // to hear from.
    EXPECT_EQ(rows.OnFieldChange(nullptr, 1, 1, columns, DBREASON_ROW_INSERT, DBEVENTPHASE_DIDEVENT, TRUE),
              DB_S_UNWANTEDREASON);
    EXPECT_EQ(rows.OnRowChange(nullptr, 1, handles, DBREASON_ROW_INSERT, DBEVENTPHASE_DIDEVENT, TRUE),
              DB_S_UNWANTEDREASON);
    EXPECT_EQ(rows.OnRowsetChange(nullptr, DBREASON_ROWSET_CHANGED, DBEVENTPHASE_DIDEVENT, TRUE), DB_S_UNWANTEDREASON);
    CAsynchNotify asynch;
    EXPECT_EQ(asynch.OnLowResource(0), S_OK);
    EXPECT_EQ(asynch.OnProgress(0, DBASYNCHOP_OPEN, 5, 10, DBASYNCHPHASE_COMPLETE, nullptr), S_OK);
    // The failure passed in as the status is not echoed: the answer says only that the
    // notification was accepted.
    EXPECT_EQ(asynch.OnStop(0, DBASYNCHOP_OPEN, E_FAIL, nullptr), S_OK);
}

TEST_F(Sinks, DestroyingAnAdvisedSinkEndsItsOwnConnectionAndLetsTheSourceGo)
{
    // Lives outside the inner block, so it is still connected when the other sink is destroyed.
    CCountingRows stays;
    Advise(stays);
    {
        CCountingRows leaves;
        Advise(leaves);
        EXPECT_NE(leaves.m_dwCookie, stays.m_dwCookie);
        // One reference is the test's own and one belongs to each of the two sinks, which makes 3.
        // Once the inner sink is gone, 2 remain.
        EXPECT_EQ(counting_->references, 3u) << "each advised sink holds the source";
        rows_->FireRowChange();
        EXPECT_EQ(leaves.rowChanges, 1);
    }
    EXPECT_EQ(rows_->ConnectionCount(), 1u) << "the stored cookie was unadvised, no other";
    EXPECT_EQ(counting_->references, 2u) << "the source was released once";
    rows_->FireRowChange();
    // Once while both sinks were connected and once after the other had gone.
    EXPECT_EQ(stays.rowChanges, 2) << "the other sink is still connected";

    // Unadvising comes before the release, because it needs the source. With the source cleared,
    // the sink's destructor then has nothing left to end.
    ASSERT_EQ(AtlUnadvise(stays.m_spSource, IID_IRowsetNotify, stays.m_dwCookie), S_OK);
    stays.m_spSource.Release();
}

TEST_F(Sinks, ASinkWithoutAConnectionIsDestroyedWithoutAnyCall)
{
    {
        CCountingRows ended;
        Advise(ended);
        // The owner ends the connection itself and clears the source.
        ASSERT_EQ(AtlUnadvise(ended.m_spSource, IID_IRowsetNotify, ended.m_dwCookie), S_OK);
        ended.m_spSource.Release();
        // Set to zero after the hand-made disconnection, so only calls made by the two destructors
        // at the end of the block can show up.
        counting_->calls = 0;
        // The second way to be without a connection: this sink was never advised, while the other
        // still carries its old cookie but no source.
        CRowsetNotify never;
    }
    EXPECT_EQ(counting_->calls, 0);
    EXPECT_EQ(rows_->ConnectionCount(), 0u);
}
