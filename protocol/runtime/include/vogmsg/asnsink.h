// A decode that hands a record's leaf values to a sink instead of building
// the record: the sink says, member by member, which constructed members it
// goes into (their members then come to it in turn) and takes every other
// member's value once it is decoded. The walk over the octets is the
// record's own decode (the same tags, lengths, mandatory members and ends of
// contents), so the octets one accepts the other accepts too.
#pragma once

#include <vogmsg/asnbuf.h>
#include <vogmsg/vogmsg_export.h>

#include <cstddef>
#include <cstdint>
#include <new>

class AsnType;

// The sink knows the record by tables its owner sets up: for each group it
// goes into (the record one of them), by member, the member's leaf (its
// number, 0 on), ~its group or kNone. A leaf's value goes to values[leaf]
// and sets its bit in leafBits; a group gone into sets its bit in
// groupBits. The decode asks at every member, so it is inline: a member
// costs a look into its group's table.
class VOGMSG_API AsnLeafSink {
public:
    struct Members {
        const int32_t* nodes = nullptr;
        uint32_t count = 0;
    };
    static constexpr int32_t kNone = INT32_MIN;

    // Whether the constructed member numbered member of the value being
    // decoded (an alternative's choiceId in a CHOICE) is gone into: its
    // members then come to the sink, until Ascend. Otherwise it is made and
    // given to Leaf as any other member.
    VOGMSG_INLINE bool Descend(int member)
    {
        if (static_cast<uint32_t>(member) >= in_.count) [[unlikely]]
            return depth_ == 0 && EnterRecord(member);
        const int32_t node = in_.nodes[member];
        if (node >= 0 || node == kNone || depth_ >= maxDepth_)
            return false;
        const auto group = static_cast<uint32_t>(~node);
        groupBits_[group / 64] |= uint64_t{1} << (group % 64);
        path_[depth_++] = in_;
        in_ = groups_[group];
        return true;
    }
    VOGMSG_INLINE void Ascend() { in_ = path_[--depth_]; }
    // Where the value of the member numbered member, of size bytes, is made:
    // in the sink's own room when the member is a leaf it takes and there is
    // room left (true, with the room and the leaf), otherwise false for a
    // value of its own. The caller keeps the leaf for Placed.
    VOGMSG_INLINE bool Room(int member, size_t size, void*& room, uint32_t& leaf)
    {
        const int32_t node = static_cast<uint32_t>(member) < in_.count ? in_.nodes[member] : kNone;
        if (node < 0 || static_cast<size_t>(roomEnd_ - roomNext_) < size) [[unlikely]]
            return false;
        room = roomNext_;
        roomNext_ += size;
        leaf = static_cast<uint32_t>(node);
        ++placed_;
        return true;
    }
    // The value made in the room Room gave for the leaf, decoded, for the
    // sink.
    VOGMSG_INLINE void Placed(uint32_t leaf, AsnType* value) noexcept
    {
        leafBits_[leaf / 64] |= uint64_t{1} << (leaf % 64);
        values_[leaf] = value;
    }
    // The member's value, decoded, for the sink to own. A decode gives each
    // member of a group once, and goes into each group once: no leaf comes
    // twice.
    VOGMSG_INLINE void Leaf(int member, AsnType* value) noexcept
    {
        const int32_t node = static_cast<uint32_t>(member) < in_.count ? in_.nodes[member] : kNone;
        if (node < 0) [[unlikely]] {
            Foreign(value);
            return;
        }
        const auto leaf = static_cast<uint32_t>(node);
        leafBits_[leaf / 64] |= uint64_t{1} << (leaf % 64);
        values_[leaf] = value;
    }

protected:
    AsnLeafSink() = default;
    AsnLeafSink(const AsnLeafSink&) = delete;
    AsnLeafSink& operator=(const AsnLeafSink&) = delete;
    ~AsnLeafSink() = default;

    // Set up by the owner. A decode that starts at a CHOICE goes into the
    // record on the alternative choice; one that starts at the record has
    // in_ set to it and depth_ 1.
    int32_t choice_ = 0;
    Members record_;
    // By group: its members.
    const Members* groups_ = nullptr;
    // Room for maxDepth_ groups the decode is in, outermost first.
    Members* path_ = nullptr;
    size_t maxDepth_ = 0;
    uint64_t* leafBits_ = nullptr;
    uint64_t* groupBits_ = nullptr;
    AsnType** values_ = nullptr;
    // The room Room hands out, from roomNext_ on; none unless the owner
    // sets it. A value made there is the sink's once Leaf has it, and is
    // destroyed in place by whoever holds it.
    char* roomNext_ = nullptr;
    char* roomEnd_ = nullptr;
    // How many values Room placed.
    size_t placed_ = 0;

    // The decode's own: the group it is in (none outside the record), how
    // many groups it is in, whether it went into the record, and whether
    // it met what the tables do not know (a value freed at once).
    Members in_;
    size_t depth_ = 0;
    bool entered_ = false;
    bool foreign_ = false;

private:
    bool EnterRecord(int member);
    [[gnu::cold]] void Foreign(AsnType* value) noexcept;
};

// A leaf's value as a sink decode makes it, in the sink's room where it has
// one, on its own otherwise; destroyed unless handed to the sink.
template <class T> class AsnSinkValue {
public:
    VOGMSG_INLINE AsnSinkValue(AsnLeafSink& sink, int member) : sink_(sink), member_(member)
    {
        void* room;
        if (sink.Room(member, sizeof(T), room, leaf_)) {
            // The standard placement form, which the compiler knows gives
            // back the room: the class's own would have its result tested.
            value_ = ::new (room) T;
            placed_ = true;
        } else {
            value_ = new T;
        }
    }
    VOGMSG_INLINE ~AsnSinkValue()
    {
        if (placed_)
            value_->~T();
        else
            delete value_;
    }
    AsnSinkValue(const AsnSinkValue&) = delete;
    AsnSinkValue& operator=(const AsnSinkValue&) = delete;

    T& operator*() { return *value_; }
    VOGMSG_INLINE void Give()
    {
        T* value = value_;
        value_ = nullptr;
        if (placed_)
            sink_.Placed(leaf_, value);
        else
            sink_.Leaf(member_, value);
        placed_ = false;
    }

private:
    AsnLeafSink& sink_;
    int member_;
    T* value_ = nullptr;
    uint32_t leaf_ = 0;
    bool placed_ = false;
};

// A generated type's decode into a sink, identifier and length included.
using AsnSinkDecode = void (*)(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env, AsnLeafSink& sink);
