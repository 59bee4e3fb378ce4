#include <vogtesting/oledb.h>

#include <oledb/components.h>
#include <oledb/oledb.h>

#include <gtest/gtest.h>

namespace vogtesting {

OleDbScope::OleDbScope(const std::vector<std::string>& modules) : ComScope(modules)
{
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
    VariantCopy(&prop.vValue, &value);
    DBPROPSET set{&prop, 1, DBPROPSET_DBINIT};
    CComPtr<IUnknown> session;
    EXPECT_EQ(admin->CreateDataSource(1, &set, nullptr, IID_IOpenRowset, &session), S_OK);
    VariantClear(&prop.vValue);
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
    return FAILED(hr) ? hr : command->Execute(nullptr, IID_NULL, nullptr, nullptr, nullptr);
}

} // namespace vogtesting
