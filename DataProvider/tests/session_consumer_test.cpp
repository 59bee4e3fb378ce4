// The session as the framework and the controls use it: its data source,
// its one property, views and rowsets opened by name with creation
// properties, and the rowset properties those rowsets report.
#include "rowsets_fixture.h"

namespace vogprovider::test {
namespace {

using SessionTest = ConsumerFixture;

// Reads one property through the rowset's own GetProperties. The call's result goes back through
// hr, so a caller can expect a failure as well as a value; if the answer isn't exactly one set
// with one property, the returned variant stays VT_EMPTY.
CComVariant Property(IRowsetInfo* info, const GUID& set, DBPROPID id, HRESULT& hr)
{
    DBPROPIDSET ids{&id, 1, set};
    ULONG count = 0;
    DBPROPSET* sets = nullptr;
    hr = info->GetProperties(1, &ids, &count, &sets);
    CComVariant value;
    // The count is tested first, so sets is not dereferenced while it is still null.
    if (count == 1 && sets[0].cProperties == 1)
        value = sets[0].rgProperties[0].vValue;
    // The value was copied into the CComVariant above, so it outlives the sets released here.
    oledb::FreePropertySets(count, sets);
    return value;
}

TEST_F(SessionTest, DataSourcePropertyAndCommands)
{
    CComQIPtr<IGetDataSource> get(session);
    CComPtr<IDBInitialize> back;
    ASSERT_EQ(get->GetDataSource(IID_IDBInitialize, reinterpret_cast<IUnknown**>(&back)), S_OK);
    // Two interface pointers to one COM object may differ, so identity is compared through
    // IUnknown rather than by pointer value.
    EXPECT_TRUE(back.IsEqualObject(source));
    // The data source stays initialised while the session lives.
    EXPECT_EQ(source->Uninitialize(), DB_E_OBJECTOPEN);

    CComQIPtr<ISessionProperties> props(session);
    DBPROPID id = DBPROP_SESS_AUTOCOMMITISOLEVELS;
    DBPROPIDSET ids{&id, 1, DBPROPSET_SESSION};
    ULONG count = 0;
    DBPROPSET* sets = nullptr;
    ASSERT_EQ(props->GetProperties(1, &ids, &count, &sets), S_OK);
    // The type is checked before lVal, because the variant is a union and lVal means something
    // only for VT_I4.
    EXPECT_EQ(sets[0].rgProperties[0].vValue.vt, VT_I4);
    EXPECT_EQ(sets[0].rgProperties[0].vValue.lVal, 0);
    oledb::FreePropertySets(count, sets);
    DBPROP change{};
    oledb::SetLongProperty(change, DBPROP_SESS_AUTOCOMMITISOLEVELS, 4096);
    DBPROPSET set{&change, 1, DBPROPSET_SESSION};
    EXPECT_EQ(props->SetProperties(1, &set), DB_E_ERRORSOCCURRED);
    // The set points at change itself, so the provider's per-property status can be read here
    // after the call; the return code alone doesn't say why the property was refused.
    EXPECT_EQ(change.dwStatus, DBPROPSTATUS_NOTSETTABLE);

    CComQIPtr<IDBCreateCommand> commands(session);
    EXPECT_EQ(commands->CreateCommand(nullptr, IID_ICommandText, nullptr), E_INVALIDARG);
    CComPtr<IUnknown> outer(session), refused;
    // Aggregation is asked for with IID_IUnknown, the one interface OLE DB permits with an outer
    // object, so the refusal comes from the aggregation and not from the interface requested.
    EXPECT_EQ(commands->CreateCommand(outer, IID_IUnknown, &refused), DB_E_NOAGGREGATION);
}

TEST_F(SessionTest, RowsetPropertiesAsCreatedAndAsReported)
{
    CComPtr<IRowset> rowset = Open("VogTrdAccRep");
    CComQIPtr<IRowsetInfo> info(rowset);
    struct Case {
        const GUID* set;
        DBPROPID id;
        LONG value; // VT_BOOL: 1 true, 0 false
        HRESULT result;
    };
    const Case cases[] = {
        {&DBPROPSET_ROWSET, DBPROP_BOOKMARKS, 1, S_OK},
        {&DBPROPSET_ROWSET, DBPROP_IRowsetLocate, 1, S_OK},
        {&DBPROPSET_ROWSET, DBPROP_IRowsetChange, 0, S_OK},
        {&DBPROPSET_ROWSET, DBPROP_ROWTHREADMODEL, 2, S_OK},
        {&DBPROPSET_ROWSET, DBPROP_BOOKMARKTYPE, 1, S_OK},
        {&DBPROPSET_VIEW, DBPROP_IViewFilter, 1, S_OK},
        {&DBPROPSET_VIEW, DBPROP_ISupportErrorInfo, 0, S_OK},
        {&DBPROPSET_ROWSET, DBPROP_IRowsetUpdate, 0, S_OK},
        {&DBPROPSET_ROWSET, DBPROP_SERVERCURSOR, 0, DB_E_ERRORSOCCURRED},
    };
    for (const Case& c : cases) {
        HRESULT hr = S_OK;
        CComVariant value = Property(info, *c.set, c.id, hr);
        EXPECT_EQ(hr, c.result) << c.id;
        // A refused property has no value to compare, so the 0 listed for DBPROP_SERVERCURSOR is
        // not checked.
        if (c.result == S_OK) {
            // VARIANT_TRUE is -1, so booleans are folded to 1 or 0 before the comparison:
            // DBPROP_BOOKMARKS comes as -1 and matches the 1 in the table. Other values, such as
            // the 2 of DBPROP_ROWTHREADMODEL, are read from lVal.
            const LONG got = value.vt == VT_BOOL ? (value.boolVal ? 1 : 0) : value.lVal;
            EXPECT_EQ(got, c.value) << c.id;
        }
    }
    CComPtr<IUnknown> owner;
    ASSERT_EQ(info->GetSpecification(IID_IOpenRowset, &owner), S_OK);
    EXPECT_TRUE(CComPtr<IUnknown>(owner).IsEqualObject(session));

    // Read-only properties asked for as they are succeed; asked otherwise,
    // a required one fails the open and an optional one does not.
    CComBSTR name("VogTrdAccRep");
    DBID table = oledb::NameId(name.m_str);
    // From here on this local type hides the Open called at the top of the test, so the loop opens
    // its rowsets through the session directly.
    struct Open {
        DBPROPID id;
        bool value;
        DBPROPOPTIONS options;
        HRESULT result;
    };
    const Open opens[] = {
        {DBPROP_IRowsetScroll, true, DBPROPOPTIONS_REQUIRED, S_OK},
        {DBPROP_IRowsetUpdate, true, DBPROPOPTIONS_REQUIRED, DB_E_ERRORSOCCURRED},
        {DBPROP_IRowsetUpdate, true, DBPROPOPTIONS_OPTIONAL, S_OK},
        {DBPROP_CANHOLDROWS, false, DBPROPOPTIONS_REQUIRED, S_OK},
    };
    for (const Open& o : opens) {
        DBPROP prop{};
        oledb::SetBoolProperty(prop, o.id, o.value, o.options);
        DBPROPSET set{&prop, 1, DBPROPSET_ROWSET};
        CComPtr<IRowset> opened;
        EXPECT_EQ(
            session->OpenRowset(nullptr, &table, nullptr, IID_IRowset, 1, &set, reinterpret_cast<IUnknown**>(&opened)),
            o.result)
            << o.id;
        // The out pointer must agree with the result: null after a failed open, a rowset after a
        // successful one.
        EXPECT_EQ(opened == nullptr, FAILED(o.result));
    }
    // One property is announced but the array is null, which is an invalid argument as a whole and
    // not a property that could not be set.
    DBPROPSET broken{nullptr, 1, DBPROPSET_ROWSET};
    CComPtr<IUnknown> none;
    EXPECT_EQ(session->OpenRowset(nullptr, &table, nullptr, IID_IRowset, 1, &broken, &none), E_INVALIDARG);
}

TEST_F(SessionTest, SystemTablesAreRowsetsOfValuesAndDescriptions)
{
    CComPtr<IRowset> statuses = Open("VogSuspensionStatus");
    ASSERT_TRUE(statuses);
    EXPECT_EQ(Ordinal(statuses, "Value"), 1u);
    EXPECT_EQ(Ordinal(statuses, "Description"), 2u);
    const auto rows = Rows(statuses, {1, 2});
    ASSERT_FALSE(rows.empty());
    // A value is its own bookmark.
    CComQIPtr<IRowsetLocate> locate(statuses);
    // Takes the text before the first separator of the last row as a number: a row "3|text" would
    // give 3. The emptiness check above is what makes back() valid here.
    const ULONG value = static_cast<ULONG>(std::stoul(rows.back().substr(0, rows.back().find('|'))));
    HROW row[1];
    // A non-null pointer tells GetRowsAt to put the handles into the caller's array; with null the
    // provider would allocate one that the caller has to free.
    HROW* p = row;
    DBCOUNTITEM got = 0;
    // The bookmark is the four bytes of the ULONG, and offset 0 with a count of 1 asks for the
    // bookmarked row itself.
    ASSERT_EQ(locate->GetRowsAt(0, DB_NULL_HCHAPTER, 4, reinterpret_cast<const BYTE*>(&value), 0, 1, &got, &p), S_OK);
    EXPECT_EQ(RowText(statuses, TextAccessor(statuses, {1, 2}), row[0], 2), rows.back());
}

} // namespace
} // namespace vogprovider::test
