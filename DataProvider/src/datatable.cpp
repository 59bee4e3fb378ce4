#include "datatable.h"

#include "tablemgr.h"

#include <vogmsg/COMMONTYPES.h>
#include <vogmsg/asnbuffer.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace vogprovider {
namespace {

size_t GrowthStep(const char* name)
{
    if (std::strcmp(name, "VogOrderRep") == 0)
        return 50000;
    if (std::strcmp(name, "VogTradeLastNRep") == 0)
        return 5000;
    if (std::strcmp(name, "VogTradeRep") == 0)
        return 1000;
    return 1;
}

// Room for one more row: at least the table's step, and never less than
// half again, so that a table of single steps does not copy itself at
// every row.
template <class V> void MakeRoom(V& v, size_t step)
{
    if (v.size() == v.capacity())
        v.reserve(v.size() + std::max(step, v.size() / 2 + 1));
}

const char* FirstMemberName(const AsnType& record)
{
    const auto* desc = static_cast<const AsnSe_TypeDesc*>(record._getdesc());
    return desc && desc->type == AsnTypeDesc::SEQUENCE && desc->members ? desc->members->name : nullptr;
}

} // namespace

CDataTable::CDataTable(CDataTableMeta& meta, bool permanent, std::unique_ptr<ParamValues> params)
    : CTableBase(meta), dataMeta_(meta),
      marked_(meta.GetKeyCount() > 0 && meta.GetColumn(0).type && meta.GetColumn(0).type->SortsByText()),
      order_(true, marked_), growth_(GrowthStep(meta.GetName())), permanent_(permanent), static_(meta.IsStatic()),
      params_(std::move(params))
{
    key_.reserve(meta.GetKeyCount());
    // Room for the shared bytes once, so that placing a row never allocates
    // for them.
    shared_.reserve(kShared);
    BuildRequest();
}

CDataTable::~CDataTable()
{
    CTableMgr& mgr = dataMeta_.GetTableMgr();
    target_.Reset();
    if (permanent_ && changed_ && mgr.CacheEnabled() && mgr.IsConnected())
        WriteCache();
    if (mgr.LoadingTable() == this)
        mgr.EndLoad(this);
}

bool CDataTable::BuildRequest()
{
    requestBody_ = nullptr;
    requestContext_ = nullptr;
    request_ = Vog::VogQueryReq();
    request_.userId = dataMeta_.GetTableMgr().UserId().c_str();
    const char* name = Vog::VogQueryReqChoice::_desc.choicebyvalue(dataMeta_.ChoiceId());
    AsnType* choice = name ? request_._getref("upQueryMsg", true) : nullptr;
    AsnType* body = choice ? choice->_getref(name, true) : nullptr;
    if (!body || !body->_getref("seqContext", true))
        return false;
    if (params_)
        dataMeta_.FillRequest(*body, *params_);
    requestBody_ = body;
    return true;
}

HRESULT CDataTable::Load()
{
    CTableMgr& mgr = dataMeta_.GetTableMgr();
    if (!requestBody_)
        return E_FAIL;
    if (permanent_ && mgr.CacheEnabled())
        ReadCache();
    IWrel* wrel = mgr.GetWrel();
    if (!wrel)
        return E_UNEXPECTED;
    HRESULT hr = target_.Create(
        wrel, [this](LONG type, const char* bytes, size_t length) { OnReceive(type, bytes, length); },
        [this] { OnPoll(); });
    if (FAILED(hr))
        return hr;
    abort_ = S_OK;
    hr = mgr.BeginLoad(this);
    if (FAILED(hr))
        return hr;
    order_.DeferPlaces();
    while (!complete_ && abort_ == S_OK) {
        received_ = 0;
        ended_ = false;
        hr = mgr.SendQuery(request_, target_.target, true);
        if (FAILED(hr))
            abort_ = hr;
        else if (!ended_ && received_ == 0 && abort_ == S_OK)
            // The send came back without any part of the reply: asking again
            // would only wait again.
            abort_ = E_FAIL;
    }
    // A loaded table is kept for long and mostly changes rows rather than
    // gaining them: the room its rows' arrays made for more rows goes back.
    if (complete_) {
        slots_.shrink_to_fit();
        keys_.shrink_to_fit();
        order_.Compact();
    }
    order_.Settle();
    mgr.EndLoad(this);
    return abort_;
}

