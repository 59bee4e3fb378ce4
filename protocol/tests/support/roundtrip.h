// Round trips of whole modules, driven by the type descriptors alone, so that
// every module's test checks every one of its types without naming them.
#pragma once

#include <vogmsg/vogmsg.h>

#include <string>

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

// For every type of the module and every variant: create, populate, encode,
// decode into a fresh value, and expect the same encoding and the same print
// from the decoded value and from a clone.
void ExpectRoundTripAll(const AsnModuleDesc& module);
