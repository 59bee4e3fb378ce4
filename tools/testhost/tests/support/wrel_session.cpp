/*
 * Runs log-ons and message exchanges through a wrel handle and builds tables from the replies.
 * Query and Transact encode a body and pass it to Session::Exchange, which returns copies of the
 * reply messages. TableState produces requests and applies reply rows without sending anything;
 * Table joins the two by handing each Request to Exchange and each reply message to Receive. The
 * last log-on reply is kept in file-wide variables under a mutex, shared by all sessions.
 */
#include "wrel_session.h"

#include <testhost/protocol_values.h>
#include <vogmsg/asnbuffer.h>
#include <vogmsg/envelope.h>

#include <algorithm>

#include <vogtesting/host.h>

#include <mutex>

namespace wrelsession {

namespace {

// The log-on callback is told nothing about which Session it serves, so its result lands here. A
// later log-on overwrites it, and every Session then reports that newer reply.
std::mutex logonMu;
int lastLogonType = 0;
std::string lastLogonText;

int JudgeLogon(int16_t type, const void* data, int length, uint32_t)
{
    std::lock_guard lock(logonMu);
    lastLogonType = type;
    lastLogonText.assign(static_cast<const char*>(data),
                         data != nullptr && length > 0 ? static_cast<std::size_t>(length) : 0);
    // Only type 192 is turned down; any other reply type lets the log-on pass.
    return type == 192 ? -1 : 0;
}

// Also cuts: a string longer than width loses its end.
std::string Padded(std::string s, std::size_t width)
{
    s.resize(width, ' ');
    return s;
}

// The encoded octets of the key member serve as the key, so members of any type compare as plain
// strings. Rows lacking the member all get the empty key and so share one entry.
std::string KeyOf(const AsnType& row, const std::string& key)
{
    const AsnType* k = testhost::proto::Member(row, key);
    if (k == nullptr)
        return {};
    const auto octets = testhost::proto::Encode(const_cast<AsnType&>(*k));
    return std::string(octets.begin(), octets.end());
}

} // namespace

Session::Session(std::uint16_t port, const std::string& user, const std::string& digest)
    : roots_("testhost-wrel"), user_(user)
{
    const std::string ini =
        vogtesting::WriteClientConfig(roots_.File("client.ini"), port, vogtesting::ClientTimeouts::Patient());
    // connectResult_ is still -1 here, so Ok() is false when no handle could be made.
    if (WRELCreate(&h_, ini.c_str(), nullptr, nullptr) != 0)
        return;
    const std::string logon = Padded(user, 12) + Padded(digest, 64);
    // The message and its judge must be in place before WRELConnect, which performs the log-on.
    // The text is 12 + 64 = 76 characters.
    WRELSetLogonMessage(h_, 129, logon.data(), static_cast<int>(logon.size()), 1, JudgeLogon);
    connectResult_ = WRELConnect(h_);
}

Session::~Session()
{
    if (h_ != nullptr)
        WRELDisconnect(h_);
}

int Session::LogonReplyType() const
{
    std::lock_guard lock(logonMu);
    return lastLogonType;
}

std::string Session::LogonReplyText() const
{
    std::lock_guard lock(logonMu);
    return lastLogonText;
}

// A failed send or receive gives an empty list, the same as a reply without messages. If one
// message cannot be fetched, those before it are still returned.
std::vector<Message> Session::Exchange(int type, const std::vector<std::uint8_t>& data)
{
    std::vector<Message> out;
    if (WRELSend(h_, type, data.data(), static_cast<int>(data.size()), 0, 7) != 0)
        return out;
    if (WRELRecv(h_, 5) != 0)
        return out;
    int count = 0;
    WRELNumMessages(h_, &count);
    for (int i = 0; i < count; ++i) {
        int t = 0;
        const void* p = nullptr;
        int length = 0;
        uint32_t value = 0;
        if (WRELMessage(h_, i, &t, &p, &length, &value) != 0)
            break;
        const auto* bytes = static_cast<const std::uint8_t*>(p);
        out.push_back({t, std::vector<std::uint8_t>(bytes, bytes + length)});
    }
    return out;
}

// Wraps body in a request under the session's user, encodes it and exchanges it under the
// request's own message type. When encoding fails nothing is sent and the list is empty.
std::vector<Message> Session::Query(AsnType& body)
{
    Vog::BorrowedQueryReq request(user_.c_str(), body);
    unsigned length = 0;
    const char* octets = request.Encode(length);
    if (octets == nullptr)
        return {};
    return Exchange(request.MessageType(), std::vector<std::uint8_t>(octets, octets + length));
}

std::vector<Message> Session::Transact(AsnType& record)
{
    Vog::BorrowedTransReq request(user_.c_str(), record);
    unsigned length = 0;
    const char* octets = request.Encode(length);
    if (octets == nullptr)
        return {};
    return Exchange(request.MessageType(), std::vector<std::uint8_t>(octets, octets + length));
}

TableState::TableState(const std::string& userId, std::int32_t choiceId) : choiceId_(choiceId)
{
    request_.userId = userId.c_str();
    request_.upQueryMsg = new Vog::VogQueryReqChoice;
    const char* name = Vog::VogQueryReqChoice::_desc.choicebyvalue(choiceId);
    AsnType* body = name != nullptr ? request_.upQueryMsg->_getref(name, true) : nullptr;
    if (body != nullptr)
        testhost::proto::FillMandatory(*body);
    const char* repName = Vog::VogQueryRep::_desc.choicebyvalue(choiceId);
    // The probe is only there to reach the row type's member descriptions; no data is read from
    // it.
    Vog::VogQueryRep probe;
    const AsnType* row = repName != nullptr ? probe._getref(repName, true) : nullptr;
    const AsnSe_MemberDesc* m = row != nullptr ? testhost::proto::Members(row->_getdesc()) : nullptr;
    // The key is the row's second member, or the third when the second is the command. Members a,
    // command, b give b; members a, b, c give b. If the descriptions are not found, key_ stays
    // empty.
    if (m != nullptr && m[0].name != nullptr && m[1].name != nullptr)
        key_ = std::string(m[1].name) == "command" ? m[2].name : m[1].name;
}

// Needs a choiceId that the constructor found, since the request body is dereferenced here.
void TableState::SetFilter(const std::string& path, const std::string& value)
{
    testhost::proto::SetValue(*request_.upQueryMsg->value, path, value);
}

std::vector<std::uint8_t> TableState::Request()
{
    unsigned length = 0;
    const char* octets = Vog::AsnBuffer::Encode(request_, length);
    if (octets == nullptr)
        return {};
    ++requests_;
    // The row count starts anew with each request, so RowsInLastReply speaks of one page. A
    // request that fails to encode changes no counter.
    lastRows_ = 0;
    return std::vector<std::uint8_t>(octets, octets + length);
}

bool TableState::Receive(int type, const std::vector<std::uint8_t>& data)
{
    if (type == 0) {
        ++ends_;
        if (lastRows_ > 0)
            ++pagesWithRows_;
        return true;
    }
    if (type != choiceId_)
        return false;
    auto rep = std::make_unique<Vog::VogQueryRep>();
    if (Vog::AsnBuffer::Decode(reinterpret_cast<const char*>(data.data()), static_cast<unsigned>(data.size()), *rep) !=
            1 ||
        rep->choiceId != choiceId_ || rep->value == nullptr)
        return false;
    // Counts resets and deletions as well as stored rows, so a page holding only those does not
    // end Table::Load.
    ++lastRows_;
    AsnType& row = *rep->value;
    // The next request goes on after this row.
    if (AsnType* ctx = row._getref("seqContext", false)) {
        // The position moves before the command is looked at, so resets and deletions advance it
        // too; otherwise the next request would start before them.
        const auto seq = testhost::proto::Int(*ctx, "seqNum");
        if (seq)
            testhost::proto::SetInt(*request_.upQueryMsg->value, "seqContext.seqNum", *seq);
    }
    // Command 1 empties the table and is not stored itself, and 2 deletes the row with the same
    // key. Anything else, or no command, merges into the row with that key or appends a new one.
    const std::optional<std::int32_t> command = testhost::proto::Int(row, "command");
    if (command && *command == 1) {
        rows_.clear();
        ++resets_;
        return true;
    }
    const std::string key = KeyOf(row, key_);
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const auto& r) { return r.first == key; });
    if (command && *command == 2) {
        if (it != rows_.end())
            rows_.erase(it);
    } else if (it != rows_.end()) {
        *it->second |= *rep;
    } else {
        rows_.emplace_back(key, std::move(rep));
    }
    return true;
}

