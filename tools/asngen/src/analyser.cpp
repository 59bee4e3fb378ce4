/*
 * Runs a fixed series of passes over one Schema: modules and types are gathered into name maps,
 * references become pointers, each type gets its base, and then members are tagged, failure sites
 * numbered, names escaped and module dependencies collected. Later passes read what earlier ones
 * stored in the type and member nodes, so their order matters. Errors are gathered as text and
 * thrown at three checkpoints in Run, the first two placed where going on would follow null
 * pointers or endless alias chains. Analyse makes a new Analyser for each call, so nothing carries
 * over from one schema to the next.
 */
#include "analyser.h"

#include "cppnames.h"
#include "diagnostics.h"

#include <algorithm>
#include <functional>

namespace asngen {

// Packs a BER identifier into a word from the top octet down, leaving unused low octets zero.
// Numbers up to 30 take one octet, up to 127 two, and larger ones three, whose two groups of seven
// bits hold numbers up to 16383.
uint32_t TagWord(TagClass cls, bool constructed, uint32_t number)
{
    const uint32_t first = static_cast<uint32_t>(cls) | (constructed ? 0x20u : 0u);
    // The limit is 30 because 31, all five low bits set, announces that the number follows in
    // further octets.
    if (number <= 30)
        return (first | number) << 24;
    if (number < 128)
        return ((first | 0x1Fu) << 24) | (number << 16);
    // The high group carries the continuation bit 0x80. Number 200 gives 0x80 | 1 = 0x81 for the
    // second octet and 200 & 0x7F = 0x48 for the third.
    return ((first | 0x1Fu) << 24) | ((0x80u | (number >> 7)) << 16) | ((number & 0x7Fu) << 8);
}

namespace {

// Both words include the constructed bit: 0x30 is 0x20 | 16 for SEQUENCE and 0x31 is 0x20 | 17 for
// SET.
constexpr uint32_t kUniversalSeq = 0x30000000;
constexpr uint32_t kUniversalSetOf = 0x31000000;

uint32_t UniversalTag(Base b)
{
    switch (b) {
    case Base::Integer: return 0x02000000;
    case Base::Enumerated: return 0x0A000000;
    case Base::Boolean: return 0x01000000;
    case Base::Real: return 0x09000000;
    case Base::OctetString: return 0x04000000;
    case Base::BitString: return 0x03000000;
    case Base::Sequence: return kUniversalSeq;
    case Base::SetOf: return kUniversalSetOf;
    // A CHOICE has no tag of its own. TagMember deals with that base before it asks for a
    // universal tag.
    case Base::Choice: return 0;
    }
    return 0;
}

// BER lets string types arrive in primitive or constructed form, so these two accept a second word
// with bit 0x20 of the first octet set. UniversalTag still gives the primitive form for writing.
std::vector<uint32_t> UniversalAccepted(Base b)
{
    if (b == Base::OctetString)
        return {0x04000000, 0x24000000};
    if (b == Base::BitString)
        return {0x03000000, 0x23000000};
    return {UniversalTag(b)};
}

Base BuiltinBase(Builtin b)
{
    switch (b) {
    case Builtin::Integer: return Base::Integer;
    case Builtin::Real: return Base::Real;
    case Builtin::Boolean: return Base::Boolean;
    case Builtin::OctetString: return Base::OctetString;
    case Builtin::BitString: return Base::BitString;
    // None stands for a reference by name. ComputeBase tests for it before calling, and RefBase
    // comes here only when there is no resolved type, so the Integer returned below is just a
    // filler.
    case Builtin::None: break;
    }
    return Base::Integer;
}

// Cuts the folders and the last extension: "schema/Foo.asn" gives "Foo", and "a.b.asn" gives
// "a.b".
std::string Stem(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Good for one Run, which moves the schema out at the end. Nodes point at each other with raw
// pointers; these stay valid because modules are passed on by unique_ptr, which moves ownership
// and not the object.
class Analyser {
public:
    Schema Run(std::vector<std::unique_ptr<Module>> real, std::vector<std::unique_ptr<Module>> stubs)
    {
        CollectModules(std::move(real), std::move(stubs));
        CollectTypes();
        for (auto& mod : schema_.modules)
            ResolveModule(*mod);
        // A reference that failed to resolve is still null, and ComputeBase would dereference it.
        if (!errors_.empty())
            throw SchemaErrors(errors_);
        // All bases must be known before any type is analysed, since a member may refer to a type
        // that comes later or stands in another module.
        for (auto& mod : schema_.modules)
            for (auto& t : mod->types)
                ComputeBase(*t);
        // An alias cycle must stop the run here, because the loops in Underlying and ChoiceTags
        // follow aliases without a check of their own.
        if (!errors_.empty())
            throw SchemaErrors(errors_);
        for (auto& mod : schema_.modules)
            for (auto& t : mod->types)
                AnalyseType(*t);
        // These passes wait until every type is analysed: NumberSites reads explicitTag and
        // CollectDeps reads byPointer, both settled by AnalyseType.
        for (auto& mod : schema_.modules) {
            NumberSites(*mod);
            EscapeNames(*mod);
            CollectDeps(*mod);
        }
        CheckHeaderCycles();
        if (!errors_.empty())
            throw SchemaErrors(errors_);
        return std::move(schema_);
    }

private:
    // Only records the message. The caller carries on, so it must leave the data in a state the
    // rest of its pass can handle.
    void Error(const Location& loc, const std::string& msg) { errors_.push_back(loc.str() + ": error: " + msg); }

    // Takes the real modules first, so that a stub enters the schema only when its name is still
    // free. A wrong file name is reported but does not keep a module out, which avoids follow-up
    // errors about missing imports.
    void CollectModules(std::vector<std::unique_ptr<Module>> real, std::vector<std::unique_ptr<Module>> stubs)
    {
        std::map<std::string, Module*> byName;
        for (auto& mod : real) {
            if (Stem(mod->file) != mod->name)
                Error(mod->loc, "module " + mod->name + " must stand in a file named " + mod->name + ".asn");
            if (byName.count(mod->name)) {
                Error(mod->loc,
                      "module " + mod->name + " is defined twice (also " + byName[mod->name]->loc.str() + ")");
                // The first definition stays. The second remains in the parameter vector and is
                // destroyed with it.
                continue;
            }
            byName[mod->name] = mod.get();
            schema_.modules.push_back(std::move(mod));
        }
        std::map<std::string, Module*> stubByName;
        for (auto& stub : stubs) {
            stub->stub = true;
            if (Stem(stub->file) != stub->name)
                Error(stub->loc, "stub module " + stub->name + " must stand in a file named " + stub->name + ".asn");
            if (stubByName.count(stub->name)) {
                Error(stub->loc, "stub module " + stub->name + " is defined twice");
                continue;
            }
            stubByName[stub->name] = stub.get();
            auto it = byName.find(stub->name);
            if (it == byName.end()) {
                // The pointer is taken before the move below empties the unique_ptr.
                byName[stub->name] = stub.get();
                schema_.modules.push_back(std::move(stub));
                continue;
            }
            // The real module replaces the stub and must keep every name it promised.
            const Module& realMod = *it->second;
            // Only type names are compared; a real type may differ from its stub in kind and
            // members. The stub itself is not moved into the schema.
            for (const auto& t : stub->types) {
                const bool defined = std::any_of(realMod.types.begin(), realMod.types.end(),
                                                 [&](const auto& r) { return r->name == t->name; });
                if (!defined)
                    Error(realMod.loc,
                          "module " + realMod.name + " does not define " + t->name + ", which its stub " +
                              t->loc.str() + " defined");
            }
        }
        // Filled after the merge, so imports find the module that won and never a replaced stub.
        for (auto& mod : schema_.modules)
            modulesByName_[mod->name] = mod.get();
    }

    // Enters every type into one map across modules. On a duplicate the first definition keeps the
    // entry, and the error stops Run before the bases are computed.
    void CollectTypes()
    {
        for (auto& mod : schema_.modules) {
            for (auto& t : mod->types) {
                auto it = schema_.types.find(t->name);
                if (it != schema_.types.end()) {
                    Error(t->loc,
                          "type " + t->name + " is already defined at " + it->second->loc.str() +
                              " (all modules share one C++ namespace)");
                    continue;
                }
                // The type is entered even after this error, so references to it still resolve and
                // do not add errors of their own.
                if (IsRuntimeName(t->name))
                    Error(t->loc, "type name " + t->name + " is taken by the runtime library");
                schema_.types[t->name] = t.get();
            }
        }
    }

    // Looks in the module's own types first and then among its imports. On failure ref.resolved is
    // left as it was and an error stands recorded, either here or by ResolveModule for the import.
    void ResolveRef(const Module& mod, const std::map<std::string, const Module*>& imported, TypeRef& ref)
    {
        if (ref.builtin != Builtin::None)
            return;
        for (const auto& t : mod.types) {
            if (t->name == ref.name) {
                ref.resolved = t.get();
                return;
            }
        }
        auto imp = imported.find(ref.name);
        if (imp != imported.end()) {
            if (!imp->second)
                return; // the import itself was reported
            // The lookup cannot fail: ResolveModule stores a non-null module only after finding
            // the symbol in this same map.
            ref.resolved = schema_.types.at(ref.name);
            return;
        }
        // The search over all modules never resolves anything; it only separates a forgotten
        // import from a type that does not exist.
        auto any = schema_.types.find(ref.name);
        if (any != schema_.types.end())
            Error(ref.loc,
                  ref.name + " is defined in module " + any->second->module->name + " but " + mod.name +
                      " does not import it");
        else
            Error(ref.loc, "type " + ref.name + " is not defined");
    }

    // Builds the import table first and then resolves the module's references against it.
    // CollectTypes must have run for all modules, since an import may name one that comes later in
    // the list.
    void ResolveModule(Module& mod)
    {
        std::map<std::string, const Module*> imported;
        for (const auto& imp : mod.imports) {
            auto mit = modulesByName_.find(imp.module);
            if (mit == modulesByName_.end()) {
                Error(imp.loc, "module " + imp.module + " does not exist (add it, or a stub in stubs/)");
                // A null entry marks the symbol as already reported, so ten uses of it do not
                // bring ten more errors.
                for (const auto& [sym, loc] : imp.symbols)
                    imported[sym] = nullptr;
                continue;
            }
            for (const auto& [sym, loc] : imp.symbols) {
                auto tit = schema_.types.find(sym);
                // The symbol must be defined in the very module named; one that merely imports it
                // does not count.
                if (tit == schema_.types.end() || tit->second->module != mit->second) {
                    Error(loc, "module " + imp.module + " does not define " + sym);
                    imported[sym] = nullptr;
                    continue;
                }
                for (const auto& local : mod.types)
                    if (local->name == sym)
                        Error(local->loc, sym + " is both imported and defined here");
                imported[sym] = mit->second;
            }
        }
        for (auto& t : mod.types) {
            // Only these two kinds refer to another type as a whole. The others refer to types
            // through their members.
            if (t->kind == Kind::Alias || t->kind == Kind::SetOf)
                ResolveRef(mod, imported, t->ref);
            for (auto& m : t->members)
                ResolveRef(mod, imported, m.type);
        }
    }

    // Follows aliases to the underlying kind; reports alias cycles.
    void ComputeBase(TypeDef& t)
    {
        // Holds the aliases passed so far. With A defined as B and B as A, the walk from A records
        // A and B, meets A again and reports it; the walk from B reports B as well.
        std::vector<const TypeDef*> chain;
        const TypeDef* cur = &t;
        while (cur->kind == Kind::Alias) {
            if (std::find(chain.begin(), chain.end(), cur) != chain.end()) {
                Error(t.loc, "alias " + t.name + " is defined in terms of itself");
                return;
            }
            chain.push_back(cur);
            if (cur->ref.builtin != Builtin::None) {
                t.base = BuiltinBase(cur->ref.builtin);
                return;
            }
            // Not null here, because Run has already thrown if any reference was unresolved.
            cur = cur->ref.resolved;
        }
        switch (cur->kind) {
        case Kind::Enumerated: t.base = Base::Enumerated; break;
        case Kind::BitString: t.base = Base::BitString; break;
        case Kind::Sequence: t.base = Base::Sequence; break;
        case Kind::SetOf: t.base = Base::SetOf; break;
        case Kind::Choice: t.base = Base::Choice; break;
        // Cannot be reached, as the loop above ends only on another kind.
        case Kind::Alias: break;
        }
    }

    // For a resolved type this is right only after ComputeBase has visited it, which Run completes
    // for all types before AnalyseType starts.
    static Base RefBase(const TypeRef& r) { return r.resolved ? r.resolved->base : BuiltinBase(r.builtin); }

    // The identifiers any alternative of a CHOICE begins with.
    static std::vector<uint32_t> ChoiceTags(const TypeDef& choice)
    {
        const TypeDef* t = &choice;
        while (t->kind == Kind::Alias)
            t = t->ref.resolved;
        // Gathers what TagMember stored in the alternatives, which is why TagMember has an inner
        // CHOICE analysed before it asks for these.
        std::vector<uint32_t> tags;
        for (const auto& alt : t->members)
            tags.insert(tags.end(), alt.acceptedTags.begin(), alt.acceptedTags.end());
        return tags;
    }

    // Returns null for a builtin reference. For a CHOICE base it gives the type that holds the
    // alternatives, even when the member names an alias.
    const TypeDef* Underlying(const TypeRef& r)
    {
        const TypeDef* t = r.resolved;
        while (t && t->kind == Kind::Alias)
            t = t->ref.resolved;
        return t;
    }

    // Sets the tag word to write and those to accept when reading. The cases are tried in order:
    // CHOICE types, no tag, EXPLICIT, and what remains is an implicit tag. Explicit tags also fill
    // the inner words, which describe the value inside the wrapper.
    void TagMember(Member& m, bool alternative)
    {
        m.base = RefBase(m.type);
        if (m.base == Base::Choice) {
            const TypeDef* inner = Underlying(m.type);
            // The CHOICE may be defined later or in another module, so it is analysed on demand;
            // Run's own visit to it then returns at once.
            if (!analysed_.count(inner))
                AnalyseType(const_cast<TypeDef&>(*inner));
            if (!m.tag) {
                // Zero says that the member has no identifier of its own: the chosen alternative's
                // is written, and any alternative's may begin it.
                m.writtenTag = 0;
                m.acceptedTags = ChoiceTags(*inner);
                return;
            }
            // A CHOICE cannot be tagged implicitly.
            m.explicitTag = true;
            m.writtenTag = TagWord(m.tag->cls, true, m.tag->number);
            m.acceptedTags = {m.writtenTag};
            m.innerTags = ChoiceTags(*inner);
            m.innerWrittenTag = 0;
            return;
        }
        if (!m.tag) {
            m.writtenTag = UniversalTag(m.base);
            m.acceptedTags = UniversalAccepted(m.base);
            return;
        }
        if (m.explicitTag) {
            if (alternative)
                Error(m.loc, "EXPLICIT is only supported on alternatives whose type is a CHOICE");
            // The outer tag is constructed even around a primitive value, because it wraps a
            // complete encoding. For an INTEGER the inner word is 0x02000000.
            m.writtenTag = TagWord(m.tag->cls, true, m.tag->number);
            m.acceptedTags = {m.writtenTag};
            m.innerWrittenTag = UniversalTag(m.base);
            m.innerTags = UniversalAccepted(m.base);
            return;
        }
        // An implicit tag replaces class and number, but the constructed bit still follows the
        // type. SEQUENCE and SET OF exist only in constructed form, the two string types are read
        // in both, and the rest are primitive.
        const bool constructedOnly = m.base == Base::Sequence || m.base == Base::SetOf;
        const uint32_t prim = TagWord(m.tag->cls, false, m.tag->number);
        const uint32_t cons = TagWord(m.tag->cls, true, m.tag->number);
        m.writtenTag = constructedOnly ? cons : prim;
        if (constructedOnly)
            m.acceptedTags = {cons};
        else if (m.base == Base::OctetString || m.base == Base::BitString)
            m.acceptedTags = {prim, cons};
        else
            m.acceptedTags = {prim};
    }

    void AnalyseType(TypeDef& t)
    {
        // TagMember may have brought a CHOICE here before Run reaches it; a second pass would
        // report its errors twice.
        if (!analysed_.insert(&t).second)
            return;
        std::set<std::string> seen;
        for (auto& m : t.members) {
            if (!seen.insert(m.name).second)
                Error(m.loc, "'" + m.name + "' is named twice in " + t.name);
        }
        std::set<int64_t> numbers;
        std::set<std::string> names;
        for (const auto& nn : t.names) {
            if (!names.insert(nn.name).second)
                Error(nn.loc, "'" + nn.name + "' is named twice in " + t.name);
            if (!numbers.insert(nn.value).second)
                Error(nn.loc, "number " + std::to_string(nn.value) + " is given twice in " + t.name);
            // A named bit is a position and starts at 0, while an enumerated number may use the
            // whole signed 32-bit range. So -1 is refused for a bit only, and 2147483648 for both.
            if (nn.value < (t.kind == Kind::BitString ? 0 : INT32_MIN) || nn.value > INT32_MAX)
                Error(nn.loc, "number " + std::to_string(nn.value) + " of '" + nn.name + "' is out of range");
        }
        switch (t.kind) {
        case Kind::Sequence:
            for (auto& m : t.members) {
                TagMember(m, false);
                // What is not held by pointer sits in the class by value, a mandatory SET OF
                // included. CollectDeps relies on this to know which classes must be complete in
                // the header.
                m.byPointer = m.optional || m.base == Base::Sequence || m.base == Base::Choice;
                if (m.explicitTag && !m.optional)
                    Error(m.loc, "a mandatory EXPLICIT member is not supported; " + m.name + " must be OPTIONAL");
                if (m.base == Base::SetOf && m.optional)
                    Error(m.loc, "an OPTIONAL SET OF member is not supported (" + m.name + ")");
            }
            break;
        case Kind::Choice: {
            std::map<uint32_t, const Member*> used;
            // Kept apart from the identifiers because tags of different classes, such as [1] and
            // [APPLICATION 1], differ as identifiers and yet would give the same choiceId.
            std::map<uint32_t, const Member*> ids;
            for (auto& m : t.members) {
                if (!m.tag) {
                    Error(m.loc, "alternative " + m.name + " of " + t.name + " needs a tag");
                    // Without a tag there is no number to record, so the alternative is left
                    // untagged; the error makes Run throw before the schema is returned.
                    continue;
                }
                // The tag number is the alternative's choiceId.
                auto [idIt, freshId] = ids.emplace(m.tag->number, &m);
                if (!freshId)
                    Error(m.loc,
                          "alternatives " + idIt->second->name + " and " + m.name + " of " + t.name +
                              " share the tag number " + std::to_string(m.tag->number));
                TagMember(m, true);
                m.byPointer = true;
                // Every accepted word is checked, not just the written one, since a decoder must
                // tell the alternatives apart by any form that can arrive.
                for (uint32_t tag : m.acceptedTags) {
                    auto [it, fresh] = used.emplace(tag, &m);
                    if (!fresh)
                        Error(m.loc,
                              "alternatives " + it->second->name + " and " + m.name + " of " + t.name +
                                  " share an identifier");
                }
            }
            break;
        }
        case Kind::SetOf:
            // The base looks through aliases, so an alias of a SEQUENCE is accepted as the element
            // type.
            if (RefBase(t.ref) != Base::Sequence)
                Error(t.ref.loc, "the elements of SET OF " + t.name + " must be a SEQUENCE type");
            break;
        case Kind::Alias:
        case Kind::Enumerated:
        case Kind::BitString: break;
        }
    }

    // Hands out codes downward from -100, afresh in each module, in the order of types and
    // members. A SEQUENCE with two mandatory members at the start of a module gets -100 and -101
    // for the missing members, -102 for the length and -103 for the wrong tag. Adding or moving a
    // member therefore shifts every later code of that module.
    void NumberSites(Module& mod)
    {
        // Indexing creates the entry, so a module without any site still has an empty list.
        auto& sites = schema_.sites[&mod];
        int next = -100;
        auto site = [&](const TypeDef& t, const std::string& text) {
            sites.push_back({next, &t, text});
            return next--;
        };
        const std::string missing = "ERROR - SEQUENCE is missing non-optional elmt.";
        for (auto& t : mod.types) {
            switch (t->kind) {
            case Kind::Sequence:
                if (t->members.empty()) {
                    t->emptyCode = site(*t, "Expected an empty sequence");
                } else {
                    for (auto& m : t->members) {
                        if (!m.optional)
                            m.missingCode = site(*t, missing);
                        // In a schema that passes, an explicit member is OPTIONAL and so has this
                        // code but no missingCode.
                        if (m.explicitTag)
                            m.explicitCode = site(*t, "Unexpected Tag");
                    }
                    t->lengthCode = site(*t, "ERROR - Length discrepancy on sequence.");
                }
                t->bdecCode = site(*t, t->name + "::BDec: ERROR - wrong tag");
                break;
            case Kind::SetOf:
                t->bdecCode = site(*t, t->name + "::BDec: ERROR - wrong tag");
                t->elementCode = site(*t, "Unexpected Tag");
                break;
            case Kind::Choice: t->choiceCode = site(*t, "ERROR - unexpected tag in CHOICE"); break;
            case Kind::Alias:
            case Kind::Enumerated:
            case Kind::BitString: break;
            }
        }
    }

    // Works per type, so equal member names in different types do not clash. Collisions are looked
    // for after escaping, because names that differ in the schema can meet here: a-b becomes a_b.
    void EscapeNames(Module& mod)
    {
        for (auto& t : mod.types) {
            t->cppName = CppName(t->name, NameScope::Type);
            const NameScope scope = t->kind == Kind::Choice ? NameScope::ChoiceAlt : NameScope::SeqMember;
            std::map<std::string, const Member*> cpp;
            for (auto& m : t->members) {
                m.cppName = CppName(m.name, scope);
                // C++ reserves the class's own name inside the class for its constructors, so a
                // member with that name gets an underscore.
                if (m.cppName == t->cppName)
                    m.cppName += "_";
                auto [it, fresh] = cpp.emplace(m.cppName, &m);
                if (!fresh)
                    Error(m.loc,
                          "'" + m.name + "' and '" + it->second->name + "' of " + t->name +
                              " become the same C++ name " + m.cppName);
            }
            const NameScope nscope = t->kind == Kind::BitString ? NameScope::NamedBit : NameScope::EnumValue;
            std::map<std::string, const NamedNumber*> cppNames;
            for (auto& nn : t->names) {
                nn.cppName = CppName(nn.name, nscope);
                if (nn.cppName == t->cppName)
                    nn.cppName += "_";
                auto [it, fresh] = cppNames.emplace(nn.cppName, &nn);
                if (!fresh)
                    Error(nn.loc,
                          "'" + nn.name + "' and '" + it->second->name + "' of " + t->name +
                              " become the same C++ name " + nn.cppName);
            }
        }
    }

    // Records two sets per module: every other module it uses goes into the source set, and those
    // whose classes must be complete go into the header set as well. Builtins and the module's own
    // types add nothing.
    void CollectDeps(const Module& mod)
    {
        auto& header = schema_.headerDeps[&mod];
        auto& source = schema_.sourceDeps[&mod];
        auto use = [&](const TypeRef& r, bool complete) {
            if (!r.resolved || r.resolved->module == &mod)
                return;
            source.insert(r.resolved->module);
            if (complete)
                header.insert(r.resolved->module);
        };
        for (const auto& t : mod.types) {
            if (t->kind == Kind::Alias)
                use(t->ref, true);
            // The element type of a SET OF is not needed complete in the header, so it counts for
            // the source only.
            if (t->kind == Kind::SetOf)
                use(t->ref, false);
            // Only a SEQUENCE member held by value needs its class complete; for one held by
            // pointer a declaration is enough.
            for (const auto& m : t->members)
                use(m.type, t->kind == Kind::Sequence && !m.byPointer);
        }
    }

    // Walks the header dependencies depth first. Cycles through pointers are allowed, as
    // CollectDeps leaves those out of the header set.
    void CheckHeaderCycles()
    {
        std::map<const Module*, int> state; // 1 visiting, 2 done
        std::function<bool(const Module*, std::vector<const Module*>&)> visit = [&](const Module* m,
                                                                                    std::vector<const Module*>& path) {
            if (state[m] == 2)
                return true;
            // The module is still on the current path, so the path leads back to it. If A needs B
            // and B needs A, the message ends in "A -> B -> A"; modules that merely led to the
            // cycle are listed in front.
            if (state[m] == 1) {
                std::string cycle;
                for (const Module* p : path)
                    cycle += p->name + " -> ";
                Error(m->loc, "modules need each other's classes complete: " + cycle + m->name);
                return false;
            }
            state[m] = 1;
            path.push_back(m);
            for (const Module* d : schema_.headerDeps[m])
                if (!visit(d, path))
                    return false;
            path.pop_back();
            state[m] = 2;
            return true;
        };
        for (const auto& m : schema_.modules) {
            std::vector<const Module*> path;
            // Stops at the first cycle, because modules on the failed path keep state 1 and a
            // further search would take them for cycles of their own.
            if (!visit(m.get(), path))
                return;
        }
    }

    // Owns every module; the pointers in the two members below refer to objects inside it.
    Schema schema_;
    std::map<std::string, const Module*> modulesByName_;
    // Holds types whose analysis has begun, entered before their members are looked at.
    std::set<const TypeDef*> analysed_;
    std::vector<std::string> errors_;
};

} // namespace

// Takes over both lists. Modules that do not enter the schema are destroyed before it returns or
// throws.
Schema Analyse(std::vector<std::unique_ptr<Module>> real, std::vector<std::unique_ptr<Module>> stubs)
{
    Analyser a;
    return a.Run(std::move(real), std::move(stubs));
}

} // namespace asngen
