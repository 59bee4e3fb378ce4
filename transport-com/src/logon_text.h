// The texts of the log-on exchange: what the worker sends to log on and off,
// and what it takes from the host's answer.
#pragma once

#include <cstddef>
#include <string>

namespace comwrel {

constexpr int kLogonMessageType = 129;
constexpr int kLogoffMessageType = 130;
constexpr std::size_t kUserWidth = 12;
constexpr std::size_t kPasswordWidth = 64;
constexpr std::size_t kLogonLength = kUserWidth + kPasswordWidth;
// After the first connection the client logs on again with this mark behind
// the log-on text, so that the host knows a re-log-on.
constexpr char kRelogonMark = 'R';
constexpr std::size_t kTextLimit = 255;

// The user name in 12 characters and the password in 64, each blank-padded
// or cut; kLogonLength characters, without a terminator, into out.
void BuildLogonText(const char* user, const char* password, char (&out)[kLogonLength + 1]);
// The user name in 12 characters, blank-padded or cut.
std::string BuildLogoffText(const std::string& user);

// The decimal number at the start of an acceptance text, 0 when it starts
// with none.
long LeadingNumber(const char* text, std::size_t length);

// Whether a log-on reply of this type accepts the log-on.
bool IsAcceptance(int type);
bool IsRefusal(int type);

} // namespace comwrel
