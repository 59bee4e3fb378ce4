/*
 * Opens OLE DB sessions and rowsets for tests and reads columns back as text. An OleDbScope comes
 * first, since the rest needs COM. A session then comes from CreateLocalDatabase, which makes a
 * new database file, or from OpenSession, which connects by an initialization string. ExecuteSql
 * and OpenTable work on that session, and ColumnTexts goes through an opened rowset by way of
 * ForEachRow. ExecuteSql leaves its HRESULT for the caller to judge, while the openers record a
 * gtest failure themselves.
 */
#include <vogtesting/oledb.h>

#include <oledb/components.h>
#include <oledb/helpers.h>
#include <oledb/oledb.h>

#include <gtest/gtest.h>

namespace vogtesting {

OleDbScope::OleDbScope(const std::vector<std::string>& modules) : ComScope(modules)
{
    // When the base scope has already failed there is nothing to register on.
    if (!Ok())
        return;
    const HRESULT registered = oledb::RegisterServiceComponents();
    if (registered != S_OK) {
        ADD_FAILURE() << "cannot register the service components: " << std::hex << registered;
        Fail();
    }
}

CComPtr<IOpenRowset> CreateLocalDatabase(const std::string& path)
{
    CComPtr<IDBDataSourceAdmin> admin;
    EXPECT_EQ(admin.CoCreateInstance(u"Microsoft.Jet.OLEDB.4.0"), S_OK);
    if (!admin)
        return nullptr;
    CComVariant value(path.c_str());
    DBPROP prop{};
    prop.dwPropertyID = DBPROP_INIT_DATASOURCE;
    prop.dwOptions = DBPROPOPTIONS_REQUIRED;
    // The property gets its own copy of the string, which has to be cleared after the call; value
    // frees the original itself.
    VariantCopy(&prop.vValue, &value);
    DBPROPSET set{&prop, 1, DBPROPSET_DBINIT};
    CComPtr<IUnknown> session;
    EXPECT_EQ(admin->CreateDataSource(1, &set, nullptr, IID_IOpenRowset, &session), S_OK);
    VariantClear(&prop.vValue);
    // A null session stays null through the query, so a failed creation also ends in a null
    // result.
    return CComQIPtr<IOpenRowset>(session);
}

HRESULT ExecuteSql(IUnknown* session, const std::string& sql)
{
    CComQIPtr<IDBCreateCommand> create(session);
    if (!create)
        return E_NOINTERFACE;
    CComPtr<ICommandText> command;
    HRESULT hr = create->CreateCommand(nullptr, IID_ICommandText, reinterpret_cast<IUnknown**>(&command));
    if (FAILED(hr))
        return hr;
    CComBSTR text{std::string_view(sql)};
    hr = command->SetCommandText(DBGUID_DBSQL, text.m_str);
    // IID_NULL asks for no rowset, which suits statements run for their effect.
    return FAILED(hr) ? hr : command->Execute(nullptr, IID_NULL, nullptr, nullptr, nullptr);
}

// The data source goes back through source, and it stays set there even when a later step fails
// and the session is null.
CComPtr<IOpenRowset> OpenSession(const std::string& initString, CComPtr<IDBInitialize>& source)
{
    CComPtr<IDataInitialize> init;
    EXPECT_EQ(CoCreateInstance(CLSID_MSDAINITIALIZE, nullptr, CLSCTX_INPROC_SERVER, IID_IDataInitialize,
                               reinterpret_cast<void**>(&init)),
              S_OK);
    if (!init)
        return nullptr;
    CComBSTR text{std::string_view(initString)};
    EXPECT_EQ(init->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, text.m_str, IID_IDBInitialize,
                                  reinterpret_cast<IUnknown**>(&source)),
              S_OK);
    if (!source)
        return nullptr;
    const HRESULT initialized = source->Initialize();
    EXPECT_EQ(initialized, S_OK);
    CComQIPtr<IDBCreateSession> create(source);
    EXPECT_TRUE(create);
    // Both conditions are checked together after they are recorded, so one run reports both
    // failures.
    if (initialized != S_OK || !create)
        return nullptr;
    CComPtr<IOpenRowset> session;
    EXPECT_EQ(create->CreateSession(nullptr, IID_IOpenRowset, reinterpret_cast<IUnknown**>(&session)), S_OK);
    return session;
}

