// A refill the rowset fails part-way: the list keeps the rows read before
// the failure, every row handle and accessor goes back, and a selection the
// refill removed takes the shared current row with it.
#include "combo_fixture.h"

#include <oledb/helpers.h>

namespace mfdbcombo::test {
namespace {

// A rowset over another that fails once a number of rows was fetched, and
// counts the rows and accessors its consumers hold.
class FailingRowset : public CComObjectRootEx<CComSingleThreadModel>,
                      public IRowsetLocate,
                      public IAccessor,
                      public IColumnsInfo {
public:
    // IRowset is answered through the IRowsetLocate base, which derives from it, so a consumer
    // asking for the plain interface still gets the counting methods below.
    BEGIN_COM_MAP(FailingRowset)
    COM_INTERFACE_ENTRY(IRowsetLocate)
    COM_INTERFACE_ENTRY2(IRowset, IRowsetLocate)
    COM_INTERFACE_ENTRY(IAccessor)
    COM_INTERFACE_ENTRY(IColumnsInfo)
    END_COM_MAP()

    void Wrap(IRowsetLocate* inner)
    {
        // The accessor and column interfaces are queried from the same inner object, so an
        // accessor handle created here is valid in its GetData. Must run before the other methods,
        // which use these pointers unchecked.
        inner_ = inner;
        accessor_ = CComQIPtr<IAccessor>(inner);
        columns_ = CComQIPtr<IColumnsInfo>(inner);
    }

    HRESULT AddRefRows(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT counts[], DBROWSTATUS status[]) override
    {
        // Each handle adds one hold, which the consumer has to give back through ReleaseRows.
        HRESULT hr = inner_->AddRefRows(cRows, rghRows, counts, status);
        if (SUCCEEDED(hr))
            held += static_cast<long>(cRows);
        return hr;
    }
    HRESULT GetData(HROW row, HACCESSOR accessor, void* data) override
    {
        // Fails just for the row GetNextRows noted: that row was fetched and counted, so the
        // consumer still has to release it after the read fails.
        if (dataFailure != S_OK && row == failingRow_)
            return dataFailure;
        return inner_->GetData(row, accessor, data);
    }
    HRESULT GetNextRows(HCHAPTER chapter, DBROWOFFSET offset, DBROWCOUNT count, DBCOUNTITEM* obtained,
                        HROW** rows) override
    {
        // With failAfter at 2, the calls that start with fetched at 0 and 1 pass through and the
        // one that starts at 2 fails. It hands out no rows, so neither counter moves.
        if (fetchFailure != S_OK && fetched >= failAfter) {
            *obtained = 0;
            return fetchFailure;
        }
        HRESULT hr = inner_->GetNextRows(chapter, offset, count, obtained, rows);
        if (SUCCEEDED(hr)) {
            // Counted by what was obtained, not what was asked for: the end of the rowset is a
            // success code that may come with fewer rows or none.
            held += static_cast<long>(*obtained);
            fetched += static_cast<int>(*obtained);
            // With failAfter at 2, the third row makes fetched 3 and its handle is remembered for
            // GetData. This relies on the consumer fetching one row at a time; a larger batch
            // marks nothing.
            if (*obtained == 1 && fetched == failAfter + 1)
                failingRow_ = (*rows)[0];
        }
        return hr;
    }
    HRESULT ReleaseRows(DBCOUNTITEM cRows, const HROW rghRows[], DBROWOPTIONS options[], DBREFCOUNT counts[],
                        DBROWSTATUS status[]) override
    {
        // Lowered without looking at the result, so the counter follows what the consumer gave
        // back.
        held -= static_cast<long>(cRows);
        // A handle given back may name another row later.
        for (DBCOUNTITEM i = 0; i < cRows; ++i)
            if (rghRows[i] == failingRow_)
                failingRow_ = DB_NULL_HROW;
        return inner_->ReleaseRows(cRows, rghRows, options, counts, status);
    }
    HRESULT RestartPosition(HCHAPTER chapter) override
    {
        // Restarting makes a second pass fail at the same row as the first. held is left alone,
        // since it counts references the consumer has yet to release.
        fetched = 0;
        return inner_->RestartPosition(chapter);
    }
    HRESULT Compare(HCHAPTER chapter, DBBKMARK cb1, const BYTE* b1, DBBKMARK cb2, const BYTE* b2,
                    DBCOMPARE* comparison) override
    {
        return inner_->Compare(chapter, cb1, b1, cb2, b2, comparison);
    }
    HRESULT GetRowsAt(HWATCHREGION region, HCHAPTER chapter, DBBKMARK cb, const BYTE* bookmark, DBROWOFFSET offset,
                      DBROWCOUNT count, DBCOUNTITEM* obtained, HROW** rows) override
    {
        // Rows fetched by bookmark count as held but not as fetched, so they neither fail nor
        // bring the failure nearer.
        HRESULT hr = inner_->GetRowsAt(region, chapter, cb, bookmark, offset, count, obtained, rows);
        if (SUCCEEDED(hr))
            held += static_cast<long>(*obtained);
        return hr;
    }
    HRESULT GetRowsByBookmark(HCHAPTER chapter, DBCOUNTITEM count, const DBBKMARK sizes[], const BYTE* bookmarks[],
                              HROW rows[], DBROWSTATUS status[]) override
    {
        HRESULT hr = inner_->GetRowsByBookmark(chapter, count, sizes, bookmarks, rows, status);
        // A success code may still come with null handles for single bookmarks; the comparison
        // adds 1 for a real handle and 0 for a null one.
        for (DBCOUNTITEM i = 0; SUCCEEDED(hr) && i < count; ++i)
            held += rows[i] != DB_NULL_HROW;
        return hr;
    }
    HRESULT Hash(HCHAPTER chapter, DBBKMARK count, const DBBKMARK sizes[], const BYTE* bookmarks[],
                 DBHASHVALUE hashes[], DBROWSTATUS status[]) override
    {
        return inner_->Hash(chapter, count, sizes, bookmarks, hashes, status);
    }

    HRESULT AddRefAccessor(HACCESSOR accessor, DBREFCOUNT* count) override
    {
        // The counter is of references, not of distinct accessors, so an added reference needs its
        // own ReleaseAccessor.
        ++accessors;
        return accessor_->AddRefAccessor(accessor, count);
    }
    HRESULT CreateAccessor(DBACCESSORFLAGS flags, DBCOUNTITEM count, const DBBINDING bindings[], DBLENGTH size,
                           HACCESSOR* accessor, DBBINDSTATUS status[]) override
    {
        HRESULT hr = accessor_->CreateAccessor(flags, count, bindings, size, accessor, status);
        // SUCCEEDED gives 1 or 0, so a refused accessor is not expected back.
        accessors += SUCCEEDED(hr);
        return hr;
    }
    HRESULT GetBindings(HACCESSOR accessor, DBACCESSORFLAGS* flags, DBCOUNTITEM* count, DBBINDING** bindings) override
    {
        return accessor_->GetBindings(accessor, flags, count, bindings);
    }
    HRESULT ReleaseAccessor(HACCESSOR accessor, DBREFCOUNT* count) override
    {
        --accessors;
        return accessor_->ReleaseAccessor(accessor, count);
    }
    HRESULT GetColumnInfo(DBORDINAL* count, DBCOLUMNINFO** info, OLECHAR** strings) override
    {
        return columns_->GetColumnInfo(count, info, strings);
    }
    HRESULT MapColumnIDs(DBORDINAL count, const DBID ids[], DBORDINAL ordinals[]) override
    {
        return columns_->MapColumnIDs(count, ids, ordinals);
    }

    // The number of rows delivered before a failure. It has no visible effect while both failure
    // codes are S_OK, when the wrapper just forwards and counts.
    int failAfter = 1000;
    HRESULT fetchFailure = S_OK;
    HRESULT dataFailure = S_OK;
    int fetched = 0;
    // References, not rows: a row held twice counts twice.
    long held = 0;
    long accessors = 0;

private:
    CComPtr<IRowsetLocate> inner_;
    CComPtr<IAccessor> accessor_;
    CComPtr<IColumnsInfo> columns_;
    // The null handle stands for no failing row, as before the marked fetch and after that row's
    // release.
    HROW failingRow_ = DB_NULL_HROW;
};

class ComboRefillTest : public ComboFixture {};

TEST_F(ComboRefillTest, ARefillThatFailsPartWayKeepsWhatWasReadAndGivesEverythingBack)
{
    // Each case sets one of the two codes. In the first the third fetch delivers nothing; in the
    // second the third row arrives and GetData refuses it, so there is one more handle to give
    // back.
    struct Case {
        const char* name;
        HRESULT fetchFailure;
        HRESULT dataFailure;
    } cases[] = {
        {"the provider fails a fetch", E_OUTOFMEMORY, S_OK},
        {"a row cannot be read", S_OK, DB_E_ERRORSOCCURRED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CComPtr<ITessaron> users = Connected("VogUserRep");
        ASSERT_TRUE(users);
        CComPtr<IUnknown> position;
        ASSERT_EQ(users->get_Rowset(&position), S_OK);
        CComPtr<IRowsetLocate> inner;
        ASSERT_EQ(CComQIPtr<IRowPosition>(position)->GetRowset(IID_IRowsetLocate, reinterpret_cast<IUnknown**>(&inner)),
                  S_OK);
        tessaron::test::Held<FailingRowset> rowset;
        rowset->Wrap(inner);
        // The failure is set up before the rowset is handed over, so no consumer can fetch past
        // it.
        rowset->failAfter = 2;
        rowset->fetchFailure = c.fetchFailure;
        rowset->dataFailure = c.dataFailure;
        CComPtr<ITessaron> source = NewControl();
        // The source gets the wrapper, not the inner rowset, so that the holds of both the source
        // and the combo box pass through its counters.
        ASSERT_EQ(source->putref_Rowset(rowset.Unknown()), S_OK);

        CComPtr<IDBCombo> combo;
        ASSERT_EQ(combo.CoCreateInstance(CLSID_dbCombo), S_OK);
        SIZEL extent{4000, 600};
        ASSERT_EQ(CComQIPtr<IOleObject>(combo)->SetExtent(DVASPECT_CONTENT, &extent), S_OK);
        ASSERT_EQ(combo->put_DataField(CComBSTR("userId")), S_OK);
        ASSERT_EQ(combo->putref_DataSource(CComQIPtr<DataSource>(source)), S_OK);
        ASSERT_EQ(combo->put_Text(CComBSTR("NEWBIE")), S_OK);
        EXPECT_EQ(Value(source, "userId"), "NEWBIE") << "the two rows read before the failure are listed";
        // The listed rows were released once read, as was the unreadable third row in the second
        // case; what remains is the hold on the row NEWBIE selected.
        EXPECT_EQ(rowset->held, 1) << "only the current row is held";

        // Refilled with the failure still there: the selection goes, and the row with it.
        ASSERT_EQ(combo->put_DataField(CComBSTR("statics.userName")), S_OK);
        // put_DataField returned S_OK although the refill failed again. With the selection gone
        // the source has no current row, which reads as a null value.
        EXPECT_EQ(Value(source, "userId"), "<null>");
        ASSERT_EQ(combo->put_Text(CComBSTR("New Trader")), S_OK);
        // The same two rows are listed again under the other column, so choosing by user name
        // leads to the same userId.
        EXPECT_EQ(Value(source, "userId"), "NEWBIE");
        CComBSTR text;
        ASSERT_EQ(combo->get_Text(&text), S_OK);
        EXPECT_EQ(oledb::AnsiFromOle(text), "New Trader");
        // A text that is not listed is accepted with S_OK, but it clears the selection and the
        // current row with it, which brings held down to 0.
        ASSERT_EQ(combo->put_Text(CComBSTR("Bela Trader")), S_OK);
        EXPECT_EQ(Value(source, "userId"), "<null>") << "a row after the failure is not listed";
        EXPECT_EQ(rowset->held, 0);
        // The combo box and the source are still alive here, so the accessors were released after
        // use and not by destruction.
        EXPECT_EQ(rowset->accessors, 0);
    }
}

} // namespace
} // namespace mfdbcombo::test
