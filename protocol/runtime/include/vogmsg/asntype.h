// The root of every protocol value and the runtime classes of the primitive
// types: INTEGER, ENUMERATED, REAL, BOOLEAN, OCTET STRING and BIT STRING.
//
// Every class with an encoding has BEncContent/BDecContent for the content
// octets alone (generated classes write and check the identifiers of their
// members themselves) and BEnc/BDec for the whole element. BEncPdu/BDecPdu go
// through the virtual BEnc/BDec, so derived classes inherit them.
#pragma once

#include <vogmsg/asnbuf.h>
#include <vogmsg/asndesc.h>
#include <vogmsg/vogmsg_export.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <utility>

// The sanitizer and fuzz builds give every value an allocation of its own,
// which the sanitizers watch; other builds take values from the runtime's
// pools. Clang tells the address sanitizer by a feature, not by the macro.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOGMSG_ASN_UNPOOLED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VOGMSG_ASN_UNPOOLED)
#define VOGMSG_ASN_POOL 0
#else
#define VOGMSG_ASN_POOL 1
#endif

#if VOGMSG_ASN_POOL
// The calling thread's free blocks of the values' pools, one list per block
// size. AsnType's operator new and delete take and give back blocks here in
// place, without a call; the rest of the pools (their chunks, the lists that
// threads share, the hand-over when a thread ends) is the runtime's own.
struct AsnPoolLists {
    static constexpr std::size_t grain = 8;
    static constexpr std::size_t largest = 4096;
    static constexpr std::size_t classes = largest / grain;
    // Fresh until the hand-over is hooked to the thread's end, then hooked,
    // and retired once handed over: only a hooked thread's lists take blocks.
    static constexpr unsigned char fresh = 0;
    static constexpr unsigned char hooked = 1;
    static constexpr unsigned char retired = 2;
    struct Block {
        Block* next;
    };
    static constexpr std::size_t ClassOf(std::size_t size) { return (size + grain - 1) / grain - 1; }

    Block* free[classes];
    // The part of each class's newest chunk not yet carved.
    char* carve[classes];
    char* carveEnd[classes];
    unsigned char state;

    // A block of the size (1 to largest) off the calling thread's list, or
    // carved from its newest chunk; null when neither has one.
    static void* Take(std::size_t size) noexcept;
    // Puts a block of the size (1 to largest) on the calling thread's list;
    // false, the block left as it is, when the thread's lists take none.
    static bool Give(void* block, std::size_t size) noexcept;
};

extern VOGMSG_API constinit thread_local AsnPoolLists asnPoolLists;

VOGMSG_INLINE void* AsnPoolLists::Take(std::size_t size) noexcept
{
    AsnPoolLists& lists = asnPoolLists;
    const std::size_t c = ClassOf(size);
    if (Block* block = lists.free[c]) {
        lists.free[c] = block->next;
        return block;
    }
    // A table's load keeps what it decodes, so its blocks come from fresh
    // chunks: carved here too. Only a hooked thread has a chunk to carve.
    const std::size_t bytes = (c + 1) * grain;
    char* next = lists.carve[c];
    if (next && static_cast<std::size_t>(lists.carveEnd[c] - next) >= bytes) {
        lists.carve[c] = next + bytes;
        return next;
    }
    return nullptr;
}

VOGMSG_INLINE bool AsnPoolLists::Give(void* block, std::size_t size) noexcept
{
    AsnPoolLists& lists = asnPoolLists;
    if (lists.state != hooked)
        return false;
    auto* given = static_cast<Block*>(block);
    const std::size_t c = ClassOf(size);
    given->next = lists.free[c];
    lists.free[c] = given;
    return true;
}
#endif

class VOGMSG_API AsnType {
public:
    constexpr AsnType() = default;
    constexpr AsnType(const AsnType&) {}
    AsnType& operator=(const AsnType&) { return *this; }

