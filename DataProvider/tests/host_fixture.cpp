/*
 * Runs each test against a registered provider and a live test host, then takes both down.
 * Settings are written to the registry under one key, while rows go into protocol_, the object the
 * host is started with.
 */
#include "host_fixture.h"

#include <vogtesting/host.h>

#include <com/atl.h>
#include <win32/registry.h>

namespace vogprovider::test {
namespace {

constexpr const char* kKey = "Software\\Marrowfield\\Vog Data Provider";

} // namespace

void HostFixture::SetUp()
{
    // The private tree is made first and released last in TearDown, so it outlasts the COM scope
    // and the host.
    roots_.emplace("vogprovider");
    com_.emplace(std::vector<std::string>{COMWREL_MODULE, VOGPROVIDER_MODULE});
    ASSERT_TRUE(com_->Ok());

    host_ = vogtesting::StartHost(&protocol_);
    PutStats(7, "trader");
    // The configuration needs the host's port, so it is written after the host starts.
    config_ = vogtesting::WriteClientConfig(File("client.ini"), host_->TcpPort());
    SetSetting("Poll Timeout", 10);
}

void HostFixture::TearDown()
{
    com_.reset();
    // When the COM check in SetUp fails, SetUp returns before the host exists, yet TearDown still
    // runs.
    if (host_)
        host_->Stop();
    roots_.reset();
}

void HostFixture::SetSetting(const std::string& name, DWORD value)
{
    HKEY key = nullptr;
    // A failure here returns from this helper only, not from the calling test.
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, kKey, &key), ERROR_SUCCESS);
    RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

void HostFixture::SetPermanent(const std::string& table, const std::string& data)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, (std::string(kKey) + "\\Permanent Tables").c_str(), &key),
              ERROR_SUCCESS);
    // REG_SZ data includes the terminating null, so "abc" is written as 4 bytes.
    RegSetValueEx(key, table.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                  static_cast<DWORD>(data.size() + 1));
    RegCloseKey(key);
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
    auto row = Row(choice,
                   {{"dummyKey", "stats"},
                    {"statics.statsVersion", statsVersion},
                    {"statics.userRole", role},
                    {"dynamics.accessVersion", 3}});
    protocol_.Put(choice, *row->value);
}

} // namespace vogprovider::test
