// The schema as the generator sees it: modules of type and value assignments,
// parsed from the ASN.1 subset that protocol/schema/README.md describes, then
// resolved across every module at once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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
    std::string name;  // when builtin is None
    Location loc;
    const TypeDef* resolved = nullptr;  // set by the analyser for named types
};

enum class Kind { Alias, Enumerated, BitString, Sequence, SetOf, Choice };

// What a type is once every alias is followed: it decides how a member is held,
// which identifier it carries and how it is encoded.
enum class Base { Integer, Enumerated, Boolean, Real, OctetString, BitString, Sequence, SetOf, Choice };

struct NamedNumber {
    std::string name;
    int64_t value = 0;
    Location loc;
};

// A SEQUENCE member or a CHOICE alternative.
struct Member {
    std::string name;
    std::string cppName;  // the escaped C++ identifier
    std::optional<uint32_t> tag;  // context tag number
    bool explicitTag = false;     // EXPLICIT as written, or implied (a tagged CHOICE)
    bool optional = false;
    TypeRef type;
    Location loc;
};

struct Module;

struct TypeDef {
    std::string name;
    std::string cppName;
    Kind kind = Kind::Alias;
    Location loc;
    const Module* module = nullptr;
    TypeRef ref;                       // Alias: the type it is defined as; SetOf: the element
    std::vector<Member> members;       // Sequence members or Choice alternatives
    std::vector<NamedNumber> names;    // Enumerated values or named bits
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
    Location loc;
    std::vector<Import> imports;
    std::vector<std::unique_ptr<TypeDef>> types;  // in schema order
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
    std::vector<std::unique_ptr<Module>> modules;  // in dependency order after analysis
    std::map<std::string, const TypeDef*> types;   // every type by name
    std::map<const Module*, std::vector<const Module*>> dependencies;  // modules whose types a module uses
    std::map<const Module*, std::vector<DecodeSite>> sites;
};

}  // namespace asngen