    // The order of these virtual operations is fixed: generated classes and
    // other libraries override them slot by slot.
    // Inline, so that freeing a value does not call out for a root that
    // holds nothing.
    virtual ~AsnType() = default;
    virtual AsnType* Clone() const;
    virtual void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env);
    virtual AsnLen BEnc(AsnBuf& b);
    virtual void Print(std::ostream& os) const;
    virtual const AsnTypeDesc* _getdesc() const;
    virtual AsnType* _getref(const char* membername, bool create = false);
    // Puts value in the place of a member held by pointer and gives back what
    // was there, neither freed nor copied: the caller owns what it is given
    // and gives up value. A member held in place takes a copy of value (none
    // when value is null) and gives back null, as does a type without members.
    virtual AsnType* _swapref(const char* membername, AsnType* value);
    // Writes every member's address, in the order of the type's descriptor,
    // to refs: that of a member held in place, the pointer (null when absent)
    // of one held by pointer. A type without members writes nothing.
    virtual void _getrefs(AsnType** refs);
    // Hands members over as values of their own, by their places in the
    // type's descriptor: out[i] takes members[i]. One held by pointer leaves
    // its place empty, one held in place gives its content to a new value
    // (strings without a copy) and is left as a new value is. Null for a
    // member absent, out of range or without memory for its new value.
    virtual void _takerefs(const uint32_t* members, std::size_t count, AsnType** out);
    // Underlay and Unshare of the generated constructed types, for a value
    // whose type is known by its descriptor alone; o is a value of this
    // value's own type. Other types share nothing: they do nothing.
    virtual void _underlay(AsnType& o);
    virtual void _unshare(const AsnType& o);

    // The kind word of the value's own descriptor ("(alias)" for an alias).
    const char* _typename() const;

    static const AsnTypeDesc _desc;

    // Values are many and small: they come from the runtime's pools of
    // blocks of one size rather than one by one from the heap.
    // The size a value is given back with is its own type's, so that its
    // block's list is known without a look at the block's chunk.
#if VOGMSG_ASN_POOL
    // A size of 0 (a block asked for directly) wraps round and goes to the
    // pools' own way, as a larger value does.
    VOGMSG_INLINE static void* operator new(std::size_t size)
    {
        if (size - 1 < AsnPoolLists::largest)
            if (void* block = AsnPoolLists::Take(size))
                return block;
        return NewBlock(size);
    }
    VOGMSG_INLINE static void operator delete(void* value, std::size_t size) noexcept
    {
        if (!value || size - 1 >= AsnPoolLists::largest || !AsnPoolLists::Give(value, size))
            DeleteBlock(value, size);
    }
    static void* operator new(std::size_t size, const std::nothrow_t& nothrow) noexcept
    {
        if (size - 1 < AsnPoolLists::largest)
            if (void* block = AsnPoolLists::Take(size))
                return block;
        return NewBlock(size, nothrow);
    }
#else
    static void* operator new(std::size_t size);
    static void operator delete(void* value, std::size_t size) noexcept;
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
#endif
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* value, const std::nothrow_t&) noexcept;
    static void operator delete(void*, void*) noexcept {}
    // The bytes of the pools' blocks that are free for reuse: those shared
    // by every thread and the calling thread's own.
    static std::size_t PooledFreeBytes();

#if VOGMSG_ASN_POOL
private:
    // What the inline operator new and delete leave to the pools: an empty
    // list, a larger value, a thread that is fresh or retired.
    static void* NewBlock(std::size_t size);
    static void* NewBlock(std::size_t size, const std::nothrow_t&) noexcept;
    static void DeleteBlock(void* value, std::size_t size) noexcept;
#endif
};

VOGMSG_API std::ostream& operator<<(std::ostream& os, const AsnType& v);

// The work of every class's BEncPdu and BDecPdu. AsnEncodePdu stores the
// count that BEnc returns and gives 1 when nothing failed to fit.
// AsnDecodePdu starts the count at 0, is the recovery point of the decode, and
// gives 1 when it ended normally without reading past the data.
VOGMSG_API int AsnEncodePdu(AsnType& value, AsnBuf& b, AsnLen& bytesEncoded);
VOGMSG_API int AsnDecodePdu(AsnType& value, AsnBuf& b, AsnLen& bytesDecoded);

class VOGMSG_API AsnInt : public AsnType {
public:
    constexpr AsnInt() : value(0) {}
    constexpr AsnInt(int32_t val) : value(val) {}
    constexpr AsnInt(const AsnInt& o) : AsnType(), value(o.value) {}
    AsnInt& operator=(const AsnInt& o)
    {
        value = o.value;
        return *this;
    }
    AsnInt& operator=(int32_t val)
    {
        value = val;
        return *this;
    }
    void Set(int32_t val) { value = val; }
    void ReSet(int32_t val) { value = val; }
    operator int() const { return value; }

