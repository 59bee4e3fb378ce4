// Rowsets of the real provider as the grids open them: the provider and its
// transport registered in a private state tree, the test host on loopback
// with the demo exchange's data (and rows a test adds), a trader logged on,
// and tables opened by name with the properties a grid needs.
#pragma once

#include <com/atl.h>
#include <gtest/gtest.h>
#include <memory>
#include <oledb/components.h>
#include <oledb/helpers.h>
#include <oledb/oledb.h>
#include <optional>
#include <sstream>
#include <string>
#include <testhost/demo.h>
#include <testhost/host.h>
#include <testhost/protocol_host.h>
#include <vogtesting/host.h>
#include <vogtesting/oledb.h>
#include <vogtesting/temp_roots.h>
#include <win32/registry.h>

namespace matrel_test {

class HostRowsets : public ::testing::Test {
protected:
    // extraRows: lines of the demo exchange's data format added to its data.
    void StartExchange(const std::string& extraRows = {})
    {
        roots_.emplace("matrel-host");
        com_.emplace(std::vector<std::string>{COMWREL_MODULE, VOGPROVIDER_MODULE});
        ASSERT_TRUE(com_->Ok());
        host_ = vogtesting::StartHost(&protocol_);
        testhost::LoadExchangeFolder(protocol_, TESTHOST_DATA_DIR);
        if (!extraRows.empty()) {
            std::istringstream in(extraRows);
            testhost::LoadExchangeText(protocol_, in, "test rows");
        }
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Marrowfield\\Vog Data Provider", &key), ERROR_SUCCESS);
        DWORD poll = 10;
        RegSetValueEx(key, "Poll Timeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&poll), sizeof poll);
        RegCloseKey(key);
        const std::string config = vogtesting::WriteClientConfig(roots_->File("client.ini"), host_->TcpPort());

        // Without the log-on dialog the password property carries the digest.
        const std::string digest = protocol_.User("TRADER1").value_or(testhost::HostUser{}).passwordDigest;
        session_ = vogtesting::OpenSession(
            "Provider=Vog Data Provider;Prompt=NoPrompt;User ID=TRADER1;Password=" + digest + ";Location=" + config,
            source_);
        ASSERT_TRUE(session_);
    }
    void TearDown() override
    {
        session_.Release();
        if (source_)
            source_->Uninitialize();
        source_.Release();
        com_.reset();
        if (host_)
            host_->Stop();
        roots_.reset();
    }

    // A table with bookmarks, held rows, both fetch directions and the
    // locate and scroll interfaces.
    CComPtr<IRowset> Open(const char* table)
    {
        return vogtesting::OpenTable(session_, table,
                                     {DBPROP_BOOKMARKS, DBPROP_CANHOLDROWS, DBPROP_CANFETCHBACKWARDS,
                                      DBPROP_CANSCROLLBACKWARDS, DBPROP_IRowsetLocate, DBPROP_IRowsetScroll});
    }

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::OleDbScope> com_;
    testhost::HostProtocol protocol_;
    std::unique_ptr<testhost::Host> host_;
    CComPtr<IDBInitialize> source_;
    CComPtr<IOpenRowset> session_;
};

} // namespace matrel_test
