// The octet layer of the BER codec: the buffer every coder works on, tag words,
// lengths, end-of-contents markers and the way decoding failures are reported.
//
// Encoding runs back to front (content, then length, then identifier), so no
// length has to be known before its content is written. Decoding reads forward.
#pragma once

#include <vogmsg/asndesc.h>
#include <vogmsg/vogmsg_export.h>

#include <cstdint>
#include <cstring>
#include <exception>

// A BER identifier in wire order: first octet in bits 31..24, second in
// 23..16, third in 15..8; bits 7..0 are always zero. SEQUENCE is 0x30000000.
using AsnTag = uint32_t;
using AsnLen = uint32_t;

constexpr AsnLen INDEFINITE_LEN = 0xFFFFFFFF;

// The few steps that every member of every record takes (its identifier,
// its length, its block, its place in a sink) are written inline to be read
// in place; this keeps them so inside the largest generated decoders too,
// where the compiler would otherwise stop inlining and call each of them.
#define VOGMSG_INLINE [[gnu::always_inline]] inline

// Copies len octets, at most 16. The strings of a row are codes and names of
// a few octets: two overlapping moves of a fixed size copy them without a
// call, and read all they copy before they write.
VOGMSG_INLINE void AsnCopyFew(char* dst, const char* src, AsnLen len)
{
    if (len >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, src, 8);
        std::memcpy(&tail, src + len - 8, 8);
        std::memcpy(dst, &head, 8);
        std::memcpy(dst + len - 8, &tail, 8);
    } else if (len >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, src, 4);
        std::memcpy(&tail, src + len - 4, 4);
        std::memcpy(dst, &head, 4);
        std::memcpy(dst + len - 4, &tail, 4);
    } else {
        for (AsnLen i = 0; i < len; ++i)
            dst[i] = src[i];
    }
}

// Decoding unwinds by exception to the entry point that started it. The
// recovery point is still passed down every decoder so that signatures keep
// their shape; it carries nothing.
struct AsnRecovery {};
using ENV_TYPE = AsnRecovery*;

// Thrown after a decoding failure has written its line to std::cerr. The code
// is the failure site's: the runtime's own codes, or a generated module's.
class VOGMSG_API AsnDecodeError : public std::exception {
public:
    explicit AsnDecodeError(int code) noexcept : code_(code) {}
    int code() const noexcept { return code_; }
    const char* what() const noexcept override;

private:
    int code_;
};

// Writes text and a line end to std::cerr (flushed), then throws
// AsnDecodeError(code). A null text writes nothing (the ANY codes -81, -82).
[[noreturn]] VOGMSG_API void AsnDecodeFail(const char* text, int code);
// Writes text and a line end to std::cerr and returns: a warning is no failure.
VOGMSG_API void AsnDecodeWarning(const char* text);

// The runtime's decode codes, laid out as a generated module's table: code,
// the class or function whose site raises it, text; ending with
// {0, nullptr, nullptr}. Codes -81 and -82 write no line; they carry an empty
// text here, since a null text would end the table.
extern VOGMSG_API const AsnDecodeCodeDesc asnRuntimeCodes[];
// The text of a runtime code, nullptr for a code the runtime does not raise.
VOGMSG_API const char* AsnRuntimeCodeText(int code);

// A window on a block of octets that it never owns. Copying copies the
// fields. In write mode dataBegin moves toward blkBegin as octets are
// prepended; in read mode readPos moves toward dataEnd.
class VOGMSG_API AsnBuf {
public:
    char* dataBegin = nullptr;
    char* dataEnd = nullptr;
    char* blkBegin = nullptr;
    char* blkEnd = nullptr;
    char* readPos = nullptr;
    bool writeErr = true;
    bool readErr = true;

    void Init(char* block, unsigned len)
    {
        blkBegin = block;
        blkEnd = block + len;
        dataBegin = dataEnd = readPos = blkEnd;
        writeErr = readErr = true;
    }
    void ResetInWriteRvsMode()
    {
        dataBegin = dataEnd = blkEnd;
        writeErr = false;
        readErr = true;
    }
    void ResetInReadMode()
    {
        readPos = dataBegin;
        readErr = false;
        writeErr = true;
    }
    void InstallData(char* data, unsigned len)
    {
        blkBegin = dataBegin = readPos = data;
        blkEnd = dataEnd = data + len;
        readErr = false;
        writeErr = true;
    }

