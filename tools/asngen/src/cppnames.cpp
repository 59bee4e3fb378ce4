/*
 * Settles how a schema name appears in generated C++. CppName turns hyphens into underscores and
 * appends one more underscore when the result is in a word list that matters for its scope.
 * IsRuntimeName only answers whether a type name is taken, which the analyser treats as an error
 * rather than renaming the type. The lists are function-local statics, built at first use, and
 * they match whole words with case respected.
 */
#include "cppnames.h"

#include <set>

namespace asngen {

namespace {

const std::set<std::string>& Keywords()
{
    // Includes the alternative operator words such as "and", "not" and "xor", which are as
    // reserved in C++ as "class".
    static const std::set<std::string> words = {
        "alignas",     "alignof",   "and",        "and_eq",    "asm",      "auto",         "bitand",
        "bitor",       "bool",      "break",      "case",      "catch",    "char",         "char8_t",
        "char16_t",    "char32_t",  "class",      "compl",     "concept",  "const",        "consteval",
        "constexpr",   "constinit", "const_cast", "continue",  "co_await", "co_return",    "co_yield",
        "decltype",    "default",   "delete",     "do",        "double",   "dynamic_cast", "else",
        "enum",        "explicit",  "export",     "extern",    "false",    "float",        "for",
        "friend",      "goto",      "if",         "inline",    "int",      "long",         "mutable",
        "namespace",   "new",       "noexcept",   "not",       "not_eq",   "nullptr",      "operator",
        "or",          "or_eq",     "private",    "protected", "public",   "register",     "reinterpret_cast",
        "requires",    "return",    "short",      "signed",    "sizeof",   "static",       "static_assert",
        "static_cast", "struct",    "switch",     "template",  "this",     "thread_local", "throw",
        "true",        "try",       "typedef",    "typeid",    "typename", "union",        "unsigned",
        "using",       "virtual",   "void",       "volatile",  "wchar_t",  "while",        "xor",
        "xor_eq",
    };
    return words;
}

// Macros of the C library, glibc, GNU mode compilers and the Win32 layer.
const std::set<std::string>& Macros()
{
    // Case counts: a member named "min" is renamed and one named "Min" is not.
    static const std::set<std::string> words = {
        "NULL",     "EOF",      "BUFSIZ",    "stdin", "stdout", "stderr", "errno",    "assert",   "major", "minor",
        "makedev",  "unix",     "linux",     "i386",  "TRUE",   "FALSE",  "OPTIONAL", "IN",       "OUT",   "DELETE",
        "VOID",     "CALLBACK", "interface", "min",   "max",    "near",   "far",      "pascal",   "cdecl", "small",
        "offsetof", "setjmp",   "signal",    "isnan", "isinf",  "FD_SET", "MAX_PATH", "INFINITE", "ERROR", "CONST",
    };
    return words;
}

// What every generated class inherits from AsnType or declares itself.
const std::set<std::string>& ClassNames()
{
    static const std::set<std::string> words = {
        "Clone",    "BEnc",      "BDec",    "BEncContent", "BDecContent", "BEncPdu",         "BDecPdu",
        "Print",    "_getdesc",  "_getref", "_swapref",    "_getrefs",    "_takerefs",       "_underlay",
        "_unshare", "_typename", "_desc",   "_mdescs",     "_nmdescs",    "ConstructHelper", "AsnType",
    };
    return words;
}

// Parameters and locals of the generated operations, which a member of the
// same name would shadow (or be shadowed by).
const std::set<std::string>& LocalNames()
{
    static const std::set<std::string> words = {
        "b",
        "l",
        "o",
        "os",
        "env",
        "tag1",
        "create",
        "membername",
        "totalLen",
        "elmtLen",
        "elmtLen0",
        "elmtLen1",
        "seqBytesDecoded",
        "bytesDecoded",
        "bytesEncoded",
        "innerTag",
        "innerLen",
        "indentLevel",
        "indentStep",
    };
    return words;
}

// Names a CHOICE class has in addition to those in ClassNames. They are taken for alternatives
// only: "value" becomes "value_" in a CHOICE but stays "value" in a SEQUENCE.
const std::set<std::string>& ChoiceNames()
{
    static const std::set<std::string> words = {"choiceId", "value", "ChoiceIdEnum", "Release", "id"};
    return words;
}

// Members of AsnInt, AsnEnum and AsnBits, which an enumerator would hide.
const std::set<std::string>& PrimitiveNames()
{
    static const std::set<std::string> words = {
        "value",  "Set",    "ReSet",     "bitLen", "bits",   "BitLen",  "BitOcts", "SetBit",
        "ClrBit", "GetBit", "BitsEquiv", "Clear",  "AsnInt", "AsnEnum", "AsnBits",
    };
    return words;
}

} // namespace

// Depends on nothing but its arguments, so a name gets the same form wherever it is asked for with
// the same scope. Clashes between two names of one type are left to the caller, which sees them
// all.
std::string CppName(const std::string& schemaName, NameScope scope)
{
    std::string id = schemaName;
    // Done before the lookups, because a hyphenated name can turn into a reserved one:
    // "const-cast" becomes "const_cast", which is a keyword, and ends as "const_cast_".
    for (char& c : id)
        if (c == '-')
            c = '_';
    // These two lists apply in every scope: a keyword is never an identifier, and the preprocessor
    // replaces macros without regard to classes or namespaces.
    bool taken = Keywords().count(id) || Macros().count(id);
    switch (scope) {
    // Library names are not looked up for types here; the analyser tests those with IsRuntimeName
    // and refuses them.
    case NameScope::Type: break;
    case NameScope::SeqMember: taken = taken || ClassNames().count(id) || LocalNames().count(id); break;
    case NameScope::ChoiceAlt:
        taken = taken || ClassNames().count(id) || ChoiceNames().count(id) || LocalNames().count(id);
        break;
    case NameScope::EnumValue:
    // Enumerators and named bits are checked against the members of the primitive classes instead
    // of LocalNames, so "Clear" becomes "Clear_" while "tag1" stays as it is.
    case NameScope::NamedBit: taken = taken || ClassNames().count(id) || PrimitiveNames().count(id); break;
    }
    // One underscore is enough, since no word in the lists ends in one. A new list entry ending in
    // an underscore would break that.
    return taken ? id + "_" : id;
}

// Expects the name as written in the schema, before any escaping. A type added to the runtime
// library has to be entered here too, or a schema type of that name would pass the check.
bool IsRuntimeName(const std::string& name)
{
    static const std::set<std::string> names = {
        "AsnType",
        "AsnInt",
        "AsnEnum",
        "AsnReal",
        "AsnBool",
        "AsnOcts",
        "AsnBits",
        "AsnOid",
        "AsnNull",
        "AsnAny",
        "AsnBuf",
        "AsnBuffer",
        "AsnTag",
        "AsnLen",
        "AsnRecovery",
        "AsnDecodeError",
        "AsnCodeText",
        "AsnTypeDesc",
        "AsnNamesTypeDesc",
        "AsnEnumTypeDesc",
        "AsnMembersTypeDesc",
        "AsnSe_TypeDesc",
        "AsnChoiceTypeDesc",
        "AsnListTypeDesc",
        "AsnAliasTypeDesc",
        "AsnNameDesc",
        "AsnMemberDesc",
        "AsnSe_MemberDesc",
        "AsnChoiceMemberDesc",
        "AsnModuleDesc",
        "AsnDecodeCodeDesc",
        "StrStk",
        "EXTERNAL",
        "EXTERNALChoice",
        "AnyInfo",
        "HashSlot",
        "ENV_TYPE",
        "ObjectDescriptor",
        "NumericString",
        "PrintableString",
        "TeletexString",
        "T61String",
        "VideotexString",
        "IA5String",
        "GraphicString",
        "VisibleString",
        "ISO646String",
        "GeneralString",
        "UTCTime",
        "GeneralizedTime",
    };
    return names.count(name) > 0;
}

} // namespace asngen
