// Octet tables in, values and decode codes out: the helpers the runtime tests
// share. Input is always copied into a heap block of exactly its size, so the
// sanitizer build sees any read past the end.
#pragma once

#include <vogmsg/vogmsg.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace runtime_test {

// "30 02 30 00" -> the octets; blanks are ignored.
inline std::vector<char> Bytes(std::string_view hex)
{
    std::vector<char> out;
    int nibbles = 0;
    unsigned value = 0;
    for (char c : hex) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            continue;
        value = (value << 4) | static_cast<unsigned>(digit);
        if (++nibbles == 2) {
            out.push_back(static_cast<char>(value));
            nibbles = 0;
            value = 0;
        }
    }
    EXPECT_EQ(nibbles, 0) << "odd number of hex digits in " << hex;
    return out;
}

// Upper-case hexadecimal octets separated by blanks.
inline std::string Hex(const char* data, size_t len)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < len; ++i) {
        if (i)
            out += ' ';
        const unsigned char c = static_cast<unsigned char>(data[i]);
        out += digits[c >> 4];
        out += digits[c & 0x0F];
    }
    return out;
}

// The encoding of a value through the block form of Encode, as hex.
inline std::string EncodeHex(AsnType& value)
{
    std::vector<char> block(4096);
    unsigned length = 0;
    const char* p = Vog::AsnBuffer::Encode(block.data(), static_cast<unsigned>(block.size()), value, length);
    if (!p)
        return "(does not fit)";
    return Hex(p, length);
}

// An exact-size heap copy of some octets, the buffer installed over it.
class Input {
public:
    explicit Input(const std::vector<char>& octets)
        : size_(static_cast<unsigned>(octets.size())),
          block_(std::make_unique<char[]>(octets.empty() ? 1 : octets.size()))
    {
        std::copy(octets.begin(), octets.end(), block_.get());
        // An empty input still needs a distinct address; its end is its start.
        buf.InstallData(block_.get(), size_);
    }
    explicit Input(std::string_view hex) : Input(Bytes(hex)) {}

    AsnBuf buf;

private:
    unsigned size_;
    std::unique_ptr<char[]> block_;
};

// What one BDec did: the code it failed with (0 when it returned), the
// octets it counted and whether it read past the data.
struct Outcome {
    int code = 0;
    AsnLen bytes = 0;
    bool readErr = false;
};

inline Outcome DecodeInto(AsnType& value, const std::vector<char>& octets)
{
    Input in(octets);
    Outcome out;
    AsnRecovery recovery;
    testing::internal::CaptureStderr();
    try {
        value.BDec(in.buf, out.bytes, &recovery);
    } catch (const AsnDecodeError& e) {
        out.code = e.code();
    }
    testing::internal::GetCapturedStderr();
    out.readErr = in.buf.ReadError();
    return out;
}

inline Outcome DecodeInto(AsnType& value, std::string_view hex) { return DecodeInto(value, Bytes(hex)); }

} // namespace runtime_test
