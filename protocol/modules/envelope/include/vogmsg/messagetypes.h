// What a transport message type carries on the host protocol. A request
// travels under its alternative's choice id; the host answers with BER replies
// under 17/18 (transactions) and 256..383 (query rows), and with the plain-text
// types 0 (end of a reply), 2 (refusal) and 3 (success), which are never BER.
#pragma once

#include <vogmsg/vogmsg_export.h>

#include <cstdint>
#include <string>

namespace Vog {

// The transaction replies travel under their alternative numbers.
constexpr int32_t MSG_END_OF_REPLY = 0;
constexpr int32_t MSG_TEXT_REFUSAL = 2;
constexpr int32_t MSG_TEXT_SUCCESS = 3;
constexpr int32_t MSG_REPLY_BAD = 17;
constexpr int32_t MSG_REPLY_OK = 18;
constexpr int32_t MSG_QUERY_REPLY_FIRST = 256;
constexpr int32_t MSG_QUERY_REPLY_LAST = 383;

enum class ReplyKind {
    EndOfReply, // 0: nothing is read from its octets
    TextRefusal, // 2: text, NUL, decimal reply hint
    TextSuccess, // 3: text up to its first NUL
    TransReply, // 17, 18: one VogTransRep
    QueryReply, // 256..383: one VogQueryRep
    Other, // anything else: no receiver acts on it
};

VOGMSG_API ReplyKind ReplyKindOf(int32_t msgType);

// A plain-text reply: the text before the first NUL (all octets when there is
// none) and, for a refusal, the hint written in decimal behind that NUL.
struct TextReply {
    std::string text;
    int32_t replyHint = 0;
};

// A hint that is missing or is not a decimal number that fits reads as 0
// (none); the text never runs past length.
VOGMSG_API TextReply ReadTextReply(const char* octets, unsigned length);

} // namespace Vog
