// The schema as the generator sees it: modules of type and value assignments,
// parsed from the ASN.1 subset that protocol/schema/README describes, then
// resolved across every module at once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace asngen {

// Where something was written, for error messages ("file:line: ...").
struct Location {
    std::string file;
    int line = 0;
    std::string str() const { return file + ":" + std::to_string(line); }
};

enum class Builtin { None, Integer, Real, Boolean, OctetString, BitString };

struct TypeDef;

// A reference to a type: a built-in or a type name, resolved after parsing.
struct TypeRef {
    Builtin builtin = Builtin::None;
    std::string name; // when builtin is None
    Location loc;
    const TypeDef* resolved = nullptr; // set by the analyser for named types
};

enum class Kind { Alias, Enumerated, BitString, Sequence, SetOf, Choice };

// What a type is once every alias is followed: it decides how a member is held,
// which identifier it carries and how it is encoded.
enum class Base { Integer, Enumerated, Boolean, Real, OctetString, BitString, Sequence, SetOf, Choice };

enum class TagClass : uint8_t { Universal = 0x00, Application = 0x40, Context = 0x80, Private = 0xC0 };

struct Tag {
    TagClass cls = TagClass::Context;
    uint32_t number = 0;
};

struct NamedNumber {
    std::string name;
    std::string cppName;
    int64_t value = 0;
    Location loc;
};

// A SEQUENCE member or a CHOICE alternative.
struct Member {
    std::string name;
    std::string cppName; // the escaped C++ identifier
    std::optional<Tag> tag; // as written
    bool explicitTag = false; // EXPLICIT as written, or implied (a tagged CHOICE)
    bool optional = false;
    TypeRef type;
    Location loc;

    // Filled by the analyser.
    Base base = Base::Integer; // the member type's underlying kind
    bool byPointer = false; // owned pointer (present or absent) rather than in place
    uint32_t writtenTag = 0; // the identifier written (outer one when EXPLICIT); 0 for an untagged CHOICE
    std::vector<uint32_t> acceptedTags; // the identifiers that start this member
    std::vector<uint32_t> innerTags; // EXPLICIT: the identifiers accepted inside
    uint32_t innerWrittenTag = 0; // EXPLICIT: the inner identifier written (0 for a CHOICE)
    int missingCode = 0; // mandatory SEQUENCE member: its missing-member site
    int explicitCode = 0; // EXPLICIT SEQUENCE member: its inner-identifier site
};

struct Module;

struct TypeDef {
    std::string name;
    std::string cppName;
    Kind kind = Kind::Alias;
    Location loc;
    const Module* module = nullptr;
    TypeRef ref; // Alias: the type it is defined as; SetOf: the element
    std::vector<Member> members; // Sequence members or Choice alternatives
    std::vector<NamedNumber> names; // Enumerated values or named bits
    // CHOICE marked "--@ lazy": a value is made only when asked for. _getref
    // with create makes the value of the alternative it stands on when none
    // is held, and assigning from a choice without a value holds none.
    bool lazy = false;

    // Filled by the analyser.
    Base base = Base::Integer; // what the type is once aliases are followed
    int lengthCode = 0; // SEQUENCE: length discrepancy site
    int bdecCode = 0; // SEQUENCE, SET OF: wrong outer identifier site
    int emptyCode = 0; // SEQUENCE without members: non-empty content site
    int elementCode = 0; // SET OF: element identifier site
    int choiceCode = 0; // CHOICE: unknown identifier site
};

struct ValueDef {
    std::string name;
    int64_t value = 0;
    Location loc;
};

struct Import {
    std::vector<std::pair<std::string, Location>> symbols;
    std::string module;
    Location loc;
};

struct Module {
    std::string name;
    std::string file;
    bool stub = false;
    Location loc;
    std::vector<Import> imports;
    std::vector<std::unique_ptr<TypeDef>> types; // in schema order
    std::vector<ValueDef> values;
};

// One decoding failure site of a module, numbered from -100 downward.
struct DecodeSite {
    int code = 0;
    const TypeDef* type = nullptr;
    std::string text;
};

// Everything the emitters need, for all modules.
struct Schema {
    std::vector<std::unique_ptr<Module>> modules; // in the order the files were given
    std::map<std::string, const TypeDef*> types; // every type by name
    // Modules whose classes a module's header needs complete (bases, members in place).
    std::map<const Module*, std::set<const Module*>> headerDeps;
    // Modules whose classes a module's translation unit uses at all.
    std::map<const Module*, std::set<const Module*>> sourceDeps;
    std::map<const Module*, std::vector<DecodeSite>> sites;
};

} // namespace asngen
