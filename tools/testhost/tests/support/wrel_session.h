// The protocol tests' client: the real transport client (wrel) logged on to
// a host on loopback, with the requests and reply loops a table load and a
// refresh make: page by page until a page without rows, then polls that
// carry the sequence context of the last row received.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <testhost/protocol_host.h>
#include <vogtesting/temp_roots.h>
#include <vogmsg/VOG.h>
#include <wrel/wrel.h>

namespace wrelsession {

struct Message {
    int type = 0;
    std::vector<std::uint8_t> data;
};

class Session {
public:
    // Logs on as user with the password digest; Ok() tells whether it worked.
    Session(std::uint16_t port, const std::string& user, const std::string& digest);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Ok() const { return connectResult_ == 0; }
    int ConnectResult() const { return connectResult_; }
    int LogonReplyType() const;
    std::string LogonReplyText() const;
    const std::string& User() const { return user_; }

    // Sends one message and gives every message of its reply packet.
    std::vector<Message> Exchange(int type, const std::vector<std::uint8_t>& data);
    // A query whose alternative is body (the session's user in userId).
    std::vector<Message> Query(AsnType& body);
    // A transaction whose alternative is record.
    std::vector<Message> Transact(AsnType& record);

private:
    vogtesting::TempRoots roots_;
    WRELHandle h_ = nullptr;
    std::string user_;
    int connectResult_ = -1;
};

// A table as a client keeps it: its request with the position reached, and
// the rows by key, merged and deleted as the replies say. It does not send:
// whoever carries the messages hands it each reply message.
class TableState {
public:
    TableState(const std::string& userId, std::int32_t choiceId);
    // Sets a request member (a filter) from text before loading.
    void SetFilter(const std::string& path, const std::string& value);
    // The request from the position reached.
    std::vector<std::uint8_t> Request();
    // One reply message; false when it is not a row of this table that
    // decodes (the end of a reply, type 0, is taken and counted).
    bool Receive(int type, const std::vector<std::uint8_t>& data);

    std::int32_t ChoiceId() const { return choiceId_; }
    std::size_t RowCount() const { return rows_.size(); }
    std::size_t Requests() const { return requests_; }
    std::size_t Ends() const { return ends_; }
    std::size_t RowsInLastReply() const { return lastRows_; }
    std::size_t PagesWithRows() const { return pagesWithRows_; }
    std::size_t Resets() const { return resets_; }
    // The row whose members read as given (path=value pairs), or null.
    const AsnType* Row(const std::vector<std::pair<std::string, std::string>>& key) const;
    std::vector<const AsnType*> Rows() const;

private:
    std::int32_t choiceId_;
    std::string key_;
    Vog::VogQueryReq request_;
    std::vector<std::pair<std::string, std::unique_ptr<Vog::VogQueryRep>>> rows_;
    std::size_t requests_ = 0;
    std::size_t ends_ = 0;
    std::size_t lastRows_ = 0;
    std::size_t pagesWithRows_ = 0;
    std::size_t resets_ = 0;
};

// A table loaded and polled over a Session.
class Table : public TableState {
public:
    Table(Session& session, std::int32_t choiceId);
    // Requests run until a page brings no row; false when one of them does
    // not end with the end-of-reply message or a row does not decode.
    bool Load();
    // One request from the position reached.
    bool Poll();

private:
    Session& session_;
};

// A host speaking the protocol on loopback, quiet, for each test.
class ProtocolHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<Session> Connect(const std::string& user = "trader", const std::string& digest = "digest");

    testhost::HostProtocol protocol;
    std::unique_ptr<testhost::Host> host;
};

} // namespace wrelsession
