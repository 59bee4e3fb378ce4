#include "host_fixture.h"

#include <com/atl.h>
#include <com/classes.h>
#include <oledb/components.h>
#include <win32/message.h>
#include <win32/registry.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <unistd.h>

namespace vogprovider::test {
namespace {

constexpr const char* kKey = "Software\\Marrowfield\\Vog Data Provider";

} // namespace

void HostFixture::SetUp()
{
    char pattern[] = "/tmp/vogprovider-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    setenv("VOG_MACHINE_ROOT", File("machine").c_str(), 1);
    setenv("VOG_USER_ROOT", File("user").c_str(), 1);
    setenv("VOG_WINDOWS_DIR", File("windows").c_str(), 1);
    setenv("WRELEVENTLOG", File("wrel.eventlog").c_str(), 1);
    unsetenv("WRELCONFIG");
    unsetenv("WRELMSGFILE");
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(com::RegisterServerModule(COMWREL_MODULE), S_OK);
    ASSERT_EQ(com::RegisterServerModule(VOGPROVIDER_MODULE), S_OK);
    ASSERT_EQ(oledb::RegisterServiceComponents(), S_OK);

    testhost::HostOptions options;
    options.log = [](testhost::LogLevel, const std::string&) {};
    host_ = std::make_unique<testhost::Host>(options);
    protocol_.Attach(*host_);
    host_->Start();
    PutStats(7, "trader");

    config_ = File("client.ini");
    std::ofstream ini(config_);
    ini << "[WRELClient]\n"
        << "Service=" << host_->TcpPort() << "\n"
        << "PossibleHosts=127.0.0.1\nConnectTime=1\nPacketTimeout=2\nReceiveTimeout=1\nCharacterTimeout=1\n";
    ini.close();
    SetSetting("Poll Timeout", 10);
}

void HostFixture::TearDown()
{
    CoFreeUnusedLibraries();
    CoUninitialize();
    if (host_)
        host_->Stop();
    win32::RegistryFlushAll();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void HostFixture::SetSetting(const std::string& name, DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, kKey, &key), ERROR_SUCCESS);
    RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

void HostFixture::SetPermanent(const std::string& table, const std::string& data)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, (std::string(kKey) + "\\Permanent Tables").c_str(), &key),
              ERROR_SUCCESS);
    RegSetValueEx(key, table.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                  static_cast<DWORD>(data.size() + 1));
    RegCloseKey(key);
}

bool HostFixture::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const int ready = win32::MessageQueueReadyFd();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (done())
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wait{ready, POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(std::min<long>(left.count(), 50)));
    }
}

int HostFixture::AccountChoice() const { return Vog::VogQueryRep::_desc.choicebyname("trdAccRep"); }

void HostFixture::PutAccount(const std::string& id, const std::string& firm)
{
    auto row = Row(AccountChoice(), {{"trdAccId", id}, {"firmId", firm}});
    protocol_.Put(AccountChoice(), *row->value);
}

void HostFixture::PutStats(int statsVersion, const std::string& role)
{
    const int choice = Vog::VogQueryRep::statsRepCid;
    auto row = Row(choice, {{"dummyKey", "stats"},
                            {"statics.statsVersion", statsVersion},
                            {"statics.userRole", role},
                            {"dynamics.accessVersion", 3}});
    protocol_.Put(choice, *row->value);
}

} // namespace vogprovider::test
