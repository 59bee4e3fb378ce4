// The host protocol on top of the test host's transport end: query requests
// answered from tables (one per query reply type) in pages that end with
// the end-of-reply message, single queries, transactions judged by rules
// that accept, refuse and change tables, and the log-on judged against the
// users the host knows (user name and password digest).
//
// Every function may be called from any thread; rules and query handlers
// run on the host's thread with the protocol's lock held and may call back
// into the protocol (not into Host::Stop).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <testhost/host.h>
#include <testhost/protocol_table.h>
#include <testhost/testhost_export.h>
#include <vogmsg/VOG.h>

namespace testhost {

class HostProtocol;

// How the host answers one transaction.
struct TransactionOutcome {
    enum class Kind {
        ReplyOK, // message 18, a VogTransRep on replyOK
        ReplyBad, // message 17, a VogTransRep on replyBad
        TextSuccess, // message 3, the text
        TextRefusal, // message 2, the text, a NUL and the hint in decimal
        Silent, // no reply message at all
    };
    Kind kind = Kind::ReplyOK;
    std::string text;
    std::optional<std::int32_t> hint;

    static TransactionOutcome Ok(std::string text = "OK") { return {Kind::ReplyOK, std::move(text), std::nullopt}; }
    static TransactionOutcome Bad(std::string text, std::optional<std::int32_t> hint = std::nullopt)
    {
        return {Kind::ReplyBad, std::move(text), hint};
    }
    static TransactionOutcome SuccessText(std::string text)
    {
        return {Kind::TextSuccess, std::move(text), std::nullopt};
    }
    static TransactionOutcome RefusalText(std::string text, std::int32_t hint = 0)
    {
        return {Kind::TextRefusal, std::move(text), hint};
    }
    static TransactionOutcome Silent() { return {Kind::Silent, {}, std::nullopt}; }
};

// One transaction as a rule sees it.
struct Transaction {
    const SessionInfo& session;
    std::string userId; // as the request carries it
    std::int32_t choiceId; // also the message type
    std::string name; // the alternative's name, as "order"
    const AsnType& record; // the alternative's record, as "VogOrder"
};

using TransactionRule = std::function<TransactionOutcome(HostProtocol&, const Transaction&)>;

// One query as a handler sees it.
struct Query {
    const SessionInfo& session;
    std::string userId;
    std::int32_t choiceId;
    const AsnType& request; // the alternative's request record
};

// Answers a query in place of its table; nullopt leaves it to the table.
using QueryHandler = std::function<std::optional<Replies>(HostProtocol&, const Query&)>;

struct ReceivedTransaction {
    SessionId session = 0;
    std::string userId;
    std::int32_t choiceId = 0;
    std::unique_ptr<AsnType> record;
};

// A user the log-on accepts: the password digest the client must present,
// and the log-on hint the acceptance carries (91: change the password).
struct HostUser {
    std::string userId;
    std::string passwordDigest;
    std::int32_t logonHint = 0;
    bool suspended = false;
};

class TESTHOST_API HostProtocol {
public:
    HostProtocol();
    ~HostProtocol();
    HostProtocol(const HostProtocol&) = delete;
    HostProtocol& operator=(const HostProtocol&) = delete;

    // Installs the message and log-on handlers on host; the protocol must
    // outlive it (or be detached by installing other handlers).
    void Attach(Host& host);
    Replies Handle(const SessionInfo& session, const IncomingMessage& message);
    LogonDecision Logon(const SessionInfo& session, const LogonRequest& request);

    // Tables, by query reply choice id. The row's own type picks the table
    // where the choice id is left out (the first alternative of that type).
    // Throws std::invalid_argument as ProtocolTable does.
    void Put(const AsnType& row);
    void Put(std::int32_t choiceId, const AsnType& row, const AsnType* scope = nullptr);
    bool Remove(std::int32_t choiceId, const AsnType& keyRow, const AsnType* scope = nullptr);
    void Reset(std::int32_t choiceId);
    void Clear(std::int32_t choiceId);
    std::size_t Size(std::int32_t choiceId) const;
    std::vector<std::unique_ptr<AsnType>> Rows(std::int32_t choiceId) const;
    std::unique_ptr<AsnType> Find(std::int32_t choiceId, const AsnType& keyRow, const AsnType* scope = nullptr) const;
    std::unique_ptr<AsnType> NewRow(std::int32_t choiceId) const;
    ReplyShape Shape(std::int32_t choiceId) const;
    // Runs f with the lock held, for changes that must be seen together.
    void Edit(const std::function<void(HostProtocol&)>& f);
    // The choice ids of every table, in the order of the reply choice.
    static std::vector<std::int32_t> TableIds();
    // The choice id of the first reply alternative whose type is row's.
    static std::int32_t TableIdOf(const AsnType& row);

    // The most rows one reply packet carries for one request (default 100);
    // the packet's size limit applies as well.
    void SetPageSize(std::size_t rows);

    // The rule for one transaction alternative; transactions without a rule
    // of their own go to the default rule, which accepts with "OK".
    void OnTransaction(std::int32_t choiceId, TransactionRule rule);
    void SetDefaultRule(TransactionRule rule);
    void OnQuery(std::int32_t choiceId, QueryHandler handler);

    std::vector<ReceivedTransaction> Transactions() const;
    bool WaitForTransactions(std::size_t count, std::chrono::milliseconds timeout) const;

    // Without any user every well-formed log-on is accepted with hint 0.
    void AddUser(HostUser user);
    std::optional<HostUser> User(const std::string& userId) const;

    // The reply messages that carry an outcome.
    static Replies OutcomeReplies(const TransactionOutcome& outcome);
    // One row as the reply message of its alternative; throws when the row
    // does not encode.
    static Reply RowReply(std::int32_t choiceId, const AsnType& row);

private:
    ProtocolTable& TableFor(std::int32_t choiceId) const;
    std::int32_t SourceOf(std::int32_t choiceId) const;
    Replies AnswerQuery(const SessionInfo& session, const IncomingMessage& message);
    Replies AnswerTransaction(const SessionInfo& session, const IncomingMessage& message);
    std::size_t RoomFor(const SessionInfo& session, const IncomingMessage& message);

    mutable std::recursive_mutex mu_;
    mutable std::condition_variable_any cv_;
    std::map<std::int32_t, std::unique_ptr<ProtocolTable>> tables_;
    std::map<std::int32_t, std::int32_t> sharedWith_; // alias alternatives answered from another table
    std::map<std::int32_t, TransactionRule> rules_;
    TransactionRule defaultRule_;
    std::map<std::int32_t, QueryHandler> queries_;
    std::vector<ReceivedTransaction> received_;
    std::map<std::string, HostUser> users_;
    std::size_t pageSize_ = 100;
    // The room left in the reply packet that is being filled: requests that
    // share one packet share its limit.
    SessionId packetSession_ = 0;
    std::uint32_t packetSequence_ = 0;
    std::size_t packetRoom_ = 0;
};

} // namespace testhost
