// Per-test roots with the provider's module registered, COM with the
// service components, a scratch folder for database and text files, and the
// steps consumers take: a data source from an initialisation string, a
// session, the database made by the provider's name.
#pragma once

#include <gtest/gtest.h>
#include <jet/jet.h>
#include <oledb/components.h>
#include <oledb/errorrecords.h>
#include <oledb/helpers.h>
#include <oledb/oledb.h>

#include <vogtesting/oledb.h>
#include <vogtesting/temp_roots.h>

#include <com/atl.h>

#include <filesystem>
#include <optional>
#include <string>

class JetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        roots_.emplace("vog-jet");
        com_.emplace(std::vector<std::string>{JET_MODULE});
        ASSERT_TRUE(com_->Ok());
        files_ = roots_->Path() / "files";
        std::filesystem::create_directories(files_);
    }
    void TearDown() override
    {
        com_.reset();
        roots_.reset();
    }

    std::string Path(const std::string& name) const { return (files_ / name).string(); }

    // A data source from an initialisation string, not yet initialised.
    CComPtr<IDBInitialize> Source(const std::string& init)
    {
        CComPtr<IDataInitialize> service;
        EXPECT_EQ(service.CoCreateInstance(CLSID_MSDAINITIALIZE), S_OK);
        CComBSTR text(init);
        CComPtr<IUnknown> unknown;
        HRESULT hr = service->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, text.m_str, IID_IDBInitialize, &unknown);
        EXPECT_EQ(hr, S_OK);
        return CComQIPtr<IDBInitialize>(unknown);
    }
    static std::string DatabaseString(const std::string& path)
    {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";";
    }

    // Creates the database file as the local database's consumers do.
    CComPtr<IOpenRowset> CreateDatabase(const std::string& path) { return vogtesting::CreateLocalDatabase(path); }

    CComPtr<IOpenRowset> Session(IDBInitialize* source)
    {
        CComQIPtr<IDBCreateSession> create(source);
        CComPtr<IUnknown> session;
        EXPECT_EQ(create->CreateSession(nullptr, IID_IOpenRowset, &session), S_OK);
        return CComQIPtr<IOpenRowset>(session);
    }

    // The thread's error record text, taken.
    static std::string LastError()
    {
        CComPtr<IErrorInfo> info;
        if (GetErrorInfo(0, &info) != S_OK)
            return {};
        CComBSTR description;
        info->GetDescription(&description);
        return description.ToAnsi();
    }

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::OleDbScope> com_;
    std::filesystem::path files_;
};