    AsnType* Clone() const override;
    AsnLen BEncContent(AsnBuf& b);
    // Content of one to four octets that is all there is, nearly every
    // integer of a row, is read in place without a bounds check per octet.
    VOGMSG_INLINE void BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env)
    {
        if (elmtLen - 1 < 4 && elmtLen <= b.Remaining() && !b.readErr) {
            const auto* octet = reinterpret_cast<const unsigned char*>(b.readPos);
            // The first octet carries the sign: extended in one move.
            auto v = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(octet[0])));
            for (AsnLen i = 1; i < elmtLen; ++i)
                v = (v << 8) | octet[i];
            b.readPos += elmtLen;
            bytesDecoded += elmtLen;
            value = static_cast<int32_t>(v);
            return;
        }
        BDecOtherContent(b, tag, elmtLen, bytesDecoded, env);
    }
    AsnLen BEnc(AsnBuf& b) override;
    void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;
    int BEncPdu(AsnBuf& b, AsnLen& bytesEncoded);
    int BDecPdu(AsnBuf& b, AsnLen& bytesDecoded);
    void Print(std::ostream& os) const override;
    const AsnTypeDesc* _getdesc() const override;

    static const AsnNamesTypeDesc _desc;

protected:
    int32_t value;

private:
    // Every other content: too long, empty, cut short, or read after a
    // failed read.
    void BDecOtherContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env);
};

class VOGMSG_API AsnEnum : public AsnInt {
public:
    constexpr AsnEnum() = default;
    constexpr AsnEnum(int32_t val) : AsnInt(val) {}
    constexpr AsnEnum(const AsnEnum& o) = default;
    AsnEnum& operator=(const AsnEnum& o) = default;
    AsnEnum& operator=(int32_t val)
    {
        value = val;
        return *this;
    }

    AsnType* Clone() const override;
    AsnLen BEnc(AsnBuf& b) override;
    void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;
    const AsnTypeDesc* _getdesc() const override;

    static const AsnEnumTypeDesc _desc;
};

class VOGMSG_API AsnReal : public AsnType {
public:
    constexpr AsnReal() : value(0.0) {}
    constexpr AsnReal(double val) : value(val) {}
    constexpr AsnReal(const AsnReal& o) : AsnType(), value(o.value) {}
    AsnReal& operator=(const AsnReal& o)
    {
        value = o.value;
        return *this;
    }
    AsnReal& operator=(double val)
    {
        value = val;
        return *this;
    }
    operator double() const { return value; }

    AsnType* Clone() const override;
    AsnLen BEncContent(AsnBuf& b);
    // A price's REAL is nearly always binary, base 2 and unscaled, with an
    // exponent of one octet and a mantissa of one to six: read here in place
    // into the same double the general decode gives (the mantissa is exact
    // as a whole number, the power of two a normal double); every other
    // content, and one that runs past the data, in a call of its own.
    VOGMSG_INLINE void BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env)
    {
        if (elmtLen - 3 < 6 && elmtLen <= b.Remaining()) {
            const auto* octet = reinterpret_cast<const unsigned char*>(b.readPos);
            if ((octet[0] & 0xBF) == 0x80) {
                uint64_t whole = 0;
                for (AsnLen i = 2; i < elmtLen; ++i)
                    whole = (whole << 8) | octet[i];
                const int64_t exponent = static_cast<int8_t>(octet[1]);
                const double magnitude =
                    static_cast<double>(whole) * std::bit_cast<double>(static_cast<uint64_t>(exponent + 1023) << 52);
                value = (octet[0] & 0x40) ? -magnitude : magnitude;
                b.readPos += elmtLen;
                bytesDecoded += elmtLen;
                return;
            }
        }
        BDecOtherContent(b, tag, elmtLen, bytesDecoded, env);
    }
    AsnLen BEnc(AsnBuf& b) override;
    void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;
    int BEncPdu(AsnBuf& b, AsnLen& bytesEncoded);
    int BDecPdu(AsnBuf& b, AsnLen& bytesDecoded);
    void Print(std::ostream& os) const override;
    const AsnTypeDesc* _getdesc() const override;

    static const AsnTypeDesc _desc;

protected:
    double value;

private:
    void BDecOtherContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env);
};

// Positive and negative infinity, which the REAL coder encodes as the special
// values 40 and 41.
extern VOGMSG_API const AsnReal RealPlusInfinity;
extern VOGMSG_API const AsnReal RealMinusInfinity;

class VOGMSG_API AsnBool : public AsnType {
public:
    constexpr AsnBool() : value(false) {}
    constexpr AsnBool(bool val) : value(val) {}
    constexpr AsnBool(const AsnBool& o) : AsnType(), value(o.value) {}
    AsnBool& operator=(const AsnBool& o)
    {
        value = o.value;
        return *this;
    }
    AsnBool& operator=(bool val)
    {
        value = val;
        return *this;
    }
    operator bool() const { return value; }

