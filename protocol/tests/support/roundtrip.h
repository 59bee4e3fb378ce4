// Round trips of whole modules, driven by the type descriptors alone, so that
// every module's test checks every one of its types without naming them.
#pragma once

#include <vogmsg/vogmsg.h>

#include <string>
#include <vector>

// Fills every member of value through its descriptors and _getref: every
// OPTIONAL member present, every SET OF with two elements, named bits set,
// each primitive with a value of its own (so that members swapped on the way
// would show). A CHOICE stands on its alternative number variant modulo its
// number of alternatives.
void PopulateFully(AsnType& value, unsigned variant = 0);

// The number of variants PopulateFully needs so that every alternative of
// every CHOICE reachable from desc is chosen once: the largest number of
// alternatives found, at least 1.
unsigned VariantCount(const AsnTypeDesc& desc);

// The value's BER encoding (empty when it did not encode).
std::string EncodeToString(AsnType& value);
// The value's text dump.
std::string PrintToString(const AsnType& value);

// One entry of a module's table of decode codes as a test writes it out.
struct ExpectedCode {
    int code;
    std::string type;
    std::string text;
};
// Expects the generated table (ending with a null type) to hold exactly these entries.
void ExpectDecodeCodes(const AsnDecodeCodeDesc* table, const std::vector<ExpectedCode>& expected);

// Octets from hexadecimal text with blanks between them: Hex("30 0A A1").
std::string Hex(const char* text);
// The octets as upper-case hexadecimal text, for readable failure messages.
std::string ToHex(const std::string& bytes);

// Decodes bytes into value through its BDec with a recovery point of its own:
// 0 when the decode ended normally, else the failing site's code. consumed
// receives the bytes-decoded count.
int DecodeCode(const std::string& bytes, AsnType& value, AsnLen* consumed = nullptr);

// For every type of the module and every variant: create, populate, encode,
// decode into a fresh value, and expect the same encoding and the same print
// from the decoded value and from a clone.
void ExpectRoundTripAll(const AsnModuleDesc& module);
