/*
 * Fills a table of five boards before each test and binds recordsets to rowsets of it through a
 * source whose rowset can be switched. SetUp registers the module and the provider before it opens
 * the session; Open then gives the source a new rowset and hands the source to a new recordset.
 * The sinks append one short text per event to their heard lists, which the tests compare whole.
 * TearDown ends the event connections first and then lets everything go in the reverse of the
 * order in which SetUp made it.
 */
#include "recordset_fixture.h"

#include <oledb/components.h>
#include <oledb/helpers.h>

#include <algorithm>

namespace ado::test {
namespace {

// The type is set by hand because a variant made from a double is a VT_R8. The value counts days
// in the OLE manner, so 45306 is 15 January 2024.
CComVariant Date(double days)
{
    CComVariant value;
    value.vt = VT_DATE;
    value.date = days;
    return value;
}

vogtesting::provider::Column Field(const char* name, DBTYPE type, bool key = false, bool nullable = false)
{
    vogtesting::provider::Column column;
    column.name = name;
    column.type = type;
    column.key = key;
    column.nullable = nullable;
    return column;
}

// A default CComVariant is VT_EMPTY, which is not the same as a database null.
CComVariant Null()
{
    CComVariant value;
    value.vt = VT_NULL;
    return value;
}

} // namespace

HRESULT TestSource::getDataMember(DataMember, REFIID riid, IUnknown** ppunk)
{
    *ppunk = nullptr;
    // With offerPosition off, or no position made, a caller asking for one gets E_NOINTERFACE and
    // has only the rowset to work with. The reference QueryInterface adds is the caller's to
    // release.
    if (riid == IID_IRowPosition && offerPosition && position)
        return position->QueryInterface(riid, reinterpret_cast<void**>(ppunk));
    if (riid == IID_IRowset && rowset)
        return rowset->QueryInterface(riid, reinterpret_cast<void**>(ppunk));
    return E_NOINTERFACE;
}

HRESULT TestSource::addDataSourceListener(DataSourceListener* listener)
{
    // Kept as a plain pointer without a reference, so a listener must remove itself before it goes
    // away.
    listeners.push_back(listener);
    return S_OK;
}

HRESULT TestSource::removeDataSourceListener(DataSourceListener* listener)
{
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found == listeners.end())
        return E_INVALIDARG;
    // Takes out one entry only; a listener added twice has to be removed twice.
    listeners.erase(found);
    return S_OK;
}

void TestSource::Replace(IRowset* replacement)
{
    rowset = replacement;
    // The old position belongs to the old rowset. Releasing it first means that a null replacement
    // leaves nothing to hand out.
    position.Release();
    if (rowset && SUCCEEDED(oledb::CreateRowPosition(&position)))
        position->Initialize(rowset);
    // Runs over a copy, because a listener may add or remove itself while it is told, which would
    // invalidate the iteration. Rowset and position are already the new ones, so a listener can
    // ask for them at once.
    for (DataSourceListener* listener : std::vector<DataSourceListener*>(listeners))
        listener->dataMemberChanged(nullptr);
}

HRESULT EventsVt::RecordChangeComplete(EventReasonEnum adReason, LONG cRecords, ADOError* pError,
                                       EventStatusEnum* adStatus, _ADORecordset* pRecordset)
{
    EXPECT_EQ(cRecords, 1);
    EXPECT_EQ(pError, nullptr);
    EXPECT_EQ(*adStatus, adStatusOK);
    // What the recordset holds when it tells: the change is already in it.
    VARIANT_BOOL eof = VARIANT_FALSE;
    pRecordset->get_EOF(&eof);
    heard.push_back("record " + std::to_string(adReason) +
                    (eof ? " at EOF" : " on " + RecordsetFixture::Text(pRecordset, "id")));
    // Runs after the text is written down, so a hook that moves or closes the recordset cannot
    // alter what was heard for this event.
    if (onRecordChange)
        onRecordChange(pRecordset);
    return S_OK;
}

