/*
 * Sets up a host with five accounts, connects to the provider as a consumer would, and gives the
 * tests short ways to open tables and read rows as text. Control runs from SetUp through Connect
 * to Open; TearDown takes things apart in reverse. Reading goes by ordinals: Ordinal turns a name
 * into one, TextAccessor lays out a TextCell for each, and RowText and Rows fetch into that layout
 * and join the cells. Accessor and buffer must agree on the number of columns.
 */
#include "rowsets_fixture.h"

#include <vogmsg/VOG.h>

namespace vogprovider::test {

// Reads accountsPermanent, so a derived fixture that wants it false must change it before calling
// this.
void ConsumerFixture::SetUp()
{
    HostFixture::SetUp();
    if (accountsPermanent)
        SetPermanent("VogTrdAccRep", "");
    // The accounts go in unsorted, so a rowset in key order cannot owe that order to insertion.
    // The digit character decides the firm: '1' is 49, odd, which gives FIRMA; '2' is 50, even,
    // which gives FIRMB.
    for (const char* id : {"ACC3", "ACC1", "ACC5", "ACC2", "ACC4"})
        PutAccount(id, id[3] % 2 ? "FIRMA" : "FIRMB");
    // A log-on that failed ends the set-up here: the tests' own set-ups
    // stop too, rather than open tables of no session.
    ASSERT_NO_FATAL_FAILURE(Connect("User ID=trader"));
}

void ConsumerFixture::Connect(const std::string& logon)
{
    CComPtr<IDataInitialize> init;
    ASSERT_EQ(init.CoCreateInstance(CLSID_MSDAINITIALIZE), S_OK);
    // The log-on goes into the middle of the connection string, so it may carry several properties
    // separated by semicolons. NoPrompt keeps a log-on dialog from stopping the run.
    CComBSTR text("Provider=Vog Data Provider;Prompt=NoPrompt;" + logon + ";Location=" + config_);
    CComPtr<IUnknown> unknown;
    ASSERT_EQ(init->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, text.m_str, IID_IDBInitialize,
                                  reinterpret_cast<IUnknown**>(&unknown)),
              S_OK);
    source = CComQIPtr<IDBInitialize>(unknown);
    const HRESULT initialized = source->Initialize();
    CComPtr<IErrorInfo> info;
    CComBSTR why;
    // The reason is fetched right after the failure, before another call can replace the thread's
    // error object.
    if (FAILED(initialized) && GetErrorInfo(0, &info) == S_OK && info)
        info->GetDescription(&why);
    ASSERT_EQ(initialized, S_OK) << "the log-on failed: " << (why ? why.ToAnsi() : std::string("<no reason>"));
    CComQIPtr<IDBCreateSession> create(source);
    ASSERT_TRUE(create);
    ASSERT_EQ(create->CreateSession(nullptr, IID_IOpenRowset, reinterpret_cast<IUnknown**>(&session)), S_OK);
}

void ConsumerFixture::TearDown()
{
    // The session goes first, since a data source is not meant to be uninitialised while a session
    // is open on it. The source is null if the set-up failed early, hence the check.
    session.Release();
    if (source)
        source->Uninitialize();
    source.Release();
    HostFixture::TearDown();
}

// Returns a null pointer if the open was refused. With a failure code as expected, that is the
// outcome wanted.
CComPtr<IRowset> ConsumerFixture::Open(const char* table, HRESULT expected)
{
    DBPROP props[6];
    const DBPROPID ids[] = {DBPROP_BOOKMARKS,          DBPROP_CANHOLDROWS,   DBPROP_CANFETCHBACKWARDS,
                            DBPROP_CANSCROLLBACKWARDS, DBPROP_IRowsetLocate, DBPROP_IRowsetScroll};
    for (int i = 0; i < 6; ++i)
        oledb::SetBoolProperty(props[i], ids[i], true);
    DBPROPSET set{props, 6, DBPROPSET_ROWSET};
    CComBSTR name(table);
    DBID id = oledb::NameId(name.m_str);
    CComPtr<IRowset> rowset;
    // Reported as a test failure instead of calling through a null session, which would end the
    // whole run.
    if (!session) {
        ADD_FAILURE() << "no session to open " << table << " in";
        return rowset;
    }
    EXPECT_EQ(session->OpenRowset(nullptr, &id, nullptr, IID_IRowset, 1, &set, reinterpret_cast<IUnknown**>(&rowset)),
              expected);
    for (DBPROP& p : props)
        VariantClear(&p.vValue);
    return rowset;
}