// A value matches as text or as a decimal number, so "7" finds an integer 7 but "07" does not. All
// pairs must match; an empty list finds the first row.
const AsnType* TableState::Row(const std::vector<std::pair<std::string, std::string>>& key) const
{
    for (const auto& [k, rep] : rows_) {
        bool all = true;
        for (const auto& [path, value] : key) {
            const auto text = testhost::proto::Text(*rep->value, path);
            const auto number = testhost::proto::Int(*rep->value, path);
            all = all && ((text && *text == value) || (number && std::to_string(*number) == value));
        }
        if (all)
            return rep->value;
    }
    return nullptr;
}

// The rows come in order of first arrival. The table still owns them, so a later Receive can
// delete what these pointers refer to.
std::vector<const AsnType*> TableState::Rows() const
{
    std::vector<const AsnType*> out;
    for (const auto& [k, rep] : rows_)
        out.push_back(rep->value);
    return out;
}

Table::Table(Session& session, std::int32_t choiceId) : TableState(session.User(), choiceId), session_(session) {}

bool Table::Load()
{
    // The cap ends the loop with false if the host keeps sending rows.
    for (int guard = 0; guard < 100000; ++guard) {
        if (!Poll())
            return false;
        if (RowsInLastReply() == 0)
            return true;
    }
    return false;
}

bool Table::Poll()
{
    const std::vector<std::uint8_t> request = Request();
    if (request.empty())
        return false;
    const auto replies = session_.Exchange(ChoiceId(), request);
    // The end message is checked before any row is applied, so a reply without it leaves the rows
    // untouched. A row that fails in Receive, however, leaves those before it applied.
    if (replies.empty() || replies.back().type != 0)
        return false;
    for (const Message& m : replies)
        if (!Receive(m.type, m.data))
            return false;
    return true;
}

// The host is given a pointer to the fixture's protocol, which is declared before host and so
// outlives it.
void ProtocolHostTest::SetUp() { host = vogtesting::StartHost(&protocol); }

void ProtocolHostTest::TearDown() { host->Stop(); }

// Hands back a Session even when the log-on was refused; the test has to ask Ok().
std::unique_ptr<Session> ProtocolHostTest::Connect(const std::string& user, const std::string& digest)
{
    return std::make_unique<Session>(host->TcpPort(), user, digest);
}

} // namespace wrelsession
