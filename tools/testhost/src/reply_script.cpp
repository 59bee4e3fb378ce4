#include <testhost/reply_script.h>

namespace testhost {

void ReplyScript::On(std::uint16_t type, Replies replies)
{
    std::lock_guard lock(mu_);
    byType_[type] = std::move(replies);
}

void ReplyScript::OnOther(Replies replies)
{
    std::lock_guard lock(mu_);
    other_ = std::move(replies);
}

MessageHandler ReplyScript::Handler()
{
    return [this](const SessionInfo& session, const IncomingMessage& message) { return Answer(session, message); };
}

Replies ReplyScript::Answer(const SessionInfo& session, const IncomingMessage& message)
{
    std::lock_guard lock(mu_);
    received_.push_back({session.id, message.type, message.userValue, message.packetSequence,
                         std::vector<std::uint8_t>(message.data.begin(), message.data.end())});
    cv_.notify_all();
    if (const auto it = byType_.find(message.type); it != byType_.end())
        return it->second;
    return other_.value_or(Replies{});
}

std::vector<ReceivedMessage> ReplyScript::Received() const
{
    std::lock_guard lock(mu_);
    return received_;
}

bool ReplyScript::WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

} // namespace testhost
