// Application messages as the host's handlers see and answer them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace testhost {

struct IncomingMessage {
    std::uint16_t type = 0;
    std::uint32_t userValue = 0; // the caller value; replies echo it
    std::uint32_t packetSequence = 0;
    std::uint16_t packetFlags = 0;
    std::size_t index = 0; // position in its packet
    std::span<const std::uint8_t> data; // valid during the handler's call only
};

struct Reply {
    std::uint16_t type = 0;
    std::vector<std::uint8_t> data;
    // Unset: the user value of the request message that the reply answers.
    std::optional<std::uint32_t> userValue;

    static Reply Bytes(std::uint16_t type, std::span<const std::uint8_t> data)
    {
        return Reply{type, std::vector<std::uint8_t>(data.begin(), data.end()), std::nullopt};
    }
    static Reply Text(std::uint16_t type, std::string_view text)
    {
        return Reply{type, std::vector<std::uint8_t>(text.begin(), text.end()), std::nullopt};
    }
};

using Replies = std::vector<Reply>;

} // namespace testhost