HRESULT EventsDispatch::Invoke(DISPID dispid, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                               UINT*)
{
    EXPECT_EQ(lcid, 0x400u);
    EXPECT_EQ(flags, DISPATCH_METHOD);
    // Arguments come last first: the reason is the last of them.
    const VARIANT& reason = params->rgvarg[params->cArgs - 1];
    // "12 1 of 5" reads as DISPID 12, reason 1, five arguments.
    heard.push_back(std::to_string(dispid) + " " + std::to_string(reason.lVal) + " of " +
                    std::to_string(params->cArgs));
    return S_OK;
}

void RecordsetFixture::SetUp()
{
    // The private state tree has to be in place before the module and the provider are registered.
    roots_.emplace("ado");
    com_.emplace(std::vector<std::string>{ADO_MODULE});
    // A failed assertion in SetUp skips the test's body but TearDown still runs, so TearDown must
    // cope with members that were never filled.
    ASSERT_TRUE(com_->Ok());
    ASSERT_EQ(vogtesting::provider::RegisterTestProvider(), S_OK);
    // The store is one instance for the whole process and may still hold an earlier test's table.
    Store().Clear();
    ASSERT_TRUE(Store().AddTable(
        "Boards",
        {Field("id", DBTYPE_I4, true), Field("secBoardId.secCode", DBTYPE_STR),
         Field("statics.secName", DBTYPE_WSTR, false, true), Field("dynamics.lastPrice", DBTYPE_R8, false, true),
         Field("statics.expiryDate", DBTYPE_DBTIMESTAMP, false, true), Field("active", DBTYPE_BOOL)}));
    // The values follow the column order above. Boards 2 and 5 share the price 24.5, so a sort by
    // price also shows how ties are kept: the active boards by descending price are 1 2 5. Board 4
    // has a null in each nullable column, and "acme2" differs in case from "ACME".
    const vogtesting::provider::Values rows[] = {
        {CComVariant(1), CComVariant("ACME"), CComVariant("Acme Industries"), CComVariant(100.0), Date(45306),
         CComVariant(true)},
        {CComVariant(2), CComVariant("BOLT"), CComVariant("Bolt Works"), CComVariant(24.5), Date(45473),
         CComVariant(true)},
        {CComVariant(3), CComVariant("GB2030"), CComVariant("Government bond"), CComVariant(98.75), Date(47848),
         CComVariant(false)},
        {CComVariant(4), CComVariant("ZETA"), Null(), Null(), Null(), CComVariant(false)},
        {CComVariant(5), CComVariant("acme2"), CComVariant("acme two"), CComVariant(24.5), Date(45323),
         CComVariant(true)},
    };
    for (const auto& row : rows) {
        const LONG bookmark = Store().Insert("Boards", row);
        ASSERT_NE(bookmark, 0);
        // The store chooses the bookmarks, so tests look them up by id.
        bookmarks_[row[0].lVal] = bookmark;
    }
    session_ = vogtesting::OpenSession(std::string("Provider=") + vogtesting::provider::kTestProviderName, dataSource_);
    ASSERT_TRUE(session_);
    source_ = Make<TestSource>();
}

// A derived fixture that holds a recordset must release it before calling this, as the COM scope
// ends here and objects have to go while it lasts.
void RecordsetFixture::TearDown()
{
    for (Advice& advice : advised_)
        AtlUnadvise(advice.container, advice.iid, advice.cookie);
    // Each entry holds a reference to its recordset, dropped here while the source and the session
    // still exist.
    advised_.clear();
    source_.Release();
    session_.Release();
    dataSource_.Release();
    com_.reset();
    roots_.reset();
}

CComPtr<IRowset> RecordsetFixture::Boards() { return vogtesting::OpenTable(session_, "Boards"); }

