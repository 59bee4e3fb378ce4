/*
 * XORs packet bodies with decimal digits drawn from a seed, interleaved with the body's own length
 * in decimal. The plugin answers the masking message, and once it has agreed, both network
 * directions go through MaskBody; until then bodies pass unchanged. XOR undoes itself, so the same
 * routine masks and unmasks.
 */
#include <testhost/masking.h>

#include <algorithm>
#include <memory>

namespace testhost {

// The same seed gives the same digits, so both ends can derive the key separately. Seed 1 makes
// the state 1103527590; shifted by 16 bits that is 16838, so the first digit is '8'.
std::string MaskingKeyStream(const MaskingSettings& settings)
{
    std::string key;
    key.reserve(static_cast<std::size_t>(std::max(settings.keyLength, 0)));
    std::uint32_t state = settings.seed;
    for (int n = 0; n < settings.keyLength; ++n) {
        state = state * 1103515245u + 12345u;
        key.push_back(static_cast<char>('0' + (state >> 16) % 10));
    }
    return key;
}

// Alternates period key digits with one full run of the length text. Key "123", period 2 and a
// 10-byte body use 1 2, 1 0, 3 1, 1 0, 2 3.
void MaskBody(const std::string& key, int period, std::span<std::uint8_t> body)
{
    if (key.empty() || period <= 0)
        return;
    // The length is part of the mask, so a body must be passed whole: masking it in pieces gives
    // different bytes.
    const std::string length = std::to_string(body.size());
    std::size_t k = 0;
    std::size_t i = 0;
    std::size_t keyUsed = 0;
    bool keyMode = true;
    for (auto& byte : body) {
        if (keyMode) {
            byte ^= static_cast<std::uint8_t>(key[k]);
            // The key position wraps even where the length text takes over, so
            // that key mode never resumes past the stream's end.
            if (++k == key.size())
                k = 0;
            if (++keyUsed % static_cast<std::size_t>(period) == 0)
                keyMode = false;
        } else {
            byte ^= static_cast<std::uint8_t>(length[i]);
            if (++i == length.size()) {
                i = 0;
                keyMode = true;
            }
        }
    }
}

MaskingPlugin::MaskingPlugin(const MaskingSettings& settings) : settings_(settings), key_(MaskingKeyStream(settings)) {}

bool MaskingPlugin::OnPluginPacket(const SessionInfo&, std::span<const MessageView> messages, bool,
                                   std::vector<PluginMessage>& answer)
{
    for (const auto& m : messages) {
        if (m.header.type != kMaskingMessageType)
            continue;
        const bool offered = m.data.size() >= 3 && std::equal(m.data.begin(), m.data.begin() + 3, "USE");
        // Agreement sticks: a later message without "USE" neither ends masking nor changes the
        // answer.
        masking_ = masking_ || (offered && settings_.accept);
        const char* reply = masking_ ? "USE" : "   ";
        answer.push_back({kMaskingMessageType, std::vector<std::uint8_t>(reply, reply + 3)});
    }
    return true;
}

bool MaskingPlugin::RecvFromNet(std::vector<std::uint8_t>& body)
{
    if (masking_)
        MaskBody(key_, settings_.period, body);
    return true;
}

bool MaskingPlugin::SendToNet(std::vector<std::uint8_t>& body)
{
    if (masking_)
        MaskBody(key_, settings_.period, body);
    return true;
}

PluginFactory MaskingPluginFactory(MaskingSettings settings)
{
    return [settings] { return std::make_unique<MaskingPlugin>(settings); };
}

} // namespace testhost
