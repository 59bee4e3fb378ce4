// A test host serving a table of trading accounts, the provider logged on
// to it and a shared data-source control on the table: what the benchmarks
// of the data-bound controls stand on. The class modules named are
// registered besides the transport's, the provider's and the control's.
#pragma once

#include <com/atl.h>
#include <tessaron/tessaron.h>
#include <testhost/host.h>
#include <testhost/protocol_host.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace benchcontrols {

// The key of account i: "ACC<i>".
std::string AccountKey(int i);

class AccountDesk {
public:
    AccountDesk(int rows, std::initializer_list<const char*> modules);
    ~AccountDesk();
    AccountDesk(const AccountDesk&) = delete;
    AccountDesk& operator=(const AccountDesk&) = delete;

    // The control on "VogTrdAccRep", its rowset open.
    ITessaron* Control() const { return control_; }
    // Why the desk could not be set up; empty when it stands.
    const std::string& Failure() const { return failure_; }

private:
    std::string root_;
    testhost::HostProtocol protocol_;
    std::unique_ptr<testhost::Host> host_;
    CComPtr<ITessaron> control_;
    std::string failure_;
};

} // namespace benchcontrols
