// How a schema name becomes a C++ identifier.
//
// The escape rule, the one rule for every name (types, members, alternatives,
// named values and bits): each hyphen becomes an underscore, and when the
// result is a C++ keyword or alternative token, a name that common system
// headers define as a macro (stdin, major, unix, TRUE, OPTIONAL, ...), or a
// name that the generated class itself already uses for an operation or a
// field (Print, Clone, count, choiceId, ...) or that its operations use for
// their own parameters and variables (o, b, env, create, ...), one underscore
// is appended:
// "delete" becomes delete_, "Print" becomes Print_. Only the C++ identifier
// changes; descriptors, printing and _getref keep the schema name.
#pragma once

#include "schema.h"

#include <string>

namespace asngen {

// Which generated class a name lives in decides which of its own names are taken.
enum class NameScope {
    Type, // a class in namespace Vog
    SeqMember, // a data member of a SEQUENCE
    ChoiceAlt, // a pointer in a CHOICE's union, and its ...Cid enumerator
    EnumValue, // an enumerator of an ENUMERATED class (derived from AsnEnum)
    NamedBit, // an enumerator of a BIT STRING class (derived from AsnBits)
};

std::string CppName(const std::string& schemaName, NameScope scope);

// Names of the runtime that a schema type may not take, since generated code
// refers to them unqualified inside namespace Vog.
bool IsRuntimeName(const std::string& name);

} // namespace asngen
