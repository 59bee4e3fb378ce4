// The demo exchange: data files that fill the host's tables and users, and
// a matching engine with price-time priority behind the trading
// transactions (orders, amendments, withdrawals, quotes, negotiated deals,
// password changes).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <testhost/protocol_host.h>
#include <testhost/testhost_export.h>

namespace testhost {

// Reads one data file into the protocol. Each line that is neither empty
// nor a comment ("#") is a record:
//   <reply type> <path>=<value> ...   a row of that table, e.g.
//       VogFirmRep firmId=BANK1 statics.firmName="First Bank"
//   @user <user id> digest=<64 hex digits> [hint=<log-on hint>] [suspended=True]
// Values with blanks are written in double quotes. Throws std::runtime_error
// naming the file and line of the first record that does not fit.
TESTHOST_API void LoadExchangeData(HostProtocol& protocol, const std::filesystem::path& file);
// The same from a stream; name stands for the file in the errors.
TESTHOST_API void LoadExchangeText(HostProtocol& protocol, std::istream& in, const std::string& name);
// Every "*.txt" file of a folder, in name order.
TESTHOST_API void LoadExchangeFolder(HostProtocol& protocol, const std::filesystem::path& folder);

// Price-time-priority matching on the security boards of the tables:
// installs the rules of the trading transactions and keeps the orders,
// order book, trades, ticker and security-board prices current.
class TESTHOST_API DemoExchange {
public:
    explicit DemoExchange(HostProtocol& protocol);
    ~DemoExchange();
    DemoExchange(const DemoExchange&) = delete;
    DemoExchange& operator=(const DemoExchange&) = delete;

    // Orders resting in a board's book, best first (buys then sells).
    std::size_t RestingOrders(const std::string& secCode, const std::string& boardId) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace testhost