void CDataTable::OnReceive(LONG type, const char* bytes, size_t length)
{
    CTableMgr& mgr = dataMeta_.GetTableMgr();
    if (type == 0) {
        if (!complete_ && received_ == 0)
            complete_ = true;
        ended_ = true;
        return;
    }
    if (type != dataMeta_.ChoiceId()) {
        mgr.OnUnexpectedReply(type, bytes, length);
        return;
    }
    ++received_;
    const CTableHold hold(*this);
    HRESULT hr = S_OK;
    try {
        if (!requestContext_ && requestBody_)
            requestContext_ = requestBody_->_getref("seqContext", true);
        // The context is the first member of a record of its own type; the
        // decode that makes the row's block sets the request's from it.
        auto* context = dataMeta_.GetDesc()->type == AsnTypeDesc::SEQUENCE
            ? static_cast<Vog::AsnSequenceContext*>(requestContext_)
            : nullptr;
        // The reply's record goes straight into a stored row's block. What
        // does not (as the octets are not the record's, or memory ran out on
        // the way) the reply's own decode refuses or takes.
        CRowLeaves* block = nullptr;
        try {
            block = Plan().Decode(bytes, length, &Vog::VogQueryRep::BDecSink, type, context);
        } catch (const std::bad_alloc&) {
        }
        CStoredRow stored(Plan(), block);
        if (stored) {
            hr = Apply(Reply{nullptr, std::move(stored)});
        } else {
            hr = ApplyDecoded(type, bytes, length);
        }
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr))
        mgr.OnBadReply(*this, hr);
}

HRESULT CDataTable::ApplyDecoded(LONG type, const char* bytes, size_t length)
{
    CTableMgr& mgr = dataMeta_.GetTableMgr();
    HRESULT hr = S_OK;
    {
        auto row = std::make_unique<Vog::VogQueryRep>();
        if (!Vog::AsnBuffer::Decode(bytes, static_cast<unsigned>(length), *row) || row->choiceId != type ||
            !row->value) {
            mgr.OnBadReply(*this, E_FAIL);
            return S_OK;
        }
        const char* first = FirstMemberName(*row->value);
        AsnType* from = first ? row->value->_getref(first, false) : nullptr;
        if (!requestContext_ && requestBody_)
            requestContext_ = requestBody_->_getref("seqContext", true);
        if (from && requestContext_)
            static_cast<Vog::AsnSequenceContext&>(*requestContext_) =
                static_cast<const Vog::AsnSequenceContext&>(*from);
        hr = Apply(std::move(row));
    }
    return hr;
}

void CDataTable::OnPoll()
{
    CTableMgr& mgr = dataMeta_.GetTableMgr();
    if ((mgr.LoadingTable() && mgr.LoadingTable() != this) || (complete_ && static_) || !target_.target)
        return;
    received_ = 0;
    mgr.SendQuery(request_, target_.target, false);
}

HRESULT CDataTable::Apply(std::unique_ptr<Vog::VogQueryRep> row) { return Apply(Reply{std::move(row), {}}); }

