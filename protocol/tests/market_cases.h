// Decode cases as octet tables: a type, the octets of one whole value and what
// the decode must give. Shared by the market and participant tests.
#pragma once

#include "trading_support.h"

#include <vogmsg/vogmsg.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace topics_test {

// The decode ends normally and the value encodes back to the same octets.
constexpr int kRoundTrips = 0;
// The decode ends normally; the octets are in a form the encoder does not
// write (constructed strings, indefinite lengths).
constexpr int kDecodes = 1;

// Elements the tables are built of.
inline const std::string kCtx = "30 00"; // an empty sequence context
inline const std::string kPrice = "30 02 09 00"; // 0 without decimals
inline const std::string kLong = "30 02 09 00"; // a long count of 0
inline const std::string kDateTime = "30 06 02 01 01 02 01 02";
inline const std::string kSecBoard = "30 06 04 01 53 04 01 42"; // security S on board B

struct DecodeCase {
    const AsnTypeDesc* type;
    const char* what;
    std::string hex;
    int code; // kRoundTrips, kDecodes or the failure's code
    bool warns = false; // the end-of-contents warning is written
};

inline void ExpectDecodeCase(const DecodeCase& c)
{
    SCOPED_TRACE(std::string(c.type->name) + ": " + c.what + " [" + c.hex + "]");
    std::unique_ptr<AsnType> value(c.type->create());
    ASSERT_NE(value, nullptr);
    const trading_test::Decoded d = trading_test::DecodeHex(*value, c.hex);
    const bool warned = d.log.find("Warning - second octet of EOC not zero") != std::string::npos;
    EXPECT_EQ(warned, c.warns) << d.log;
    if (c.code < 0) {
        EXPECT_EQ(d.code, c.code) << d.log;
        return;
    }
    ASSERT_EQ(d.code, 0) << d.log;
    EXPECT_TRUE(d.ok) << "read past the data";
    EXPECT_EQ(d.consumed, trading_test::Bytes(c.hex).size());
    if (c.code == kRoundTrips) {
        EXPECT_EQ(trading_test::EncodeHex(*value), c.hex);
    }
}

inline void ExpectDecodeCases(const std::vector<DecodeCase>& cases)
{
    for (const DecodeCase& c : cases)
        ExpectDecodeCase(c);
}

} // namespace topics_test
