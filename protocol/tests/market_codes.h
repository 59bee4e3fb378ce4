// A module's decode codes as a test writes them out, checked against the
// generated table. Shared by the market and participant tests; plain arrays
// rather than vectors of strings keep the long tables quick to compile.
#pragma once

#include "roundtrip.h"

#include <vogmsg/vogmsg.h>

#include <iterator>
#include <string>
#include <vector>

namespace topics_test {

struct Code {
    int code;
    const char* type;
    const char* text; // nullptr: the type's wrong-tag text
};

constexpr const char* kMissing = "ERROR - SEQUENCE is missing non-optional elmt.";
constexpr const char* kLength = "ERROR - Length discrepancy on sequence.";
constexpr const char* kWrongTag = nullptr;

struct ModuleCodes {
    const char* module;
    const AsnDecodeCodeDesc* generated;
    const Code* begin;
    const Code* end;
};

template <size_t N> ModuleCodes Codes(const char* module, const AsnDecodeCodeDesc* generated, const Code (&expected)[N])
{
    return {module, generated, std::begin(expected), std::end(expected)};
}

inline void ExpectModuleCodes(const ModuleCodes& m)
{
    std::vector<ExpectedCode> expected;
    for (const Code* c = m.begin; c != m.end; ++c)
        expected.push_back({c->code, c->type, c->text ? c->text : std::string(c->type) + "::BDec: ERROR - wrong tag"});
    ExpectDecodeCodes(m.generated, expected);
}

} // namespace topics_test