    AsnType* Clone() const override;
    AsnLen BEncContent(AsnBuf& b);
    void BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env);
    AsnLen BEnc(AsnBuf& b) override;
    void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;
    int BEncPdu(AsnBuf& b, AsnLen& bytesEncoded);
    int BDecPdu(AsnBuf& b, AsnLen& bytesDecoded);
    void Print(std::ostream& os) const override;
    const AsnTypeDesc* _getdesc() const override;

    static const AsnTypeDesc _desc;

protected:
    bool value;
};

// An octet string. Its octets are always followed by a 0, so that they read
// as a terminated text, however the value was decoded; only a value never set
// (or cleared) has no octets at all. Most strings of a row are codes and short
// names: up to shortRoom octets are held inside the value itself, longer ones
// in a block of their own one octet longer than the string.
class VOGMSG_API AsnOcts : public AsnType {
public:
    // The most octets held inside the value.
    static constexpr AsnLen shortRoom = 15;

    AsnOcts() { MakeEmpty(); }
    AsnOcts(const char* str);
    AsnOcts(const char* str, AsnLen len);
    AsnOcts(const AsnOcts& o);
    ~AsnOcts() override;

    AsnOcts& operator=(const AsnOcts& o)
    {
        ReSet(o);
        return *this;
    }
    AsnOcts& operator=(const char* str)
    {
        ReSet(str);
        return *this;
    }

    // Set stores a fresh copy; the old octets are released once the copy is
    // made.
    void Set(const char* str);
    void Set(const char* str, AsnLen len);
    void Set(const AsnOcts& o);
    // ReSet does the same, and nothing when the source is the value's own
    // octets.
    void ReSet(const char* str);
    void ReSet(const char* str, AsnLen len);
    void ReSet(const AsnOcts& o);

    AsnLen Len() const { return IsShort() ? shortRoom - form_[shortRoom] : LongLen(); }
    // Exchanges the two values' octets, copying none held in a block of their
    // own.
    void Swap(AsnOcts& o) noexcept
    {
        unsigned char mine[sizeof form_];
        std::memcpy(mine, form_, sizeof form_);
        std::memcpy(form_, o.form_, sizeof form_);
        std::memcpy(o.form_, mine, sizeof form_);
    }
    operator char*() { return Octets(); }
    operator const char*() const { return const_cast<AsnOcts*>(this)->Octets(); }

    bool OctsEquiv(const AsnOcts& o) const;
    bool operator==(const AsnOcts& o) const { return OctsEquiv(o); }
    bool operator!=(const AsnOcts& o) const { return !OctsEquiv(o); }

    AsnType* Clone() const override;
    AsnLen BEncContent(AsnBuf& b);
    // The tag word's constructed bit selects the constructed form. Most
    // strings are a row's codes and names: a few octets in the primitive
    // form, decoded into a fresh value that has no octets to release, read
    // here in place; every other string in a call of its own.
    VOGMSG_INLINE void BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env)
    {
        if (!(tag & CONSTRUCTED_TAG_BIT) && elmtLen <= shortRoom && elmtLen <= b.Remaining() && !Octets()) {
            AsnCopyFew(reinterpret_cast<char*>(form_), b.readPos, elmtLen);
            form_[elmtLen] = 0;
            form_[shortRoom] = static_cast<unsigned char>(shortRoom - elmtLen);
            b.readPos += elmtLen;
            bytesDecoded += elmtLen;
            return;
        }
        BDecOtherContent(b, tag, elmtLen, bytesDecoded, env);
    }
    AsnLen BEnc(AsnBuf& b) override;
    void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;
    int BEncPdu(AsnBuf& b, AsnLen& bytesEncoded);
    int BDecPdu(AsnBuf& b, AsnLen& bytesDecoded);
    void Print(std::ostream& os) const override;
    const AsnTypeDesc* _getdesc() const override;

    static const AsnTypeDesc _desc;

protected:
    // Releases the octets: the value then has length 0 and none at all.
    void Clear();

