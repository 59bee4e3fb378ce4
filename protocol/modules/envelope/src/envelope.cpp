/*
 * Matches record types to choice alternatives and reads arrived messages by their type. The
 * ArrivedMessage constructor settles the kind first and then fills the one member that fits it, or
 * none for an end of reply. IsRefusal and IsSuccess look at both the text and the BER form, so a
 * caller need not know which one the host used.
 */
#include <vogmsg/envelope.h>

namespace Vog {

namespace {

std::string TextOf(const AsnOcts& octets)
{
    if (octets.Len() == 0)
        return {};
    return std::string(static_cast<const char*>(octets), octets.Len());
}

} // namespace

int32_t ChoiceIdOf(const AsnChoiceTypeDesc& choice, const AsnTypeDesc* desc)
{
    if (desc == nullptr)
        return -1;
    // Descriptors are matched by address, not content; an entry with a null name ends the table.
    for (const AsnChoiceMemberDesc* m = choice.members; m->name != nullptr; ++m)
        if (m->desc == desc)
            return m->choiceId;
    return -1;
}

ArrivedMessage::ArrivedMessage(int32_t msgType, const char* octets, unsigned length)
    : msgType_(msgType), kind_(ReplyKindOf(msgType))
{
    switch (kind_) {
    case ReplyKind::TransReply:
        transRep_ = std::make_unique<VogTransRep>();
        decoded_ = AsnBuffer::Decode(octets, length, *transRep_) == 1;
        break;
    case ReplyKind::QueryReply:
        queryRep_ = std::make_unique<VogQueryRep>();
        decoded_ = AsnBuffer::Decode(octets, length, *queryRep_) == 1;
        break;
    case ReplyKind::EndOfReply: break;
    default:
        text_ = ReadTextReply(octets, length);
        // ReadTextReply reads digits behind the NUL for any type, so a success of "ok", NUL, "5"
        // would otherwise keep the hint 5.
        if (kind_ != ReplyKind::TextRefusal)
            text_.replyHint = 0;
        break;
    }
}

bool ArrivedMessage::IsRefusal(std::string& text, int32_t& replyHint) const
{
    if (kind_ == ReplyKind::TextRefusal) {
        text = text_.text;
        replyHint = text_.replyHint;
        return true;
    }
    // The choice can name replyBad while its record is absent, so both are tested before the
    // record is read.
    if (transRep_ && transRep_->choiceId == VogTransRep::replyBadCid && transRep_->replyBad != nullptr) {
        const VogReplyBad& bad = *transRep_->replyBad;
        text = TextOf(bad.infoMessage);
        replyHint = bad.replyHint ? static_cast<int32_t>(*bad.replyHint) : 0;
        return true;
    }
    // On false, text and replyHint keep the caller's values.
    return false;
}

bool ArrivedMessage::IsSuccess(std::string& text) const
{
    if (kind_ == ReplyKind::TextSuccess) {
        text = text_.text;
        return true;
    }
    if (transRep_ && transRep_->choiceId == VogTransRep::replyOKCid && transRep_->replyOK != nullptr) {
        text = TextOf(transRep_->replyOK->infoMessage);
        return true;
    }
    return false;
}

} // namespace Vog
