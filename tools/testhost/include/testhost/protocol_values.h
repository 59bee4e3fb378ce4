// Reaching into protocol values generically, through their descriptors and
// member names, so that tables, rules and data files work for every record
// type without code of their own. A path names members from the outside in,
// separated by dots: "secBoardId.secCode", "dynamics.lastPrice".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <vogmsg/asntype.h>
#include <testhost/testhost_export.h>

namespace testhost::proto {

// The descriptor behind every alias.
TESTHOST_API const AsnTypeDesc* BaseDesc(const AsnTypeDesc* desc);

// The member records of a SEQUENCE or SET (aliases followed), or null.
TESTHOST_API const AsnSe_MemberDesc* Members(const AsnTypeDesc* desc);

// The member at path, made on demand (with every member on the way) when
// create is set; null when absent or when a name names no member.
TESTHOST_API AsnType* Member(AsnType& value, std::string_view path, bool create);
TESTHOST_API const AsnType* Member(const AsnType& value, std::string_view path);

// Sets the member at path from text, read as its kind says: a number or a
// named value for INTEGER and ENUMERATED, True/False (or 1/0) for BOOLEAN,
// the text itself for OCTET STRING, a number for REAL, named bits joined by
// "|" for BIT STRING, and for a fixed-point record its value with the
// decimals the text shows. Throws std::invalid_argument on a path or text
// that does not fit.
TESTHOST_API void SetValue(AsnType& value, std::string_view path, std::string_view text);
TESTHOST_API void SetText(AsnType& value, std::string_view path, std::string_view text);
TESTHOST_API void SetInt(AsnType& value, std::string_view path, std::int32_t number);
TESTHOST_API void SetBool(AsnType& value, std::string_view path, bool flag);
// A fixed-point record (value and decimals) or a REAL.
TESTHOST_API void SetNumber(AsnType& value, std::string_view path, double number, int decimals);

TESTHOST_API std::optional<std::string> Text(const AsnType& value, std::string_view path);
TESTHOST_API std::optional<std::int32_t> Int(const AsnType& value, std::string_view path);
TESTHOST_API std::optional<bool> Bool(const AsnType& value, std::string_view path);
// A REAL, or the value of a fixed-point record.
TESTHOST_API std::optional<double> Number(const AsnType& value, std::string_view path);

// Makes every mandatory member that is absent, in the value and in every
// member it holds, so that the value encodes.
TESTHOST_API void FillMandatory(AsnType& value);

// The whole BER encoding of a value; throws std::invalid_argument when it
// does not encode (a mandatory member missing).
TESTHOST_API std::vector<std::uint8_t> Encode(AsnType& value);

// A fresh value of desc's type decoded from octets; throws
// std::invalid_argument when they do not decode.
TESTHOST_API std::unique_ptr<AsnType> Decode(const AsnTypeDesc* desc, const std::uint8_t* octets, std::size_t length);

// A copy of value as a fresh value of desc's type (an alias's class, say),
// made by encoding and decoding, so that nothing is cast across types.
TESTHOST_API std::unique_ptr<AsnType> Convert(AsnType& value, const AsnTypeDesc* desc);

} // namespace testhost::proto
