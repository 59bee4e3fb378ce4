// A message handler for tests that script the host by message type and look
// at what it received: install it with Host::SetMessageHandler(script.Handler()).
// The script must outlive every host it is installed on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <testhost/host.h>
#include <testhost/testhost_export.h>

namespace testhost {

struct ReceivedMessage {
    SessionId session = 0;
    std::uint16_t type = 0;
    std::uint32_t userValue = 0;
    std::uint32_t packetSequence = 0;
    std::vector<std::uint8_t> data;
};

class TESTHOST_API ReplyScript {
public:
    // Every message of this type is answered with these replies.
    void On(std::uint16_t type, Replies replies);
    // Messages of types without their own entry; by default they get none.
    void OnOther(Replies replies);
    MessageHandler Handler();

    std::vector<ReceivedMessage> Received() const;
    // Waits until at least count messages have been received.
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    Replies Answer(const SessionInfo& session, const IncomingMessage& message);

    mutable std::mutex mu_;
    mutable std::condition_variable cv_;
    std::map<std::uint16_t, Replies> byType_;
    std::optional<Replies> other_;
    std::vector<ReceivedMessage> received_;
};

} // namespace testhost