    unsigned DataLen() const { return static_cast<unsigned>(dataEnd - dataBegin); }
    char* DataPtr() const { return dataBegin; }
    unsigned BlkLen() const { return static_cast<unsigned>(blkEnd - blkBegin); }
    char* BlkPtr() const { return blkBegin; }
    bool Eod() const { return readPos >= dataEnd; }
    bool ReadError() const { return readErr; }
    bool WriteError() const { return writeErr; }
    // Generated encoders fail an encode whose mandatory member is absent the
    // same way as one that does not fit.
    void SetWriteError() { writeErr = true; }
    // Octets between the read position and the end of the data.
    AsnLen Remaining() const { return static_cast<AsnLen>(dataEnd - readPos); }

    void PutByteRvs(unsigned char b)
    {
        if (dataBegin > blkBegin)
            *--dataBegin = static_cast<char>(b);
        else
            writeErr = true;
    }
    void PutSegRvs(const char* seg, unsigned len)
    {
        if (static_cast<size_t>(dataBegin - blkBegin) >= len) {
            dataBegin -= len;
            if (len)
                std::memcpy(dataBegin, seg, len);
        } else {
            writeErr = true;
        }
    }

    unsigned char GetByte()
    {
        if (readPos < dataEnd)
            return static_cast<unsigned char>(*readPos++);
        readErr = true;
        return 0;
    }
    unsigned char PeekByte()
    {
        if (readPos < dataEnd)
            return static_cast<unsigned char>(*readPos);
        readErr = true;
        return 0;
    }
    void Skip(unsigned n)
    {
        if (n <= Remaining()) {
            readPos += n;
        } else {
            readPos = dataEnd;
            readErr = true;
        }
    }
    unsigned CopyOut(char* dst, unsigned n)
    {
        unsigned avail = Remaining();
        if (n > avail) {
            n = avail;
            readErr = true;
        }
        if (n)
            std::memcpy(dst, readPos, n);
        readPos += n;
        return n;
    }
    // Returns the read position and advances by *n, cutting *n to what is
    // left without setting readErr.
    char* GetSeg(unsigned* n)
    {
        char* seg = readPos;
        unsigned avail = Remaining();
        if (*n > avail)
            *n = avail;
        readPos += *n;
        return seg;
    }
};

// Constructed strings nest at most this deep; deeper input fails the decode
// rather than exhausting the stack.
constexpr int AsnNestingLimit = 64;

// Writes the definite length in front of the data; returns the octets it meant
// to write (1 to 5), also when some did not fit.
VOGMSG_API AsnLen BEncLen(AsnBuf& b, AsnLen len);
// The length and identifier readers in every form. BDecLen and BDecTag read
// the one-octet forms, nearly every length and identifier of a table row,
// in place and leave all else, the failures included, to these.
VOGMSG_API AsnLen BDecLenAnyForm(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env);
VOGMSG_API AsnTag BDecTagAnyForm(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env);

// Reads a length; INDEFINITE_LEN for the indefinite form. Adds its octets to
// bytesDecoded.
VOGMSG_INLINE AsnLen BDecLen(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    if (b.readPos < b.dataEnd && !b.readErr) {
        const unsigned char first = static_cast<unsigned char>(*b.readPos);
        if (first < 0x80) {
            ++b.readPos;
            bytesDecoded += 1;
            return first;
        }
    }
    return BDecLenAnyForm(b, bytesDecoded, env);
}

// Reads up to three identifier octets as a tag word. An identifier that would
// need a fourth (a tag number above 16383) is refused rather than left for
// the length decoder to misread.
VOGMSG_INLINE AsnTag BDecTag(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env)
{
    if (b.readPos < b.dataEnd && !b.readErr) {
        const unsigned char first = static_cast<unsigned char>(*b.readPos);
        if ((first & 0x1F) != 0x1F) {
            ++b.readPos;
            bytesDecoded += 1;
            return static_cast<AsnTag>(first) << 24;
        }
    }
    return BDecTagAnyForm(b, bytesDecoded, env);
}
// Reads an identifier as BDecTag does, and where it is one octet equal to id
// (the first octet of the tag word of the member a decode expects next) and
// a one-octet length follows, that length too: expected then says so.
VOGMSG_INLINE AsnTag BDecTagExpecting(AsnBuf& b, unsigned id, AsnLen& len, bool& expected, AsnLen& bytesDecoded,
                                      ENV_TYPE env)
{
    expected = false;
    if (b.dataEnd - b.readPos >= 2 && !b.readErr) {
        const auto* octet = reinterpret_cast<const unsigned char*>(b.readPos);
        if (octet[0] == id && octet[1] < 0x80) {
            len = octet[1];
            b.readPos += 2;
            bytesDecoded += 2;
            expected = true;
            return static_cast<AsnTag>(id) << 24;
        }
        if ((octet[0] & 0x1F) != 0x1F) {
            ++b.readPos;
            bytesDecoded += 1;
            return static_cast<AsnTag>(octet[0]) << 24;
        }
    }
    return BDecTagAnyForm(b, bytesDecoded, env);
}
// Reads the two octets of an end-of-contents marker.
VOGMSG_API void BDecEoc(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env);

