// One query reply type served as a table: its rows under their keys, and a
// change log that numbers every change, so that a request carrying the
// sequence context of the last row a client received is answered with
// exactly what changed after it, page by page. Built from the reply type's
// descriptor alone, so every reply type of the protocol is served alike.
//
// Not locked: HostProtocol serialises every use.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <vogmsg/VOG.h>
#include <testhost/testhost_export.h>

namespace testhost {

// How a reply type's rows are told apart, read from its leading members.
enum class ReplyShape {
    Keyed, // sequence context, then the key
    Command, // sequence context, the command, then the key: rows can be deleted
    Numbered, // a sequence number: a stream of records without a key
    Single, // neither: the one answer to one request
};

struct ReplyPage {
    std::vector<std::vector<std::uint8_t>> rows; // encoded VogQueryRep values
    bool more = false; // rows were left for the next page
};

class TESTHOST_API ProtocolTable {
public:
    // A table of the VogQueryRep alternative with that choice id; throws
    // std::invalid_argument when there is none (or it is null).
    explicit ProtocolTable(std::int32_t choiceId);
    ~ProtocolTable();
    ProtocolTable(const ProtocolTable&) = delete;
    ProtocolTable& operator=(const ProtocolTable&) = delete;

    std::int32_t ChoiceId() const { return choiceId_; }
    const char* Name() const; // the reply type's name, as "VogFirmRep"
    ReplyShape Shape() const { return shape_; }
    const AsnTypeDesc* RowDesc() const { return rowDesc_; }
    // The key member's name; empty for numbered and single replies.
    const std::string& KeyMember() const { return key_; }
    // A new, empty row of the reply type.
    std::unique_ptr<AsnType> NewRow() const;

    // Keyed: a row with a new key is inserted, one with a stored key merged
    // into the stored row (what it lacks keeps its stored value). A row that
    // carries the command deleteRow or deleteTable is a Remove or a Reset.
    // Numbered: appended under the next number. Single: replaces the record
    // with the same first member, else is added. Throws std::invalid_argument
    // for a row of another type, a keyed row without its key, or a row that
    // does not encode.
    //
    // scope, when given, is a request record of the table's query naming the
    // parameters the row belongs to where the row itself does not carry them
    // (the order book's rows do not name their security board): only requests
    // with those parameters see the row, and the key is the key within it.
    void Put(const AsnType& row, const AsnType* scope = nullptr);
    // Removes the row with row's key (clients holding it are told); only for
    // tables whose rows carry the command. False when no row has that key.
    bool Remove(const AsnType& keyRow, const AsnType* scope = nullptr);
    // Removes every row; clients that hold rows are told to drop them all.
    // Only for tables whose rows carry the command.
    void Reset();
    // Forgets every row and the change log without telling anyone: for
    // setting a table up before clients come.
    void Clear();

    std::size_t Size() const;
    std::int32_t LastChange() const { return lastSeq_; }
    // Copies of the stored rows, keyed ones in key order.
    std::vector<std::unique_ptr<AsnType>> Rows() const;
    // A copy of the stored row with keyRow's key, or null.
    std::unique_ptr<AsnType> Find(const AsnType& keyRow, const AsnType* scope = nullptr) const;

    // What the request's position has not seen yet and its filters let
    // through: for keyed tables the rows and removals after its sequence
    // context (a request without one gets every row), for numbered ones the
    // records after its number, for single ones the first record that
    // matches. At most maxRows rows whose encodings add up to at most
    // maxBytes (each counted with perRowOverhead), but always at least one
    // when any is due. answerAs sets the alternative the rows travel as (an
    // alias alternative that shares this table); 0 means this table's own.
    ReplyPage Answer(const AsnType& requestBody, std::size_t maxRows, std::size_t maxBytes,
                     std::size_t perRowOverhead = 0, std::int32_t answerAs = 0) const;
    // The same page handed to take row by row, in order, without a copy of
    // its own: the bytes are valid only during the call. True when rows
    // were left for the next page.
    using RowSink = std::function<void(std::span<const std::uint8_t> row)>;
    bool AnswerEach(const AsnType& requestBody, std::size_t maxRows, std::size_t maxBytes, std::size_t perRowOverhead,
                    std::int32_t answerAs, const RowSink& take) const;

private:
    struct Entry;
    struct Filter {
        std::string requestMember;
        std::string rowPath; // empty: the rows carry no such member, it filters nothing
    };

    // A filter that the request sets, with the value it asks for: read from
    // the request once per answer, encoded when first compared.
    struct Wanted {
        const Filter* filter;
        const AsnType* value;
        mutable std::optional<std::string> octets;
    };

    std::string KeyOf(const AsnType& row, const AsnType* scope) const;
    std::unique_ptr<Vog::VogQueryRep> Normalise(const AsnType& row) const;
    void Stamp(Entry& e, std::int32_t seq);
    void Log(Entry& e);
    std::vector<Wanted> WantedBy(const AsnType& requestBody) const;
    bool Matches(const std::vector<Wanted>& wanted, const Entry& e) const;
    std::vector<std::uint8_t> EncodeAs(const Entry& e, std::int32_t answerAs) const;

    std::int32_t choiceId_;
    const AsnTypeDesc* rowDesc_;
    ReplyShape shape_;
    std::string key_;
    const std::vector<Filter>& FiltersFor(const AsnTypeDesc* requestDesc) const;

    const AsnTypeDesc* requestDesc_;
    // Per request type (an alias alternative's request differs from the
    // table's own): its members after the position, mapped to row members.
    mutable std::map<const AsnTypeDesc*, std::vector<Filter>> filters_;
    std::int32_t lastSeq_ = 0;
    std::int32_t resetSeq_ = 0;
    std::vector<std::uint8_t> resetRow_;
    std::map<std::string, std::unique_ptr<Entry>> rows_; // keyed: by the key's encoding
    std::map<std::int32_t, Entry*> log_; // keyed: the latest change of each key
    std::vector<std::unique_ptr<Entry>> records_; // numbered and single
};

} // namespace testhost
