#include <testhost/protocol_table.h>

#include <testhost/protocol_values.h>
#include <vogmsg/COMMONTYPES.h>
#include <vogmsg/asnbuffer.h>

#include <stdexcept>
#include <string_view>

namespace testhost {

struct ProtocolTable::Entry {
    std::unique_ptr<Vog::VogQueryRep> rep; // holds the row
    std::unique_ptr<AsnType> scope; // the parameters it belongs to, or null
    std::vector<std::uint8_t> octets; // the row as it travels
    std::int32_t seq = 0;
    bool removed = false;
};

namespace {

const AsnChoiceMemberDesc* Alternative(const AsnChoiceTypeDesc& choice, std::int32_t choiceId)
{
    for (const AsnChoiceMemberDesc* m = choice.members; m->name != nullptr; ++m)
        if (m->choiceId == choiceId)
            return m;
    return nullptr;
}

bool Named(const AsnSe_MemberDesc* m, std::string_view name)
{
    return m != nullptr && m->name != nullptr && name == m->name;
}

// The first member named so in the row type, depth first in member order,
// as a dotted path; the sequence context is no filter's.
std::string FindPath(const AsnTypeDesc* desc, std::string_view name, int depth)
{
    const AsnSe_MemberDesc* members = proto::Members(desc);
    if (members == nullptr || depth > 8)
        return {};
    for (const AsnSe_MemberDesc* m = members; m->name != nullptr; ++m) {
        if (Named(m, "seqContext"))
            continue;
        if (name == m->name)
            return m->name;
    }
    for (const AsnSe_MemberDesc* m = members; m->name != nullptr; ++m) {
        if (Named(m, "seqContext"))
            continue;
        const std::string inner = FindPath(m->desc, name, depth + 1);
        if (!inner.empty())
            return std::string(m->name) + "." + inner;
    }
    return {};
}

std::string Octets(const AsnType& v)
{
    const std::vector<std::uint8_t> e = proto::Encode(const_cast<AsnType&>(v));
    return std::string(e.begin(), e.end());
}

// Whether v encodes to exactly these octets, compared where the encoder left
// them rather than in a copy of its own.
bool EncodesAs(const AsnType& v, std::string_view octets)
{
    unsigned length = 0;
    const char* encoded = Vog::AsnBuffer::Encode(const_cast<AsnType&>(v), length);
    if (encoded == nullptr)
        return Octets(v) == octets; // throws, as every encoding that fails does
    return std::string_view(encoded, length) == octets;
}

Vog::AsnSequenceContext& ContextOf(AsnType& row)
{
    auto* ctx = dynamic_cast<Vog::AsnSequenceContext*>(row._getref("seqContext", true));
    if (ctx == nullptr)
        throw std::invalid_argument("the row has no sequence context");
    return *ctx;
}

std::int32_t PositionOf(const AsnType& requestBody, const char* member)
{
    const AsnType* m = proto::Member(requestBody, member);
    if (m == nullptr)
        return 0;
    std::optional<std::int32_t> seq = dynamic_cast<const Vog::AsnSequenceContext*>(m) != nullptr
        ? proto::Int(*m, "seqNum")
        : proto::Int(requestBody, member);
    return seq && *seq > 0 ? *seq : 0;
}

} // namespace

ProtocolTable::ProtocolTable(std::int32_t choiceId) : choiceId_(choiceId)
{
    const AsnChoiceMemberDesc* alt = Alternative(Vog::VogQueryRep::_desc, choiceId);
    const AsnChoiceMemberDesc* req = Alternative(Vog::VogQueryReqChoice::_desc, choiceId);
    if (choiceId == 0 || alt == nullptr || req == nullptr)
        throw std::invalid_argument("no query reply alternative " + std::to_string(choiceId));
    rowDesc_ = alt->desc;
    const AsnSe_MemberDesc* m = proto::Members(rowDesc_);
    if (m == nullptr)
        throw std::invalid_argument(std::string(alt->name) + " is no record");
    if (Named(&m[0], "seqContext")) {
        shape_ = Named(&m[1], "command") ? ReplyShape::Command : ReplyShape::Keyed;
        const AsnSe_MemberDesc& key = shape_ == ReplyShape::Command ? m[2] : m[1];
        if (key.name == nullptr)
            throw std::invalid_argument(std::string(alt->name) + " has no key");
        key_ = key.name;
    } else {
        shape_ = Named(&m[0], "seqNum") ? ReplyShape::Numbered : ReplyShape::Single;
    }
    requestDesc_ = req->desc;
}

const std::vector<ProtocolTable::Filter>& ProtocolTable::FiltersFor(const AsnTypeDesc* requestDesc) const
{
    const auto it = filters_.find(requestDesc);
    if (it != filters_.end())
        return it->second;
    std::vector<Filter>& filters = filters_[requestDesc];
    for (const AsnSe_MemberDesc* r = proto::Members(requestDesc); r != nullptr && r->name != nullptr; ++r) {
        if (Named(r, "seqContext") || Named(r, "seqNum"))
            continue;
        filters.push_back({r->name, FindPath(rowDesc_, r->name, 0)});
    }
    return filters;
}

ProtocolTable::~ProtocolTable() = default;

const char* ProtocolTable::Name() const { return rowDesc_->getname(); }

std::unique_ptr<AsnType> ProtocolTable::NewRow() const { return std::unique_ptr<AsnType>(rowDesc_->create()); }

std::string ProtocolTable::KeyOf(const AsnType& row, const AsnType* scope) const
{
    const AsnType* key = proto::Member(row, key_);
    if (key == nullptr)
        throw std::invalid_argument(std::string(Name()) + ": a row without its key " + key_);
    std::string k;
    // Only the parameters the rows do not carry tell scopes apart.
    for (const Filter& f : FiltersFor(requestDesc_)) {
        const AsnType* m = scope != nullptr && f.rowPath.empty() ? proto::Member(*scope, f.requestMember) : nullptr;
        k += m != nullptr ? Octets(*m) : std::string(1, '\0');
    }
    return k + Octets(*key);
}

std::unique_ptr<Vog::VogQueryRep> ProtocolTable::Normalise(const AsnType& row) const
{
    if (proto::BaseDesc(row._getdesc()) != proto::BaseDesc(rowDesc_))
        throw std::invalid_argument(std::string(Name()) + ": a row of type " + row._getdesc()->getname());
    std::unique_ptr<AsnType> copy(row.Clone());
    proto::FillMandatory(*copy);
    auto rep = std::make_unique<Vog::VogQueryRep>();
    rep->choiceId = choiceId_;
    rep->value = proto::Convert(*copy, rowDesc_).release();
    return rep;
}

void ProtocolTable::Stamp(Entry& e, std::int32_t seq)
{
    e.seq = seq;
    AsnType& row = *e.rep->value;
    if (shape_ == ReplyShape::Numbered)
        proto::SetInt(row, "seqNum", seq);
    else if (shape_ != ReplyShape::Single) {
        Vog::AsnSequenceContext& ctx = ContextOf(row);
        proto::SetInt(ctx, "seqNum", seq);
    }
    e.octets = proto::Encode(*e.rep);
}

void ProtocolTable::Log(Entry& e)
{
    if (e.seq != 0)
        log_.erase(e.seq);
    Stamp(e, ++lastSeq_);
    log_[e.seq] = &e;
}

void ProtocolTable::Put(const AsnType& row, const AsnType* scope)
{
    std::unique_ptr<Vog::VogQueryRep> rep = Normalise(row);
    AsnType& value = *rep->value;
    if (shape_ == ReplyShape::Numbered) {
        auto e = std::make_unique<Entry>();
        e->rep = std::move(rep);
        Stamp(*e, ++lastSeq_);
        records_.push_back(std::move(e));
        return;
    }
    if (shape_ == ReplyShape::Single) {
        const AsnSe_MemberDesc* first = proto::Members(rowDesc_);
        const AsnType* mine = first->name != nullptr ? proto::Member(value, first->name) : nullptr;
        for (auto& e : records_) {
            const AsnType* theirs = mine != nullptr ? proto::Member(*e->rep->value, first->name) : nullptr;
            if (mine == nullptr || (theirs != nullptr && Octets(*mine) == Octets(*theirs))) {
                e->rep = std::move(rep);
                Stamp(*e, ++lastSeq_);
                return;
            }
        }
        auto e = std::make_unique<Entry>();
        e->rep = std::move(rep);
        Stamp(*e, ++lastSeq_);
        records_.push_back(std::move(e));
        return;
    }
    if (shape_ == ReplyShape::Command) {
        if (const std::optional<std::int32_t> command = proto::Int(value, "command")) {
            if (*command == 1) {
                Reset();
                return;
            }
            if (*command == 2) {
                Remove(value, scope);
                return;
            }
        }
    }
    const std::string key = KeyOf(value, scope);
    auto it = rows_.find(key);
    if (it == rows_.end() || it->second->removed) {
        auto e = std::make_unique<Entry>();
        e->rep = std::move(rep);
        if (scope != nullptr)
            e->scope.reset(scope->Clone());
        if (it != rows_.end()) {
            log_.erase(it->second->seq);
            rows_.erase(it);
        }
        Entry& stored = *rows_.emplace(key, std::move(e)).first->second;
        Log(stored);
        return;
    }
    Entry& stored = *it->second;
    *stored.rep |= *rep;
    Log(stored);
}

bool ProtocolTable::Remove(const AsnType& keyRow, const AsnType* scope)
{
    if (shape_ != ReplyShape::Command)
        throw std::invalid_argument(std::string(Name()) + ": its rows carry no command, so no row can be removed");
    const auto it = rows_.find(KeyOf(keyRow, scope));
    if (it == rows_.end() || it->second->removed)
        return false;
    Entry& e = *it->second;
    e.removed = true;
    proto::SetInt(*e.rep->value, "command", 2);
    Log(e);
    return true;
}

void ProtocolTable::Reset()
{
    if (shape_ != ReplyShape::Command)
        throw std::invalid_argument(std::string(Name()) + ": its rows carry no command, so the table cannot be reset");
    rows_.clear();
    log_.clear();
    resetSeq_ = ++lastSeq_;
    std::unique_ptr<AsnType> row = NewRow();
    proto::FillMandatory(*row);
    proto::SetInt(*row, "command", 1);
    proto::SetInt(ContextOf(*row), "seqNum", resetSeq_);
    Vog::VogQueryRep rep;
    rep.choiceId = choiceId_;
    rep.value = row.release();
    resetRow_ = proto::Encode(rep);
}

void ProtocolTable::Clear()
{
    rows_.clear();
    log_.clear();
    records_.clear();
    resetSeq_ = 0;
    resetRow_.clear();
}

std::size_t ProtocolTable::Size() const
{
    if (shape_ == ReplyShape::Numbered || shape_ == ReplyShape::Single)
        return records_.size();
    std::size_t n = 0;
    for (const auto& [key, e] : rows_)
        n += e->removed ? 0 : 1;
    return n;
}

std::vector<std::unique_ptr<AsnType>> ProtocolTable::Rows() const
{
    std::vector<std::unique_ptr<AsnType>> out;
    if (shape_ == ReplyShape::Numbered || shape_ == ReplyShape::Single) {
        for (const auto& e : records_)
            out.emplace_back(e->rep->value->Clone());
        return out;
    }
    for (const auto& [key, e] : rows_)
        if (!e->removed)
            out.emplace_back(e->rep->value->Clone());
    return out;
}

std::unique_ptr<AsnType> ProtocolTable::Find(const AsnType& keyRow, const AsnType* scope) const
{
    if (key_.empty())
        return nullptr;
    const auto it = rows_.find(KeyOf(keyRow, scope));
    if (it == rows_.end() || it->second->removed)
        return nullptr;
    return std::unique_ptr<AsnType>(it->second->rep->value->Clone());
}

std::vector<ProtocolTable::Wanted> ProtocolTable::WantedBy(const AsnType& requestBody) const
{
    std::vector<Wanted> wanted;
    for (const Filter& f : FiltersFor(requestBody._getdesc()))
        if (const AsnType* value = proto::Member(requestBody, f.requestMember))
            wanted.push_back({&f, value, std::nullopt});
    return wanted;
}

bool ProtocolTable::Matches(const std::vector<Wanted>& wanted, const Entry& e) const
{
    for (const Wanted& w : wanted) {
        const AsnType* has = nullptr;
        if (!w.filter->rowPath.empty())
            has = proto::Member(*e.rep->value, w.filter->rowPath);
        else if (e.scope != nullptr)
            has = proto::Member(*e.scope, w.filter->requestMember);
        else
            continue;
        if (has == nullptr)
            return false;
        if (!w.octets)
            w.octets = Octets(*w.value);
        if (!EncodesAs(*has, *w.octets))
            return false;
    }
    return true;
}

std::vector<std::uint8_t> ProtocolTable::EncodeAs(const Entry& e, std::int32_t answerAs) const
{
    const AsnChoiceMemberDesc* alt = Alternative(Vog::VogQueryRep::_desc, answerAs);
    if (alt == nullptr)
        throw std::invalid_argument("no query reply alternative " + std::to_string(answerAs));
    Vog::VogQueryRep rep;
    rep.choiceId = answerAs;
    rep.value = proto::Convert(*e.rep->value, alt->desc).release();
    return proto::Encode(rep);
}

ReplyPage ProtocolTable::Answer(const AsnType& requestBody, std::size_t maxRows, std::size_t maxBytes,
                                std::size_t perRowOverhead, std::int32_t answerAs) const
{
    ReplyPage page;
    page.more = AnswerEach(requestBody, maxRows, maxBytes, perRowOverhead, answerAs,
                           [&](std::span<const std::uint8_t> row) { page.rows.emplace_back(row.begin(), row.end()); });
    return page;
}

bool ProtocolTable::AnswerEach(const AsnType& requestBody, std::size_t maxRows, std::size_t maxBytes,
                               std::size_t perRowOverhead, std::int32_t answerAs, const RowSink& take) const
{
    std::size_t rows = 0;
    std::size_t bytes = 0;
    bool more = false;
    // False once the page is full; the row that did not fit is left for the next page.
    const auto add = [&](std::span<const std::uint8_t> octets) {
        const std::size_t cost = octets.size() + perRowOverhead;
        if (rows != 0 && (rows >= maxRows || bytes + cost > maxBytes)) {
            more = true;
            return false;
        }
        bytes += cost;
        ++rows;
        take(octets);
        return true;
    };
    // A row travels as it is stored unless it answers an alias alternative.
    const auto addEntry = [&](const Entry& e) {
        if (answerAs == 0 || answerAs == choiceId_)
            return add(e.octets);
        return add(EncodeAs(e, answerAs));
    };
    const std::vector<Wanted> wanted = WantedBy(requestBody);
    if (shape_ == ReplyShape::Single) {
        for (const auto& e : records_)
            if (Matches(wanted, *e)) {
                addEntry(*e);
                break;
            }
        return more;
    }
    if (shape_ == ReplyShape::Numbered) {
        const std::int32_t from = PositionOf(requestBody, "seqNum");
        for (const auto& e : records_)
            if (e->seq > from && Matches(wanted, *e) && !addEntry(*e))
                break;
        return more;
    }
    const std::int32_t from = PositionOf(requestBody, "seqContext");
    if (from > 0 && resetSeq_ > from && !resetRow_.empty() && !add(resetRow_))
        return more;
    for (auto it = log_.upper_bound(from); it != log_.end(); ++it) {
        const Entry& e = *it->second;
        // A client that starts afresh holds nothing to remove.
        if (e.removed && from == 0)
            continue;
        if (!Matches(wanted, e))
            continue;
        if (!addEntry(e))
            break;
    }
    return more;
}

} // namespace testhost