private:
    void BDecOtherContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env);
    // The octets' form. Held inside: the octets from the first byte, their 0,
    // and in the last byte shortRoom less their length (so that a string of
    // shortRoom octets ends in that byte's 0). Held in a block: the block's
    // address, then its length; the last byte is longForm, and a value
    // without octets has a null block of length 0.
    static constexpr unsigned char longForm = 0x80;
    bool IsShort() const { return form_[shortRoom] < longForm; }
    char* Octets()
    {
        if (IsShort())
            return reinterpret_cast<char*>(form_);
        char* block;
        std::memcpy(&block, form_, sizeof block);
        return block;
    }
    AsnLen LongLen() const
    {
        AsnLen len;
        std::memcpy(&len, form_ + sizeof(char*), sizeof len);
        return len;
    }
    void MakeEmpty() { MakeLong(nullptr, 0); }
    void MakeLong(char* block, AsnLen len)
    {
        std::memcpy(form_, &block, sizeof block);
        std::memcpy(form_ + sizeof(char*), &len, sizeof len);
        form_[shortRoom] = longForm;
    }
    // Releases a block of the long form; nothing for the short one.
    void ReleaseBlock();
    // Stores len octets from str (none when str is null) in place of the
    // value's own, which may be where str points.
    void Store(const char* str, AsnLen len);

    alignas(char*) unsigned char form_[shortRoom + 1];
};

// A bit string; bit i is bit (7 - i mod 8) of octet i / 8.
class VOGMSG_API AsnBits : public AsnType {
public:
    AsnBits() : bitLen(0), bits(nullptr) {}
    AsnBits(AsnLen numBits);
    AsnBits(const char* bitOcts, AsnLen numBits);
    AsnBits(const AsnBits& o);
    ~AsnBits() override;

    AsnBits& operator=(const AsnBits& o)
    {
        ReSet(o);
        return *this;
    }

    void Set(AsnLen numBits);
    void Set(const char* bitOcts, AsnLen numBits);
    void Set(const AsnBits& o);
    void ReSet(AsnLen numBits);
    void ReSet(const char* bitOcts, AsnLen numBits);
    void ReSet(const AsnBits& o);

    AsnLen BitLen() const { return bitLen; }
    // Exchanges the two values' bits, copying none.
    void Swap(AsnBits& o) noexcept
    {
        std::swap(bitLen, o.bitLen);
        std::swap(bits, o.bits);
    }
    // The (BitLen() + 7) / 8 octets of the bits, nullptr when there are none.
    const char* BitOcts() const { return bits; }
    void SetBit(AsnLen i)
    {
        if (i < bitLen)
            bits[i / 8] = static_cast<char>(bits[i / 8] | (0x80 >> (i % 8)));
    }
    void ClrBit(AsnLen i)
    {
        if (i < bitLen)
            bits[i / 8] = static_cast<char>(bits[i / 8] & ~(0x80 >> (i % 8)));
    }
    bool GetBit(AsnLen i) const { return i < bitLen && (bits[i / 8] & (0x80 >> (i % 8))) != 0; }

    bool BitsEquiv(const AsnBits& o) const;
    bool operator==(const AsnBits& o) const { return BitsEquiv(o); }
    bool operator!=(const AsnBits& o) const { return !BitsEquiv(o); }

    AsnType* Clone() const override;
    AsnLen BEncContent(AsnBuf& b);
    void BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env);
    AsnLen BEnc(AsnBuf& b) override;
    void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;
    int BEncPdu(AsnBuf& b, AsnLen& bytesEncoded);
    int BDecPdu(AsnBuf& b, AsnLen& bytesDecoded);
    void Print(std::ostream& os) const override;
    const AsnTypeDesc* _getdesc() const override;

    static const AsnNamesTypeDesc _desc;

protected:
    void Clear();

    AsnLen bitLen;
    char* bits;
};

// The segments of a constructed string while it is decoded: pointers into the
// decoding buffer, never copies, so the octets are copied once at the end.
class VOGMSG_API StrStk {
public:
    struct Elmt {
        char* str;
        AsnLen len;
    };

    Elmt* stk;
    int32_t size;
    int32_t growth;
    int32_t nextFreeElmt;
    AsnLen totalByteLen;

    StrStk(int32_t numElmts, int32_t growthSize);
    ~StrStk();
    // A copy would free the same element array twice.
    StrStk(const StrStk&) = delete;
    StrStk& operator=(const StrStk&) = delete;

    void Reset()
    {
        nextFreeElmt = 0;
        totalByteLen = 0;
    }
    void Push(char* str, AsnLen len);
    // Copies every segment in push order to dst (totalByteLen octets).
    void CopyOut(char* dst) const;
};

// The segment stack of constructed OCTET STRING and BIT STRING decodes
// (128 elements, growing by 64). One per thread: decoding on one thread never
// disturbs another's.
extern VOGMSG_API thread_local StrStk strSegStk;

// Indentation of the text dumps: constructed values raise indentLevel by
// indentStep for their members. indentLevel is per thread, like decoding.
extern VOGMSG_API thread_local uint16_t indentLevel;
extern VOGMSG_API uint16_t indentStep;
VOGMSG_API void PrintIndent(std::ostream& os, uint16_t n);
