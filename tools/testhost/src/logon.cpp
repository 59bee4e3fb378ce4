/*
 * Turns the bytes of a log-on message into a LogonRequest, and the decision made on it into the
 * replies to send, keeping no state between calls.
 */
#include <testhost/logon.h>

#include <testhost/wire.h>

namespace testhost {

namespace {

// Removes trailing spaces only; leading ones stay, and an all-blank field becomes empty.
std::string TrimBlanks(std::string_view field)
{
    const auto end = field.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(field.substr(0, end + 1));
}

} // namespace

LogonRequest ParseLogonRequest(std::uint16_t type, std::uint32_t userValue, std::span<const std::uint8_t> data)
{
    LogonRequest r;
    r.hasMessage = true;
    r.type = type;
    r.userValue = userValue;
    r.data.assign(data.begin(), data.end());
    constexpr std::size_t plain = kLogonUserWidth + kLogonPasswordWidth;
    const bool relogon = data.size() == plain + 1 && data[plain] == 'R';
    // A wrong type or length returns early with the raw bytes kept, but without user or password.
    if (type != wire::kLogonMessage || !(data.size() == plain || relogon))
        return r;
    const std::string_view text(reinterpret_cast<const char*>(data.data()), plain);
    r.wellFormed = true;
    r.relogon = relogon;
    r.user = TrimBlanks(text.substr(0, kLogonUserWidth));
    r.password = TrimBlanks(text.substr(kLogonUserWidth, kLogonPasswordWidth));
    return r;
}

Replies LogonReplyMessages(const LogonDecision& decision)
{
    // A script replaces the standard reply whatever accept says.
    if (decision.scripted)
        return *decision.scripted;
    if (decision.accept)
        return {Reply::Text(kLogonAccepted, std::to_string(decision.hint))};
    return {Reply::Text(kLogonRefused, decision.text)};
}

} // namespace testhost
