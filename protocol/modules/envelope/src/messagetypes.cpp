#include <vogmsg/messagetypes.h>

#include <cstring>
#include <limits>

namespace Vog {

ReplyKind ReplyKindOf(int32_t msgType)
{
    switch (msgType) {
    case MSG_END_OF_REPLY: return ReplyKind::EndOfReply;
    case MSG_TEXT_REFUSAL: return ReplyKind::TextRefusal;
    case MSG_TEXT_SUCCESS: return ReplyKind::TextSuccess;
    case MSG_REPLY_BAD:
    case MSG_REPLY_OK: return ReplyKind::TransReply;
    default:
        if (msgType >= MSG_QUERY_REPLY_FIRST && msgType <= MSG_QUERY_REPLY_LAST)
            return ReplyKind::QueryReply;
        return ReplyKind::Other;
    }
}

namespace {

// Digits up to the end or to a NUL; anything else, or no digit at all, or a
// number too large for the hint, gives none.
int32_t ReadHint(const char* p, const char* end)
{
    int64_t hint = 0;
    const char* digits = p;
    for (; p < end && *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        hint = hint * 10 + (*p - '0');
        if (hint > std::numeric_limits<int32_t>::max())
            return 0;
    }
    return p == digits ? 0 : static_cast<int32_t>(hint);
}

} // namespace

TextReply ReadTextReply(const char* octets, unsigned length)
{
    TextReply reply;
    if (octets == nullptr)
        return reply;
    const char* end = octets + length;
    const char* nul = static_cast<const char*>(std::memchr(octets, '\0', length));
    reply.text.assign(octets, nul ? nul : end);
    if (nul)
        reply.replyHint = ReadHint(nul + 1, end);
    return reply;
}

} // namespace Vog