// Writes the identifier octets of a tag word (1 to 3) in front of the data,
// last octet first; returns their number.
inline AsnLen BEncTag(AsnBuf& b, AsnTag tag)
{
    const unsigned char first = static_cast<unsigned char>(tag >> 24);
    if ((first & 0x1F) != 0x1F) {
        b.PutByteRvs(first);
        return 1;
    }
    const unsigned char second = static_cast<unsigned char>(tag >> 16);
    if (!(second & 0x80)) {
        b.PutByteRvs(second);
        b.PutByteRvs(first);
        return 2;
    }
    b.PutByteRvs(static_cast<unsigned char>(tag >> 8));
    b.PutByteRvs(second);
    b.PutByteRvs(first);
    return 3;
}

// The tag word of a context-specific tag [number] (number <= 16383), in the
// high-tag-number form above 30: ContextTag(385, true) == 0xBF830100.
constexpr AsnTag ContextTag(uint32_t number, bool constructed)
{
    const AsnTag first = (constructed ? 0xA0u : 0x80u);
    if (number <= 30)
        return (first | number) << 24;
    if (number < 128)
        return ((first | 0x1Fu) << 24) | (number << 16);
    return ((first | 0x1Fu) << 24) | ((0x80u | (number >> 7)) << 16) | ((number & 0x7Fu) << 8);
}

// Universal tag words. The _CONS_ forms are the constructed encodings that a
// string decoder also accepts.
constexpr AsnTag BOOLEAN_TAG_CODE = 0x01000000;
constexpr AsnTag INTEGER_TAG_CODE = 0x02000000;
constexpr AsnTag BITSTRING_TAG_CODE = 0x03000000;
constexpr AsnTag BITSTRING_CONS_TAG_CODE = 0x23000000;
constexpr AsnTag OCTETSTRING_TAG_CODE = 0x04000000;
constexpr AsnTag OCTETSTRING_CONS_TAG_CODE = 0x24000000;
constexpr AsnTag NULLTYPE_TAG_CODE = 0x05000000;
constexpr AsnTag OID_TAG_CODE = 0x06000000;
constexpr AsnTag OD_TAG_CODE = 0x07000000;
constexpr AsnTag OD_CONS_TAG_CODE = 0x27000000;
constexpr AsnTag EXTERNAL_TAG_CODE = 0x28000000;
constexpr AsnTag REAL_TAG_CODE = 0x09000000;
constexpr AsnTag ENUM_TAG_CODE = 0x0A000000;
constexpr AsnTag SEQ_TAG_CODE = 0x30000000;
constexpr AsnTag SET_TAG_CODE = 0x31000000;
constexpr AsnTag NUMERICSTRING_TAG_CODE = 0x12000000;
constexpr AsnTag PRINTABLESTRING_TAG_CODE = 0x13000000;
constexpr AsnTag TELETEXSTRING_TAG_CODE = 0x14000000;
constexpr AsnTag VIDEOTEXSTRING_TAG_CODE = 0x15000000;
constexpr AsnTag IA5STRING_TAG_CODE = 0x16000000;
constexpr AsnTag UTCTIME_TAG_CODE = 0x17000000;
constexpr AsnTag GENERALIZEDTIME_TAG_CODE = 0x18000000;
constexpr AsnTag GRAPHICSTRING_TAG_CODE = 0x19000000;
constexpr AsnTag VISIBLESTRING_TAG_CODE = 0x1A000000;
constexpr AsnTag GENERALSTRING_TAG_CODE = 0x1B000000;
// The bit that marks a constructed encoding in a tag word.
constexpr AsnTag CONSTRUCTED_TAG_BIT = 0x20000000;