CComPtr<_ADORecordset> RecordsetFixture::NewRecordset()
{
    CComPtr<_ADORecordset> recordset;
    // ASSERT needs a function returning void, so a failure is only noted and the caller gets null,
    // which it has to check.
    EXPECT_EQ(recordset.CoCreateInstance(CLSID_Recordset), S_OK);
    return recordset;
}

CComPtr<_ADORecordset> RecordsetFixture::Open()
{
    // The source needs its rowset before the recordset is bound to it. A further call also tells
    // the listeners the source already has.
    source_->Replace(Boards());
    CComPtr<_ADORecordset> recordset = NewRecordset();
    if (recordset) {
        EXPECT_EQ(recordset->putref_DataSource(source_->GetUnknown()), S_OK);
    }
    return recordset;
}

// Static and public because the event sink calls it too, without a fixture at hand. Failures come
// back as marker texts, so they show up in the compared strings.
std::string RecordsetFixture::Text(_ADORecordset* recordset, const char* field)
{
    CComPtr<ADOFields> fields;
    CComPtr<ADOField> item;
    CComVariant value;
    if (FAILED(recordset->get_Fields(&fields)) || FAILED(fields->get_Item(CComVariant(field), &item)) ||
        FAILED(item->get_Value(&value)))
        return "<error>";
    if (value.vt == VT_NULL)
        return "<null>";
    if (FAILED(value.ChangeType(VT_BSTR)))
        return "<unconvertible>";
    return oledb::AnsiFromOle(value.bstrVal);
}

bool RecordsetFixture::Bof(_ADORecordset* recordset)
{
    VARIANT_BOOL bof = VARIANT_FALSE;
    EXPECT_EQ(recordset->get_BOF(&bof), S_OK);
    // VARIANT_TRUE is -1, so the test is against VARIANT_FALSE and not against 1.
    return bof != VARIANT_FALSE;
}

bool RecordsetFixture::Eof(_ADORecordset* recordset)
{
    VARIANT_BOOL eof = VARIANT_FALSE;
    EXPECT_EQ(recordset->get_EOF(&eof), S_OK);
    return eof != VARIANT_FALSE;
}

std::string RecordsetFixture::IdsFromHere(_ADORecordset* recordset)
{
    std::string ids;
    while (!Eof(recordset)) {
        ids += (ids.empty() ? "" : " ") + Text(recordset, "id");
        // Without this way out, a move that keeps failing before EOF would loop forever.
        if (FAILED(recordset->MoveNext()))
            return ids + " <move failed>";
    }
    return ids;
}

// Leaves the recordset at EOF, so a test that needs a current record afterwards must move to it
// again.
std::string RecordsetFixture::Ids(_ADORecordset* recordset)
{
    EXPECT_EQ(recordset->MoveFirst(), S_OK);
    return IdsFromHere(recordset);
}

HRESULT RecordsetFixture::SetFilter(_ADORecordset* recordset, const char16_t* filter)
{
    return recordset->put_Filter(CComVariant(CComBSTR(filter)));
}

HRESULT RecordsetFixture::SetSort(_ADORecordset* recordset, const char16_t* sort)
{
    return recordset->put_Sort(CComBSTR(sort));
}

std::string RecordsetFixture::ErrorText()
{
    CComPtr<IErrorInfo> info;
    // GetErrorInfo answers S_FALSE, a success code, when there is none. It also takes the error
    // off the thread, so a second call finds nothing.
    if (GetErrorInfo(0, &info) != S_OK || !info)
        return "";
    CComBSTR text;
    info->GetDescription(&text);
    return text.m_str ? oledb::AnsiFromOle(text) : "";
}

void RecordsetFixture::Advise(_ADORecordset* recordset, IUnknown* sink, REFIID iid)
{
    DWORD cookie = 0;
    ASSERT_EQ(AtlAdvise(recordset, sink, iid, &cookie), S_OK);
    // Reached only once connected, so TearDown has a valid cookie for each entry. The entry keeps
    // the recordset alive until then, even if the test has released it.
    advised_.push_back({recordset, iid, cookie});
}

} // namespace ado::test
