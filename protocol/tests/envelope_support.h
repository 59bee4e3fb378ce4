// Octet helpers for the envelope and system-message tests: hex text to
// octets, whole-value encoding, and decoding through the codec entry point
// with the failure's code read back from its error line.
#pragma once

#include <vogmsg/vogmsg.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace envelope_test {

using Octets = std::vector<uint8_t>;

// "30 09 04 03" -> {0x30, 0x09, 0x04, 0x03}
inline Octets Hex(const std::string& text)
{
    Octets out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte)
        out.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

inline std::string ToHex(const Octets& octets)
{
    std::string out;
    char two[4];
    for (uint8_t o : octets) {
        std::snprintf(two, sizeof two, "%02X", o);
        if (!out.empty())
            out += ' ';
        out += two;
    }
    return out;
}

// The whole encoding of value; empty with a test failure when it does not
// encode.
inline Octets Encode(AsnType& value)
{
    std::vector<char> block(Vog::AsnBuffer::BUFSIZE);
    unsigned length = 0;
    char* start = Vog::AsnBuffer::Encode(block.data(), static_cast<unsigned>(block.size()), value, length);
    if (start == nullptr) {
        ADD_FAILURE() << "encoding failed";
        return {};
    }
    return Octets(start, start + length);
}

// Encodes a choice or a record's content the way an enclosing value does, with
// the value's own BEnc into a fresh buffer; writeErr tells whether it failed.
inline Octets EncodeRaw(AsnType& value, bool& writeErr)
{
    std::vector<char> block(4096);
    AsnBuf b;
    b.Init(block.data(), static_cast<AsnLen>(block.size()));
    b.ResetInWriteRvsMode();
    AsnLen length = value.BEnc(b);
    writeErr = b.WriteError();
    if (writeErr)
        return {};
    return Octets(block.data() + block.size() - length, block.data() + block.size());
}

struct Decoded {
    int result = 0; // AsnBuffer::Decode's
    int code = 0; // the failure's code, 0 when none was reported
    std::string error; // everything written to std::cerr
};

inline Decoded Decode(const Octets& octets, AsnType& value)
{
    Decoded d;
    testing::internal::CaptureStderr();
    d.result = Vog::AsnBuffer::Decode(reinterpret_cast<const char*>(octets.data()),
                                      static_cast<unsigned>(octets.size()), value);
    d.error = testing::internal::GetCapturedStderr();
    auto at = d.error.find("failed with code:(");
    if (at != std::string::npos)
        d.code = std::stoi(d.error.substr(at + 18));
    return d;
}

inline std::string Printed(const AsnType& value)
{
    std::ostringstream os;
    value.Print(os);
    return os.str();
}

} // namespace envelope_test
