// Inside the library: the common number form that variant conversions pass
// through, exact decimals, and the English number texts.
#pragma once

#include <com/variant.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace com {

using uint128 = unsigned __int128;

constexpr uint128 kDecimalMax = (static_cast<uint128>(1) << 96) - 1;

// An exact decimal: mantissa (at most 96 bits) / 10^scale, with a sign.
struct Decimal {
    bool negative = false;
    int scale = 0;
    uint128 mantissa = 0;
};

struct Number {
    enum Kind { Signed, Unsigned, Real, Exact } kind = Signed;
    int64_t s = 0;
    uint64_t u = 0;
    double r = 0;
    Decimal d;
    int realDigits = 15; // significant digits a Real keeps in text
};

Decimal DecimalFromVariant(const DECIMAL& dec);
DECIMAL DecimalToVariant(const Decimal& d);
// False when the value needs more than 96 bits at scale 0.
bool DecimalFromDouble(double value, Decimal& out);
double DecimalToDouble(const Decimal& d);
// Rounds half to even to an integer.
void DecimalRoundToInteger(const Decimal& d, bool& negative, uint128& magnitude);
// To the given scale, rounding half to even; false when the result overflows 96 bits.
bool DecimalRescale(const Decimal& d, int scale, Decimal& out);
std::string DecimalToText(const Decimal& d);

// Parses an English number ("-1,234.5e3", spaces around allowed) into an
// Exact when it fits a DECIMAL, else a Real; false when it is no number.
bool ParseNumber(std::string_view text, Number& out);
std::string RealToText(double value, int digits);

// Dates: days since 1899-12-30 with the time as the fraction.
constexpr double kMinDate = -657434.0; // 1 January 100
constexpr double kMaxDate = 2958465.99998842593; // 31 December 9999, 23:59:59
std::string DateToText(double date, unsigned long flags);
bool ParseDate(std::string_view text, double& out);

} // namespace com