HRESULT CDataTable::Apply(Reply&& row)
{
    const CTableHold hold(*this);
    if (applying_) {
        // A row that comes while the listeners are told of another change (a
        // listener that waits on the host lets replies in) would change the
        // table between the two phases of that change: it waits for the
        // change to be done.
        try {
            deferred_.push_back(std::move(row));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    applying_ = true;
    HRESULT hr = ApplyRow(std::move(row));
    while (!deferred_.empty()) {
        Reply next = std::move(deferred_.front());
        deferred_.pop_front();
        const HRESULT deferred = ApplyRow(std::move(next));
        if (FAILED(deferred))
            dataMeta_.GetTableMgr().OnBadReply(*this, deferred);
    }
    applying_ = false;
    return hr;
}

HRESULT CDataTable::ApplyRow(Reply&& row)
{
    try {
        AsnType* record = row.record ? row.record->value : nullptr;
        if (!record && !row.stored)
            return S_OK;
        const AsnType* command = nullptr;
        if (!dataMeta_.CommandMember().empty()) {
            if (record) {
                command = record->_getref(dataMeta_.CommandMember().c_str(), false);
            } else {
                if (commandMember_ < 0)
                    commandMember_ = Plan().MemberOf(dataMeta_.CommandMember().c_str());
                if (commandMember_ >= 0)
                    command = Plan().MemberValue(*row.stored.Leaves(), static_cast<size_t>(commandMember_));
            }
        }
        bool remove = false;
        if (command) {
            const int32_t value = static_cast<const AsnInt&>(*command);
            if (value == Vog::AsnRepCommand::deleteTable) {
                Reset();
                return S_OK;
            }
            remove = value == Vog::AsnRepCommand::deleteRow;
        }
        CStoredRow stored = record ? TakeRow(*record) : std::move(row.stored);
        row.record.reset();
        if (!ReadKey(stored.Values()))
            return S_OK;
        size_t hash = 0;
        const bool hashed = HashKey(key_.data(), hash);
        bool found = false;
        ULONG slot = 0;
        Mark mark;
        const size_t position = FindRow(key_.data(), hashed ? &hash : nullptr, found, slot, &mark);
        if (remove) {
            if (found)
                Delete(slot);
        } else if (found) {
            Update(slot, std::move(stored));
        } else {
            Insert(position, std::move(stored), key_.data(), hashed ? &hash : nullptr, mark);
        }
        changed_ = true;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

bool CDataTable::FindHashed(const AsnType* const* key, size_t hash, ULONG& slot) const
{
    slot = hashed_.Find(hash, [&](ULONG s) { return CompareKeys(StoredKey(s), key) == 0; });
    return slot != CKeyHash::kNone;
}

size_t CDataTable::FindRow(const AsnType* const* key, const size_t* hash, bool& found, ULONG& slot, Mark* made) const
{
    found = false;
    const size_t count = order_.size();
    if (count == 0)
        return 0;
    // Once the table is whole a row is mostly a live change of a row it
    // holds: its hash first. A row that is there needs no position: reading
    // it would touch the key order's arrays, far apart in a large table.
    const bool hashFirst = hash && complete_;
    if (hashFirst && FindHashed(key, *hash, slot)) {
        found = true;
        return 0;
    }
    // Rows mostly come in key order while the table loads: the last row first.
    slot = order_.back();
    const int last = CompareKeys(key, StoredKey(slot));
    if (last > 0)
        return count;
    if (last == 0) {
        found = true;
        return count - 1;
    }
    // A search that compares marks costs less than the hash's miss for a
    // row that is not there yet, as most are while the table loads.
    bool ready = false;
    const uint64_t mark = KeyMark(key, ready);
    // The row's mark once the stored texts share their bytes: placing the
    // row carries it as it is.
    if (made && ready && sharing_)
        *made = Mark{mark, true};
    if (hash && !hashFirst && !ready && FindHashed(key, *hash, slot)) {
        found = true;
        return 0;
    }
    const size_t position = ready ? order_.PartitionPoint([&](ULONG s, const CKeyOrder::Carried& c) {
        return c.mark != mark ? c.mark < mark : CompareKeys(StoredKey(s), key) < 0;
    })
                                  : order_.PartitionPoint([&](ULONG s) { return CompareKeys(StoredKey(s), key) < 0; });
    if (position < count) {
        slot = order_.at(position);
        found = CompareKeys(key, StoredKey(slot)) == 0;
    }
    return position;
}

uint64_t CDataTable::KeyMark(const AsnType* const* key, bool& ready) const
{
    ready = marked_;
    const char* text = marked_ ? dataMeta_.GetColumn(0).type->SortText(key[0]) : nullptr;
    return text ? MarkOf(text, ready) : 0;
}

uint64_t CDataTable::MarkOf(const char* text, bool& ready) const
{
    // Read through locals: the text's bytes may alias anything, the
    // shared bytes' own pointer among them.
    const char* shared = shared_.data();
    const char* const end = shared + shared_.size();
    const char* at = text;
    while (shared != end)
        if (*at++ != *shared++) {
            ready = false;
            return 0;
        }
    ready = true;
    uint64_t mark = 0;
    for (int shift = 56; shift >= 0 && *at; shift -= 8)
        mark |= uint64_t{static_cast<unsigned char>(*at++)} << shift;
    return mark;
}

CKeyOrder::Carried CDataTable::Carry(const AsnType* const* key, const Mark& made)
{
    if (made.ready)
        return CKeyOrder::Carried{made.mark};
    const char* text = marked_ ? dataMeta_.GetColumn(0).type->SortText(key[0]) : nullptr;
    if (!text)
        return {};
    if (!sharing_) {
        // Keys mostly differ in their last bytes: all but the bytes of a
        // mark are taken for shared, so that the keys to come, counting up
        // in their last digits, seldom make every mark again.
        const size_t length = strnlen(text, kShared + sizeof(uint64_t));
        shared_.assign(text, length > sizeof(uint64_t) ? length - sizeof(uint64_t) : 0);
        sharing_ = true;
    }
    bool ready = false;
    const uint64_t mark = MarkOf(text, ready);
    if (ready)
        return CKeyOrder::Carried{mark};
    // A text that does not share the bytes every other one does: they
    // shrink to those it shares, and every row's mark is made again.
    size_t shared = 0;
    while (text[shared] == shared_[shared])
        ++shared;
    shared_.resize(shared);
    order_.Recarry([&](ULONG s, CKeyOrder::Carried c) {
        bool placed = false;
        c.mark = KeyMark(StoredKey(s), placed);
        return c;
    });
    return CKeyOrder::Carried{MarkOf(text, ready)};
}

CStoredRow CDataTable::TakeRow(AsnType& record) const { return CStoredRow(Plan(), Plan().Take(record)); }

void CDataTable::Insert(size_t position, CStoredRow row, const AsnType* const* key, const size_t* hash,
                        const Mark& mark)
{
    // Room first, so that nothing can fail once the listeners were told.
    MakeRoom(slots_, growth_);
    const ULONG slot = static_cast<ULONG>(slots_.size());
    MakeRoom(keys_, growth_ * dataMeta_.GetKeyCount());
    order_.PrepareInsert(position, slot);
    if (hash)
        hashed_.Reserve();
    KeepKey(slot, key);
    const CListenerRound round(listeners_);
    for (CTableListener* l : round.listeners)
        l->OnRowChanging(slot + 1, RowChange::Insert, &row.Values());
    slots_.push_back(std::move(row));
    order_.Insert(position, slot, Carry(key, mark));
    if (hash)
        hashed_.Insert(*hash, slot);
    for (CTableListener* l : round.listeners)
        l->OnRowChanged(slot + 1, RowChange::Insert);
}

namespace {

// A live change's merged row. Unless the change is carried out, the reply
// lets go again of the stored values it shares, so that both are as they
// were.
class CMergedRow {
public:
    CMergedRow(const CFlattenPlan& plan, CStoredRow& stored, CStoredRow& reply)
        : plan_(plan), stored_(stored), reply_(reply),
          merged_(RowValues::Of(&plan, plan.Merge(*stored.Leaves(), *reply.Leaves(), met_)))
    {
    }
    ~CMergedRow()
    {
        if (CRowLeaves* merged = const_cast<CRowLeaves*>(merged_.Leaves()))
            plan_.Abort(merged, met_);
    }
    CMergedRow(const CMergedRow&) = delete;
    CMergedRow& operator=(const CMergedRow&) = delete;

    const RowValues& Values() const { return merged_; }
    // The merged row becomes the stored one; the replaced values are freed.
    // True when the row's values moved to a block of their own.
    bool Done()
    {
        CRowLeaves* merged = const_cast<CRowLeaves*>(merged_.Leaves());
        merged_ = RowValues();
        CRowLeaves* stored = stored_.Leaves();
        CRowLeaves* row = plan_.Commit(stored_.Release(), reply_.Release(), merged, met_);
        stored_ = CStoredRow(plan_, row);
        return row != stored;
    }

private:
    const CFlattenPlan& plan_;
    CStoredRow& stored_;
    CStoredRow& reply_;
    CMergeTrace met_;
    RowValues merged_;
};

} // namespace

// The reply's values replace the stored row's where it carries them, and
// the stored ones it does not replace stay, without a copy of either. Until
// the listeners were told of the change both read whole, the stored row as
// it was and the merged one as the changed row.
void CDataTable::Update(ULONG slot, CStoredRow row)
{
    CMergedRow merged(Plan(), slots_[slot], row);
    const CListenerRound round(listeners_);
    for (CTableListener* l : round.listeners)
        l->OnRowChanging(slot + 1, RowChange::Update, &merged.Values());
    // The key's values kept are the row's own: where they stay, the reply's
    // took their places.
    if (merged.Done()) {
        ReadKey(slots_[slot].Values());
        KeepKey(slot, key_.data());
    }
    for (CTableListener* l : round.listeners)
        l->OnRowChanged(slot + 1, RowChange::Update);
}

void CDataTable::Delete(ULONG slot)
{
    const CListenerRound round(listeners_);
    for (CTableListener* l : round.listeners)
        l->OnRowChanging(slot + 1, RowChange::Delete, nullptr);
    size_t hash = 0;
    if (HashKey(StoredKey(slot), hash))
        hashed_.Erase(hash, slot);
    slots_[slot].Reset();
    order_.EraseSlot(slot);
    for (CTableListener* l : round.listeners)
        l->OnRowChanged(slot + 1, RowChange::Delete);
}

void CDataTable::ClearRows()
{
    slots_.clear();
    keys_.clear();
    order_.Clear();
    hashed_.Clear();
    shared_.clear();
    sharing_ = false;
}

void CDataTable::Reset()
{
    if (order_.empty() && slots_.empty())
        return;
    const CListenerRound round(listeners_);
    const bool hadRows = !order_.empty();
    if (hadRows)
        for (CTableListener* l : round.listeners)
            l->OnResetting();
    ClearRows();
    if (hadRows)
        for (CTableListener* l : round.listeners)
            l->OnReset();
}

bool CDataTable::ReadKey(const RowValues& values)
{
    key_.resize(dataMeta_.GetKeyCount());
    bool whole = true;
    for (size_t i = 0; i < key_.size(); ++i)
        whole = (key_[i] = values[i]) && whole;
    return whole;
}

void CDataTable::KeepKey(ULONG slot, const AsnType* const* key)
{
    const size_t keys = dataMeta_.GetKeyCount();
    const size_t at = slot * keys;
    // A new row's key goes after the last: added, not made blank first.
    if (keys_.size() <= at) {
        keys_.resize(at);
        for (size_t i = 0; i < keys; ++i)
            keys_.push_back(key[i]);
        return;
    }
    std::copy(key, key + keys, keys_.begin() + static_cast<ptrdiff_t>(at));
}

long CDataTable::GetPosition(ULONG rowIndex) const { return rowIndex == 0 ? -1 : order_.PositionOf(rowIndex - 1); }

// A slot holds a record exactly while its row is in the key order, so the
// slot itself tells whether the row is there.
const CDataTable::Slot* CDataTable::PlacedSlot(ULONG rowIndex) const
{
    return rowIndex >= 1 && rowIndex <= slots_.size() && slots_[rowIndex - 1] ? &slots_[rowIndex - 1] : nullptr;
}

const RowValues* CDataTable::GetRowValues(ULONG rowIndex) const
{
    const Slot* slot = PlacedSlot(rowIndex);
    return slot ? &slot->Values() : nullptr;
}

} // namespace vogprovider
