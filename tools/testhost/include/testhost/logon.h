// The log-on exchange as the host judges it. The client's log-on message is
// type 129: the user name in 12 characters and the password digest in 64,
// both blank-padded, and a 77th character "R" when it logs on again after a
// broken connection. Acceptance answers type 193 with the log-on hint as
// decimal text; refusal answers type 192 with the refusal text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <testhost/messages.h>
#include <testhost/testhost_export.h>

namespace testhost {

inline constexpr std::uint16_t kLogonAccepted = 193;
inline constexpr std::uint16_t kLogonRefused = 192;
inline constexpr std::size_t kLogonUserWidth = 12;
inline constexpr std::size_t kLogonPasswordWidth = 64;

struct LogonRequest {
    bool hasMessage = false; // the log-on packet carried at least one message
    std::uint16_t type = 0;
    std::uint32_t userValue = 0;
    std::vector<std::uint8_t> data;
    bool wellFormed = false; // type 129 with 76 characters, or 77 ending in "R"
    std::string user; // trailing blanks removed
    std::string password; // trailing blanks removed; never logged
    bool relogon = false;
};

TESTHOST_API LogonRequest ParseLogonRequest(std::uint16_t type, std::uint32_t userValue,
                                            std::span<const std::uint8_t> data);

struct LogonDecision {
    bool accept = true;
    int hint = 0; // sent with an acceptance
    std::string text; // sent with a refusal
    // Set: these messages are the reply as they stand (none at all, a wrong
    // type, ...), and accept only records what the host believes it did.
    std::optional<Replies> scripted;

    static LogonDecision Accept(int hint = 0) { return LogonDecision{true, hint, {}, std::nullopt}; }
    static LogonDecision Refuse(std::string text) { return LogonDecision{false, 0, std::move(text), std::nullopt}; }
    static LogonDecision Scripted(Replies replies, bool accepted)
    {
        return LogonDecision{accepted, 0, {}, std::move(replies)};
    }
};

// The reply messages that carry a decision.
TESTHOST_API Replies LogonReplyMessages(const LogonDecision& decision);

} // namespace testhost
