// What the tests against the test host share: a private state tree with the
// transport object and the provider registered in it, a test host on
// loopback serving the host protocol with a client configuration for it,
// the provider's settings, and the thread's message loop driven with a
// bound.
#pragma once

#include "rows.h"

#include <gtest/gtest.h>

#include <testhost/host.h>
#include <testhost/protocol_host.h>
#include <vogtesting/oledb.h>
#include <vogtesting/temp_roots.h>
#include <vogtesting/wait.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vogprovider::test {

using namespace std::chrono_literals;

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string File(const std::string& name) const { return roots_->File(name); }
    // Provider settings under the machine's settings key.
    void SetSetting(const std::string& name, DWORD value);
    void SetPermanent(const std::string& table, const std::string& data);

    // Dispatches the thread's messages until done() holds or the time is up.
    static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
    {
        return vogtesting::PumpUntil(done, limit);
    }

    void PutAccount(const std::string& id, const std::string& firm);
    void PutStats(int statsVersion, const std::string& role);
    int AccountChoice() const;

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::OleDbScope> com_;
    std::string config_;
    testhost::HostProtocol protocol_;
    std::unique_ptr<testhost::Host> host_;
};

} // namespace vogprovider::test
