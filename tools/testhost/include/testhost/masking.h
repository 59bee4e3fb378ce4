// The host end of the transport's masking plug-in: it answers the client's
// offer ("USE" in a plug-in message of type 512) and, once masking is on,
// unmasks every received data packet body and masks every body it sends.
// Masking is a byte-wise exclusive or with a mask that runs P characters of
// a digit key stream, then the decimal text of the body's length, then the
// next P key characters, and so on afresh for every body; it hides data from
// a casual look, it protects nothing from anyone who knows the rule.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <testhost/plugin.h>
#include <testhost/testhost_export.h>

namespace testhost {

// The settings both ends must share; the defaults are the client plug-in's.
struct MaskingSettings {
    std::uint32_t seed = 20261216;
    int keyLength = 9973; // digits, fewer than 30 000
    int period = 7; // key characters between two copies of the length
    bool accept = true; // answer an offer with "USE" (else three blanks)
};

inline constexpr std::uint16_t kMaskingMessageType = 512;

// Digits of the generator state * 1103515245 + 12345 (32-bit), each its
// bits from the 16th up, modulo 10.
TESTHOST_API std::string MaskingKeyStream(const MaskingSettings& settings);

// Masks or unmasks (the same operation) a body in place.
TESTHOST_API void MaskBody(const std::string& key, int period, std::span<std::uint8_t> body);

class TESTHOST_API MaskingPlugin : public SessionPlugin {
public:
    explicit MaskingPlugin(const MaskingSettings& settings = {});

    bool OnPluginPacket(const SessionInfo& session, std::span<const MessageView> messages, bool duringSetup,
                        std::vector<PluginMessage>& answer) override;
    bool RecvFromNet(std::vector<std::uint8_t>& body) override;
    bool SendToNet(std::vector<std::uint8_t>& body) override;

    // Whether a client's offer was answered "USE" on this connection.
    bool Masking() const { return masking_; }

private:
    MaskingSettings settings_;
    std::string key_;
    bool masking_ = false;
};

TESTHOST_API PluginFactory MaskingPluginFactory(MaskingSettings settings = {});

} // namespace testhost
