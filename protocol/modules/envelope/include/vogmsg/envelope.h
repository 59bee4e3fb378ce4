// The request channel's side of the envelope: which alternative carries a
// record, a request that carries a caller's record without taking it over,
// and what a message that arrives on a target holds.
#pragma once

#include <vogmsg/VOG.h>
#include <vogmsg/VOGMISC.h>
#include <vogmsg/asnbuffer.h>
#include <vogmsg/messagetypes.h>
#include <vogmsg/vogmsg_export.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Vog {

// The choice id of the first alternative of choice whose type descriptor is
// desc, or -1 when no alternative carries that type (or desc is null).
VOGMSG_API int32_t ChoiceIdOf(const AsnChoiceTypeDesc& choice, const AsnTypeDesc* desc);

// A request whose choice holds a record that stays the caller's. The record
// is attached while the wrapper lives and detached before the request is
// destroyed, however the wrapper's scope is left, so the choice never frees
// it. The request is only handed out read-only: assigning to it would free
// the borrowed record.
template <class Request, class Choice, Choice* Request::*Body> class BorrowedRequest {
public:
    BorrowedRequest(const char* userId, AsnType& record) : choiceId_(ChoiceIdOf(Choice::_desc, record._getdesc()))
    {
        request_.userId = userId;
        request_.*Body = new Choice;
        if (Valid()) {
            (request_.*Body)->choiceId = choiceId_;
            (request_.*Body)->value = &record;
        }
    }
    ~BorrowedRequest()
    {
        Choice* choice = request_.*Body;
        choice->choiceId = 0;
        choice->value = nullptr;
    }
    BorrowedRequest(const BorrowedRequest&) = delete;
    BorrowedRequest& operator=(const BorrowedRequest&) = delete;

    // False when the record's type is no alternative of the choice, and for
    // the null alternative, whose number 0 is the end-of-reply message; such a
    // request is never encoded.
    bool Valid() const { return choiceId_ > 0; }
    // The alternative's choice id: the message type the request travels as.
    int32_t MessageType() const { return choiceId_; }
    const Request& Envelope() const { return request_; }

    // Into the codec's own block (valid until this thread's next short
    // encode); null when the request is not valid or does not fit.
    char* Encode(unsigned& length)
    {
        length = 0;
        return Valid() ? AsnBuffer::Encode(request_, length) : nullptr;
    }
    // Into the caller's block, ending at block + size.
    char* Encode(char* block, unsigned size, unsigned& length)
    {
        length = 0;
        return Valid() ? AsnBuffer::Encode(block, size, request_, length) : nullptr;
    }

private:
    Request request_;
    int32_t choiceId_;
};

using BorrowedTransReq = BorrowedRequest<VogTransReq, VogTransReqChoice, &VogTransReq::upTransMsg>;
using BorrowedQueryReq = BorrowedRequest<VogQueryReq, VogQueryReqChoice, &VogQueryReq::upQueryMsg>;

// One message that arrived on a target, read as its type says: 17 and 18 as
// a transaction reply, 256 to 383 as a query reply row, every other type as
// text (0 and types nothing acts on included; only 2 carries a hint).
class VOGMSG_API ArrivedMessage {
public:
    ArrivedMessage(int32_t msgType, const char* octets, unsigned length);

    int32_t MsgType() const { return msgType_; }
    ReplyKind Kind() const { return kind_; }
    // For a BER reply, whether it decoded whole (the value keeps what was
    // decoded before a failure); text always reads.
    bool Decoded() const { return decoded_; }
    // Null unless the message is of that kind.
    const VogTransRep* TransRep() const { return transRep_.get(); }
    const VogQueryRep* QueryRep() const { return queryRep_.get(); }
    const TextReply& Text() const { return text_; }

    // A refusal, as a transaction reply or as text: its text and its hint
    // (none when it carries no hint).
    bool IsRefusal(std::string& text, int32_t& replyHint) const;
    // A success, as a transaction reply or as text: its text.
    bool IsSuccess(std::string& text) const;

private:
    int32_t msgType_;
    ReplyKind kind_;
    bool decoded_ = true;
    std::unique_ptr<VogTransRep> transRep_;
    std::unique_ptr<VogQueryRep> queryRep_;
    TextReply text_;
};

} // namespace Vog