DBORDINAL ConsumerFixture::Ordinal(IUnknown* object, const char* column)
{
    CComQIPtr<IColumnsInfo> info(object);
    CComBSTR name(column);
    DBID id = oledb::NameId(name.m_str);
    DBORDINAL ordinal = DB_INVALIDCOLUMN;
    EXPECT_EQ(info->MapColumnIDs(1, &id, &ordinal), S_OK);
    return ordinal;
}

// Cell i begins at i * sizeof(TextCell), so a buffer of as many TextCells as there are ordinals
// fits the accessor. The caller releases the handle or leaves it to the rowset's end.
HACCESSOR ConsumerFixture::TextAccessor(IUnknown* object, const std::vector<DBORDINAL>& ordinals)
{
    std::vector<DBBINDING> bindings;
    for (size_t i = 0; i < ordinals.size(); ++i) {
        DBBINDING b{};
        b.iOrdinal = ordinals[i];
        b.obStatus = i * sizeof(TextCell) + offsetof(TextCell, status);
        b.obLength = i * sizeof(TextCell) + offsetof(TextCell, length);
        b.obValue = i * sizeof(TextCell) + offsetof(TextCell, text);
        b.dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
        // The 64 bytes include the terminator, which leaves 63 for text.
        b.cbMaxLen = sizeof(TextCell::text);
        b.wType = DBTYPE_STR;
        bindings.push_back(b);
    }
    CComQIPtr<IAccessor> accessor(object);
    HACCESSOR handle = 0;
    EXPECT_EQ(accessor->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(),
                                       bindings.size() * sizeof(TextCell), &handle, nullptr),
              S_OK);
    return handle;
}

std::vector<DBBINDING> ConsumerFixture::TextParamBindings(const std::vector<DBORDINAL>& ordinals)
{
    std::vector<DBBINDING> bindings(ordinals.size());
    for (size_t i = 0; i < ordinals.size(); ++i) {
        bindings[i].iOrdinal = ordinals[i];
        bindings[i].obStatus = i * sizeof(TextParam) + offsetof(TextParam, status);
        bindings[i].obValue = i * sizeof(TextParam) + offsetof(TextParam, text);
        bindings[i].dwPart = DBPART_VALUE | DBPART_STATUS;
        bindings[i].eParamIO = DBPARAMIO_INPUT;
        // By reference, the buffer holds a pointer and not the characters, so the text must stay
        // alive until the command has read it.
        bindings[i].wType = DBTYPE_STR | DBTYPE_BYREF;
    }
    return bindings;
}

// The column count must be the one the accessor was made with: GetData writes that many cells, and
// a smaller buffer would be overrun. A null shows as <null>, which keeps it apart from an empty
// text.
std::string ConsumerFixture::RowText(IRowset* rowset, HACCESSOR accessor, HROW row, size_t columns)
{
    std::vector<TextCell> cells(columns);
    if (FAILED(rowset->GetData(row, accessor, cells.data())))
        return "<bad row>";
    std::string text;
    for (size_t i = 0; i < columns; ++i) {
        if (i)
            text += "|";
        text += cells[i].status == DBSTATUS_S_ISNULL ? "<null>" : cells[i].text;
    }
    return text;
}

std::vector<std::string> ConsumerFixture::Rows(IRowset* rowset, const std::vector<DBORDINAL>& ordinals,
                                               HCHAPTER chapter)
{
    HACCESSOR accessor = TextAccessor(rowset, ordinals);
    std::vector<std::string> rows;
    EXPECT_EQ(rowset->RestartPosition(chapter), S_OK);
    for (;;) {
        HROW handles[2];
        HROW* p = handles;
        DBCOUNTITEM got = 0;
        HRESULT hr = rowset->GetNextRows(chapter, 0, 2, &got, &p);
        for (DBCOUNTITEM i = 0; i < got; ++i)
            rows.push_back(RowText(rowset, accessor, handles[i], ordinals.size()));
        // Checked after the rows are taken, because the last batch can carry rows together with
        // the end code: five rows arrive as 2, 2 and 1.
        if (hr != S_OK)
            break;
    }
    CComQIPtr<IAccessor>(rowset)->ReleaseAccessor(accessor, nullptr);
    return rows;
}

void ConsumerFixture::RemoveAccount(const std::string& id)
{
    // A row with nothing but its key set is enough to name the account to remove.
    auto row = Row(AccountChoice(), {{"trdAccId", id}});
    ASSERT_TRUE(protocol_.Remove(AccountChoice(), *row->value));
}

} // namespace vogprovider::test