// The expected code lets a test ask for a refusal; the returned rowset is then null without a test
// failure.
CComPtr<IRowset> OpenTable(IOpenRowset* session, const std::string& table, const std::vector<DBPROPID>& required,
                           HRESULT expected)
{
    if (!session) {
        ADD_FAILURE() << "no session to open " << table << " on";
        return nullptr;
    }
    std::vector<DBPROP> props(required.size());
    for (size_t i = 0; i < required.size(); ++i)
        oledb::SetBoolProperty(props[i], required[i], true);
    DBPROPSET set{props.data(), static_cast<ULONG>(props.size()), DBPROPSET_ROWSET};
    CComBSTR name{std::string_view(table)};
    DBID id = oledb::NameId(name.m_str);
    CComPtr<IRowset> rowset;
    // With no required properties the call gets a count of 0 and a null pointer, not an empty set.
    EXPECT_EQ(session->OpenRowset(nullptr, &id, nullptr, IID_IRowset, props.empty() ? 0 : 1,
                                  props.empty() ? nullptr : &set, reinterpret_cast<IUnknown**>(&rowset)),
              expected)
        << table;
    for (DBPROP& p : props)
        VariantClear(&p.vValue);
    return rowset;
}

std::vector<std::string> ColumnTexts(IRowset* rowset, const char* column)
{
    std::vector<std::string> texts;
    CComQIPtr<IColumnsInfo> info(rowset);
    CComQIPtr<IAccessor> accessors(rowset);
    if (!info || !accessors) {
        ADD_FAILURE() << "the rowset has no columns to read";
        return texts;
    }
    CComBSTR name(column);
    DBID id = oledb::NameId(name);
    DBORDINAL ordinal = 0;
    EXPECT_EQ(info->MapColumnIDs(1, &id, &ordinal), S_OK) << column;
    DBBINDING binding{};
    binding.iOrdinal = ordinal;
    // Only the value is bound, at offset 0, so the buffer for a row is a single BSTR pointer.
    binding.dwPart = DBPART_VALUE;
    binding.cbMaxLen = sizeof(BSTR);
    binding.wType = DBTYPE_BSTR;
    HACCESSOR accessor = 0;
    EXPECT_EQ(accessors->CreateAccessor(DBACCESSOR_ROWDATA, 1, &binding, sizeof(BSTR), &accessor, nullptr), S_OK);
    ForEachRow(rowset, [&](HROW row) {
        BSTR value = nullptr;
        rowset->GetData(row, accessor, &value);
        texts.push_back(oledb::AnsiFromOle(value));
        // The provider allocates the string for each row and the caller owns it, so it is freed
        // once its text is copied.
        SysFreeString(value);
    });
    accessors->ReleaseAccessor(accessor, nullptr);
    return texts;
}

// Goes on from the rowset's current position, one row at a time. The handle is released after each
// call, so the callback must not keep it.
void ForEachRow(IRowset* rowset, const std::function<void(HROW row)>& each)
{
    for (;;) {
        HROW row = DB_NULL_HROW;
        // Pointing at local storage spares the provider from allocating a handle array that would
        // need freeing.
        HROW* rows = &row;
        DBCOUNTITEM obtained = 0;
        // The end of a rowset is a success code, so the count of rows obtained is what ends the
        // loop.
        if (FAILED(rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &obtained, &rows)) || obtained == 0)
            break;
        each(row);
        rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
    }
}

} // namespace vogtesting
