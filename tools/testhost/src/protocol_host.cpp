/*
 * Answers decoded queries from in-memory tables and passes transactions to replaceable rules.
 * Attach routes a host's messages to Handle, which picks AnswerQuery or AnswerTransaction by the
 * message type, and its log-ons to Logon, which consults the user list. Tables, rules, users and
 * the record of received transactions share the mutex mu_, and query handlers and rules run while
 * it is held. The room left in a reply packet is carried from one message to the next of the same
 * request packet.
 */
#include <testhost/protocol_host.h>

#include "reply_buffers.h"

#include <vogmsg/VOG.h>

#include <testhost/protocol_values.h>
#include <testhost/wire.h>
#include <vogmsg/asnbuffer.h>

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace testhost {

namespace {

// Ends the answer to a query. AnswerQuery sends it after its refusals too, so a client waiting for
// the end of the rows is released.
constexpr std::uint16_t kEndOfReply = 0;
constexpr std::uint16_t kTextRefusal = 2;
constexpr std::uint16_t kTextSuccess = 3;
constexpr std::uint16_t kReplyBad = 17;
constexpr std::uint16_t kReplyOk = 18;
constexpr std::int32_t kSysTime = Vog::VogQueryRep::sysTimeRepCid;
// Both ranges include their ends. A type outside them, such as 384 or 503, gets no reply from
// Handle.
constexpr std::int32_t kFirstQuery = 256;
constexpr std::int32_t kLastQuery = 383;
constexpr std::int32_t kFirstTransaction = 385;
constexpr std::int32_t kLastTransaction = 502;
constexpr std::int32_t kHintUserName = 4;
// Room kept free in every reply packet for messages posted to ride in it.
constexpr std::size_t kPostedReserve = 1024;
constexpr std::size_t kPageReserve = 1000;

// Lets a user id padded with spaces match the session's name: "AB  " becomes "AB".
std::string Trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Goes by the stated length and not by a terminator; a null pointer gives an empty string.
std::string UserOf(const AsnOcts& id)
{
    const char* p = id;
    return p == nullptr ? std::string() : std::string(p, id.Len());
}

// The text, a zero byte and the hint in decimal: "No such query" with hint 0 makes 13 + 1 + 1 = 15
// bytes.
Reply Refusal(std::string_view text, std::int32_t hint)
{
    std::string body(text);
    body.push_back('\0');
    body += std::to_string(hint);
    return Reply::Text(kTextRefusal, body);
}

// A sender may only act for the user it logged on as.
bool ActsForOther(const SessionInfo& session, const std::string& userId)
{
    // A session that has not logged on, or has no user name, may name any user. Only the request's
    // id is trimmed; session.user is compared as it stands.
    return session.loggedOn && !session.user.empty() && Trimmed(userId) != session.user;
}

// A request that decodes whole and whose alternative is the message's type.
template <class Request, class Choice>
bool ReadRequest(const IncomingMessage& message, Request& request, Choice* Request::*body)
{
    if (Vog::AsnBuffer::Decode(reinterpret_cast<const char*>(message.data.data()),
                               static_cast<unsigned>(message.data.size()), request) != 1)
        return false;
    // After a true result the callers dereference the choice and its value without another check.
    // The type comparison also keeps a message from being routed as one request while carrying
    // another.
    const Choice* choice = request.*body;
    return choice != nullptr && choice->choiceId == message.type && choice->value != nullptr;
}

// Packs date and time as decimal digits: 9:05:07 becomes 90507. tm_year counts from 1900 and
// tm_mon from 0, hence the additions. One reading of the clock feeds all four fields, so they
// agree.
std::optional<Replies> HostTime(HostProtocol&, const Query&)
{
    Vog::VogQueryRep rep;
    AsnType* row = rep._getref("sysTimeRep", true);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    proto::SetInt(*row, "currentTime.date", (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
    proto::SetInt(*row, "currentTime.time", local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec);
    proto::SetInt(*row, "currentTimeT", static_cast<std::int32_t>(now));
    proto::SetInt(*row, "systemTime", static_cast<std::int32_t>(now));
    const std::vector<std::uint8_t> octets = proto::Encode(rep);
    return Replies{Reply::Bytes(kSysTime, octets), Reply::Text(kEndOfReply, "")};
}

} // namespace

HostProtocol::HostProtocol()
{
    for (std::int32_t id : TableIds())
        tables_.emplace(id, std::make_unique<ProtocolTable>(id));
    // An alias alternative (a single order, say) is answered from the table
    // of the alternative whose type it aliases, so both show the same rows.
    for (const AsnChoiceMemberDesc* m = Vog::VogQueryRep::_desc.members; m->name != nullptr; ++m) {
        // Id 0 marks no usable alternative. An alias whose target type is not itself an
        // alternative gets no entry in sharedWith_ and keeps its own table.
        if (m->choiceId == 0 || m->desc->type != AsnTypeDesc::ALIAS)
            continue;
        const AsnTypeDesc* aliased = static_cast<const AsnAliasTypeDesc*>(m->desc)->alias;
        for (const AsnChoiceMemberDesc* o = Vog::VogQueryRep::_desc.members; o->name != nullptr; ++o)
            if (o != m && o->desc == aliased)
                sharedWith_[m->choiceId] = o->choiceId;
    }
    defaultRule_ = [](HostProtocol&, const Transaction&) { return TransactionOutcome::Ok(); };
    // The time is worked out when asked for, through the same map that OnQuery fills, so OnQuery
    // with this id replaces it.
    queries_[kSysTime] = HostTime;
}

HostProtocol::~HostProtocol() = default;

// The handlers hold a plain this, so the protocol must outlive their use by the host. Several
// hosts can share one protocol; mu_ lets one message through at a time.
void HostProtocol::Attach(Host& host)
{
    host.SetMessageHandler([this](const SessionInfo& s, const IncomingMessage& m) { return Handle(s, m); });
    host.SetLogonHandler([this](const SessionInfo& s, const LogonRequest& r) { return Logon(s, r); });
}

std::vector<std::int32_t> HostProtocol::TableIds()
{
    std::vector<std::int32_t> ids;
    for (const AsnChoiceMemberDesc* m = Vog::VogQueryRep::_desc.members; m->name != nullptr; ++m)
        if (m->choiceId != 0)
            ids.push_back(m->choiceId);
    return ids;
}

// Matches by the address of the type descriptor, not by name, and returns the first alternative
// that fits.
std::int32_t HostProtocol::TableIdOf(const AsnType& row)
{
    for (const AsnChoiceMemberDesc* m = Vog::VogQueryRep::_desc.members; m->name != nullptr; ++m)
        if (m->choiceId != 0 && m->desc == row._getdesc())
            return m->choiceId;
    throw std::invalid_argument(std::string(row._getdesc()->getname()) + " is no query reply type");
}

std::int32_t HostProtocol::SourceOf(std::int32_t choiceId) const
{
    const auto it = sharedWith_.find(choiceId);
    return it == sharedWith_.end() ? choiceId : it->second;
}

// Takes no lock itself; the methods here that read or change rows hold mu_ around it. The table
// sits behind a unique_ptr, so the reference does not depend on the map's layout.
ProtocolTable& HostProtocol::TableFor(std::int32_t choiceId) const
{
    const auto it = tables_.find(SourceOf(choiceId));
    if (it == tables_.end())
        throw std::invalid_argument("no query reply table " + std::to_string(choiceId));
    return *it->second;
}

void HostProtocol::Put(const AsnType& row) { Put(TableIdOf(row), row); }

void HostProtocol::Put(std::int32_t choiceId, const AsnType& row, const AsnType* scope)
{
    std::lock_guard lock(mu_);
    TableFor(choiceId).Put(row, scope);
}

bool HostProtocol::Remove(std::int32_t choiceId, const AsnType& keyRow, const AsnType* scope)
{
    std::lock_guard lock(mu_);
    return TableFor(choiceId).Remove(keyRow, scope);
}

void HostProtocol::Reset(std::int32_t choiceId)
{
    std::lock_guard lock(mu_);
    TableFor(choiceId).Reset();
}

void HostProtocol::Clear(std::int32_t choiceId)
{
    std::lock_guard lock(mu_);
    TableFor(choiceId).Clear();
}

std::size_t HostProtocol::Size(std::int32_t choiceId) const
{
    std::lock_guard lock(mu_);
    return TableFor(choiceId).Size();
}

std::vector<std::unique_ptr<AsnType>> HostProtocol::Rows(std::int32_t choiceId) const
{
    std::lock_guard lock(mu_);
    return TableFor(choiceId).Rows();
}

std::unique_ptr<AsnType> HostProtocol::Find(std::int32_t choiceId, const AsnType& keyRow, const AsnType* scope) const
{
    std::lock_guard lock(mu_);
    return TableFor(choiceId).Find(keyRow, scope);
}

// NewRow and Shape go without mu_: the constructor fills tables_ and sharedWith_, and no method
// here changes them afterwards.
std::unique_ptr<AsnType> HostProtocol::NewRow(std::int32_t choiceId) const { return TableFor(choiceId).NewRow(); }

ReplyShape HostProtocol::Shape(std::int32_t choiceId) const { return TableFor(choiceId).Shape(); }

// Holds mu_ across the whole callback, so no query sees half of a group of changes. Calls such as
// Put inside it lock mu_ again on the same thread, so the mutex has to be a recursive one.
void HostProtocol::Edit(const std::function<void(HostProtocol&)>& f)
{
    std::lock_guard lock(mu_);
    f(*this);
}

void HostProtocol::SetPageSize(std::size_t rows)
{
    std::lock_guard lock(mu_);
    // A size of 0 becomes 1, so a page has room for at least one row.
    pageSize_ = std::max<std::size_t>(rows, 1);
}

// An empty function here does not silence the type: AnswerTransaction then falls back to the
// default rule.
void HostProtocol::OnTransaction(std::int32_t choiceId, TransactionRule rule)
{
    std::lock_guard lock(mu_);
    rules_[choiceId] = std::move(rule);
}

void HostProtocol::SetDefaultRule(TransactionRule rule)
{
    std::lock_guard lock(mu_);
    defaultRule_ = std::move(rule);
}

// The handler is asked before the table. Returning nullopt, or registering an empty function,
// leaves the query to the table.
void HostProtocol::OnQuery(std::int32_t choiceId, QueryHandler handler)
{
    std::lock_guard lock(mu_);
    queries_[choiceId] = std::move(handler);
}

std::vector<ReceivedTransaction> HostProtocol::Transactions() const
{
    std::lock_guard lock(mu_);
    std::vector<ReceivedTransaction> out;
    // Records are cloned, so the caller can read them after the lock is gone while received_ keeps
    // its own.
    for (const auto& t : received_)
        out.push_back({t.session, t.userId, t.choiceId, std::unique_ptr<AsnType>(t.record->Clone())});
    return out;
}

// Counts everything received so far, not just new arrivals, and returns false on timeout. Call it
// without holding mu_, since Handle needs that lock to add a transaction.
bool HostProtocol::WaitForTransactions(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

void HostProtocol::AddUser(HostUser user)
{
    std::lock_guard lock(mu_);
    // Replaces an existing user of the same id. The key is still intact when it is read: std::move
    // is only a cast, and the members move once the assignment itself runs.
    users_[user.userId] = std::move(user);
}

std::optional<HostUser> HostProtocol::User(const std::string& userId) const
{
    std::lock_guard lock(mu_);
    const auto it = users_.find(userId);
    if (it == users_.end())
        return std::nullopt;
    return it->second;
}

LogonDecision HostProtocol::Logon(const SessionInfo&, const LogonRequest& request)
{
    std::lock_guard lock(mu_);
    if (!request.wellFormed)
        return LogonDecision::Refuse("Invalid log-on message");
    // While no users are registered, any well-formed log-on is accepted; the first AddUser turns
    // the checks on.
    if (users_.empty())
        return LogonDecision::Accept(0);
    const auto it = users_.find(request.user);
    // One text for an unknown user and a wrong password, so that the answer
    // does not tell which user names exist.
    if (it == users_.end() || it->second.passwordDigest != request.password)
        return LogonDecision::Refuse("Invalid user name or password");
    // Told only after the password matched, so a stranger does not learn from it that the name
    // exists.
    if (it->second.suspended)
        return LogonDecision::Refuse("User suspended");
    return LogonDecision::Accept(it->second.logonHint);
}

// Silent sends nothing and the text kinds go out as plain text; the other two leave the switch to
// be encoded below. A text refusal carries hint 0 when none was set, while an encoded reply leaves
// the field unset.
Replies HostProtocol::OutcomeReplies(const TransactionOutcome& outcome)
{
    switch (outcome.kind) {
    case TransactionOutcome::Kind::Silent: return {};
    case TransactionOutcome::Kind::TextSuccess: return {Reply::Text(kTextSuccess, outcome.text)};
    case TransactionOutcome::Kind::TextRefusal: return {Refusal(outcome.text, outcome.hint.value_or(0))};
    case TransactionOutcome::Kind::ReplyOK:
    case TransactionOutcome::Kind::ReplyBad: break;
    }
    const bool ok = outcome.kind == TransactionOutcome::Kind::ReplyOK;
    Vog::VogTransRep rep;
    AsnType* body = rep._getref(ok ? "replyOK" : "replyBad", true);
    proto::SetText(*body, "infoMessage", outcome.text);
    if (outcome.hint)
        proto::SetInt(*body, "replyHint", *outcome.hint);
    return {Reply::Bytes(ok ? kReplyOk : kReplyBad, proto::Encode(rep))};
}

// The id goes into both the message type and the encoded choice, the same match that ReadRequest
// demands of requests.
Reply HostProtocol::RowReply(std::int32_t choiceId, const AsnType& row)
{
    Vog::VogQueryRep rep;
    rep.choiceId = choiceId;
    rep.value = row.Clone();
    return Reply::Bytes(static_cast<std::uint16_t>(choiceId), proto::Encode(rep));
}

std::size_t HostProtocol::RoomFor(const SessionInfo& session, const IncomingMessage& message)
{
    // A first message, another session or another sequence number starts a new reply packet with
    // full room; otherwise what earlier messages left is returned. A client buffer of 4096 gives
    // 4096 - 1024 = 3072 bytes less the packet header, and a buffer size of 0 leaves kMaxPacket as
    // the limit. A limit too small for the reserve gives 0 instead of wrapping.
    if (message.index == 0 || session.id != packetSession_ || message.packetSequence != packetSequence_) {
        std::size_t limit = wire::kMaxPacket;
        if (session.clientInfo.recvBufferSize != 0)
            limit = std::min<std::size_t>(limit, session.clientInfo.recvBufferSize);
        packetSession_ = session.id;
        packetSequence_ = message.packetSequence;
        packetRoom_ =
            limit > wire::kPacketHeaderSize + kPostedReserve ? limit - wire::kPacketHeaderSize - kPostedReserve : 0;
    }
    return packetRoom_;
}

Replies HostProtocol::Handle(const SessionInfo& session, const IncomingMessage& message)
{
    std::lock_guard lock(mu_);
    const std::size_t room = RoomFor(session, message);
    Replies replies;
    if (message.type >= kFirstQuery && message.type <= kLastQuery)
        replies = AnswerQuery(session, message);
    else if (message.type >= kFirstTransaction && message.type <= kLastTransaction)
        replies = AnswerTransaction(session, message);
    std::size_t used = 0;
    for (const Reply& r : replies)
        used += wire::kMessageHeaderSize + r.data.size();
    // Charges these replies to the packet: room 3000 with 1200 used leaves 1800 for its next
    // message, and 3500 used leaves 0. It must follow the answer, because AnswerQuery asks RoomFor
    // again and needs the same figure.
    packetRoom_ = used < room ? room - used : 0;
    return replies;
}

Replies HostProtocol::AnswerQuery(const SessionInfo& session, const IncomingMessage& message)
{
    Vog::VogQueryReq request;
    if (!ReadRequest(message, request, &Vog::VogQueryReq::upQueryMsg))
        return {Refusal("The query cannot be read", 0), Reply::Text(kEndOfReply, "")};
    const std::string userId = UserOf(request.userId);
    if (ActsForOther(session, userId))
        return {Refusal("The query's user is not the session's user", kHintUserName), Reply::Text(kEndOfReply, "")};
    const std::int32_t choiceId = message.type;
    const AsnType& body = *request.upQueryMsg->value;
    if (const auto it = queries_.find(choiceId); it != queries_.end() && it->second) {
        if (std::optional<Replies> handled = it->second(*this, Query{session, userId, choiceId, body}))
            return *handled;
    }
    // Looked up directly and not through TableFor, which would throw where the client should get a
    // refusal.
    const auto table = tables_.find(SourceOf(choiceId));
    if (table == tables_.end())
        return {Refusal("No such query", 0), Reply::Text(kEndOfReply, "")};
    // Holds back one message header so that the closing end message still fits after a full page.
    const std::size_t endCost = wire::kMessageHeaderSize;
    const std::size_t room = RoomFor(session, message);
    Replies replies;
    // A page is rarely larger than this; a larger one grows as it goes.
    replies.reserve(std::min<std::size_t>(pageSize_, kPageReserve) + 1);
    ReplyBuffers& buffers = ReplyBuffers::OfThisThread();
    // The rows come from the source table but are labelled with the id that was asked for, so a
    // query for an alias gets replies of its own type.
    table->second->AnswerEach(
        body, pageSize_, room > endCost ? room - endCost : 0, wire::kMessageHeaderSize, choiceId,
        [&](std::span<const std::uint8_t> row) {
            replies.push_back(Reply{static_cast<std::uint16_t>(choiceId), buffers.Take(row), std::nullopt});
        });
    replies.push_back(Reply::Text(kEndOfReply, ""));
    return replies;
}

Replies HostProtocol::AnswerTransaction(const SessionInfo& session, const IncomingMessage& message)
{
    Vog::VogTransReq request;
    if (!ReadRequest(message, request, &Vog::VogTransReq::upTransMsg))
        return OutcomeReplies(TransactionOutcome::Bad("The transaction cannot be read"));
    const std::string userId = UserOf(request.userId);
    const std::int32_t choiceId = message.type;
    const char* name = Vog::VogTransReqChoice::_desc.choicebyvalue(choiceId);
    const AsnType& record = *request.upTransMsg->value;
    // Recorded before the user check and the rule, so refused transactions show up in Transactions
    // too; unreadable ones do not. The clone is needed because the record belongs to request,
    // which ends with this call.
    received_.push_back({session.id, userId, choiceId, std::unique_ptr<AsnType>(record.Clone())});
    cv_.notify_all();
    if (ActsForOther(session, userId))
        return OutcomeReplies(
            TransactionOutcome::Bad("The transaction's user is not the session's user", kHintUserName));
    const auto it = rules_.find(choiceId);
    // The type's own rule comes first, then the default rule; if that is empty as well, the
    // transaction is simply accepted.
    const TransactionRule& rule = it != rules_.end() && it->second ? it->second : defaultRule_;
    const Transaction t{session, userId, choiceId, name != nullptr ? name : "", record};
    try {
        // Errors such as TableFor's for an unknown table become a refusal carrying their text.
        // Other exception types pass on to the caller, and changes the rule made before throwing
        // are not undone.
        return OutcomeReplies(rule ? rule(*this, t) : TransactionOutcome::Ok());
    } catch (const std::invalid_argument& e) {
        // A record the rule cannot work with is refused, not a broken connection.
        return OutcomeReplies(TransactionOutcome::Bad(e.what()));
    }
}

} // namespace testhost
