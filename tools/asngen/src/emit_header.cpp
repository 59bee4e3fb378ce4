#include "emitter.h"

#include <functional>
#include <sstream>

namespace asngen {

using namespace emit;

namespace {

// Classes in an order where every base class and every member held in place
// is complete before it is used; otherwise schema order.
std::vector<const TypeDef*> DeclarationOrder(const Module& mod)
{
    std::vector<const TypeDef*> order;
    std::set<const TypeDef*> done;
    std::function<void(const TypeDef*)> visit = [&](const TypeDef* t) {
        if (!t || t->module != &mod || done.count(t))
            return;
        done.insert(t);
        if (t->kind == Kind::Alias)
            visit(t->ref.resolved);
        for (const auto& m : t->members)
            if (t->kind == Kind::Sequence && !m.byPointer)
                visit(m.type.resolved);
        order.push_back(t);
    };
    for (const auto& t : mod.types)
        visit(t.get());
    return order;
}

void CodecDeclarations(std::ostream& o)
{
    o << "    AsnType* Clone() const override;\n"
         "    AsnLen BEncContent(AsnBuf& b);\n"
         "    void BDecContent(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env);\n"
         "    AsnLen BEnc(AsnBuf& b) override;\n"
         "    void BDec(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env) override;\n"
         "    int BEncPdu(AsnBuf& b, AsnLen& bytesEncoded);\n"
         "    int BDecPdu(AsnBuf& b, AsnLen& bytesDecoded);\n"
         "    void Print(std::ostream& os) const override;\n"
         "    const AsnTypeDesc* _getdesc() const override;\n"
         "    AsnType* _getref(const char* membername, bool create = false) override;\n";
}

// A SEQUENCE's or CHOICE's decode into a sink (see AsnLeafSink), the same
// walk as BDecContent's and BDec's.
void SinkDeclarations(std::ostream& o)
{
    o << "    static void BDecContentSink(AsnBuf& b, AsnTag tag, AsnLen elmtLen, AsnLen& bytesDecoded, ENV_TYPE env,\n"
         "                                AsnLeafSink& sink);\n"
         "    static void BDecSink(AsnBuf& b, AsnLen& bytesDecoded, ENV_TYPE env, AsnLeafSink& sink);\n";
}

void EmitAlias(std::ostream& o, const TypeDef& t)
{
    const std::string& n = t.cppName;
    const std::string b = ClassOf(t.ref);
    o << "class VOGMSG_API " << n << " : public " << b << " {\npublic:\n";
    o << "    " << n << "() = default;\n";
    switch (t.base) {
    case Base::OctetString:
        o << "    " << n << "(const char* str) : " << b << "(str) {}\n";
        o << "    " << n << "(const char* str, AsnLen len) : " << b << "(str, len) {}\n";
        o << "    " << n << "(const " << b << "& o) : " << b << "(o) {}\n";
        o << "    " << n << "(const " << n << "& o) : " << b << "(o) {}\n";
        o << "    " << n << "& operator=(const " << n
          << "& o)\n    {\n        ReSet(o);\n        return *this;\n    }\n";
        o << "    " << n << "& operator=(const char* str)\n    {\n        ReSet(str);\n        return *this;\n    }\n";
        break;
    case Base::BitString:
        o << "    " << n << "(AsnLen numBits) : " << b << "(numBits) {}\n";
        o << "    " << n << "(const char* bitOcts, AsnLen numBits) : " << b << "(bitOcts, numBits) {}\n";
        if (b != "AsnBits")
            o << "    " << n << "(const AsnBits& o) : " << b << "(o) {}\n";
        o << "    " << n << "(const " << b << "& o) : " << b << "(o) {}\n";
        o << "    " << n << "(const " << n << "& o) : " << b << "(o) {}\n";
        o << "    " << n << "& operator=(const " << n
          << "& o)\n    {\n        ReSet(o);\n        return *this;\n    }\n";
        break;
    case Base::Integer:
    case Base::Enumerated:
    case Base::Boolean:
    case Base::Real: {
        const char* arg = t.base == Base::Boolean ? "bool" : t.base == Base::Real ? "double" : "int32_t";
        o << "    " << n << "(" << arg << " val) : " << b << "(val) {}\n";
        o << "    " << n << "(const " << n << "& o) = default;\n";
        o << "    " << n << "& operator=(const " << n << "& o) = default;\n";
        break;
    }
    case Base::Sequence:
    case Base::SetOf:
    case Base::Choice:
        o << "    " << n << "(const " << n << "& o) : " << b << "(o) {}\n";
        o << "    ~" << n << "() override = default;\n";
        o << "    " << n << "& operator=(const " << n << "& o)\n    {\n        " << b
          << "::operator=(o);\n        return *this;\n    }\n";
        break;
    }
    o << "\n    AsnType* Clone() const override;\n";
    o << "    const AsnTypeDesc* _getdesc() const override;\n\n";
    o << "    static const AsnAliasTypeDesc _desc;\n};\n\n";
}

void EmitNamedConstants(std::ostream& o, const TypeDef& t, const char* underlying)
{
    if (t.names.empty())
        return;
    o << "    enum : " << underlying << " {\n";
    for (const auto& nn : t.names)
        o << "        " << nn.cppName << " = " << nn.value << ",\n";
    o << "    };\n\n";
}

void EmitEnumerated(std::ostream& o, const TypeDef& t)
{
    const std::string& n = t.cppName;
    o << "class VOGMSG_API " << n << " : public AsnEnum {\npublic:\n";
    EmitNamedConstants(o, t, "int32_t");
    o << "    " << n << "() = default;\n";
    o << "    " << n << "(int32_t val) : AsnEnum(val) {}\n";
    o << "    " << n << "(const " << n << "& o) = default;\n";
    o << "    " << n << "& operator=(const " << n << "& o) = default;\n\n";
    o << "    const AsnTypeDesc* _getdesc() const override;\n\n";
    o << "    static const AsnEnumTypeDesc _desc;\n";
    o << "    static const AsnNameDesc _nmdescs[];\n};\n\n";
}

void EmitBitString(std::ostream& o, const TypeDef& t)
{
    const std::string& n = t.cppName;
    o << "class VOGMSG_API " << n << " : public AsnBits {\npublic:\n";
    EmitNamedConstants(o, t, "AsnLen");
    o << "    " << n << "() = default;\n";
    o << "    " << n << "(AsnLen numBits) : AsnBits(numBits) {}\n";
    o << "    " << n << "(const char* bitOcts, AsnLen numBits) : AsnBits(bitOcts, numBits) {}\n";
    o << "    " << n << "(const AsnBits& o) : AsnBits(o) {}\n";
    o << "    " << n << "(const " << n << "& o) : AsnBits(o) {}\n";
    o << "    " << n << "& operator=(const " << n << "& o)\n    {\n        ReSet(o);\n        return *this;\n    }\n\n";
    o << "    const AsnTypeDesc* _getdesc() const override;\n\n";
    o << "    static const AsnNamesTypeDesc _desc;\n";
    o << "    static const AsnNameDesc _nmdescs[];\n};\n\n";
}

void EmitSequence(std::ostream& o, const TypeDef& t)
{
    const std::string& n = t.cppName;
    o << "class VOGMSG_API " << n << " : public AsnType {\npublic:\n";
    for (const auto& m : t.members)
        o << "    " << ClassOf(m.type) << (m.byPointer ? "* " : " ") << m.cppName << ";\n";
    if (!t.members.empty())
        o << "\n";
    // Every decoded member is a new value: its making is inline, so that a
    // decode does not call out for the few stores it takes.
    o << "    " << n << "() { ConstructHelper(); }\n";
    o << "    " << n << "(const " << n << "& o);\n";
    o << "    ~" << n << "() override;\n";
    o << "    " << n << "& operator=(const " << n << "& o);\n";
    o << "    // Merges o in: members absent in o leave this value's unchanged.\n";
    o << "    " << n << "& operator|=(const " << n << "& o);\n";
    o << "    // Takes o's members where this value has none, and the same inside the\n";
    o << "    // constructed members both hold, sharing them rather than copying: this\n";
    o << "    // value then reads as o |= *this would make o. Until one of the two lets\n";
    o << "    // go of what they share (Unshare), neither may be destroyed.\n";
    o << "    void Underlay(" << n << "& o);\n";
    o << "    // Lets go, without freeing them, of the members this value shares with o.\n";
    o << "    void Unshare(const " << n << "& o);\n";
    o << "\n    void ConstructHelper()\n    {\n";
    for (const auto& m : t.members)
        if (m.byPointer)
            o << "        " << m.cppName << " = nullptr;\n";
    o << "    }\n";
    CodecDeclarations(o);
    SinkDeclarations(o);
    o << "    AsnType* _swapref(const char* membername, AsnType* value) override;\n";
    o << "    void _getrefs(AsnType** refs) override;\n";
    o << "    void _takerefs(const uint32_t* members, std::size_t count, AsnType** out) override;\n";
    o << "    void _underlay(AsnType& o) override;\n";
    o << "    void _unshare(const AsnType& o) override;\n";
    o << "\n    static const AsnSe_TypeDesc _desc;\n";
    o << "    static const AsnSe_MemberDesc _mdescs[];\n};\n\n";
}

void EmitChoice(std::ostream& o, const TypeDef& t)
{
    const std::string& n = t.cppName;
    o << "class VOGMSG_API " << n << " : public AsnType {\npublic:\n";
    o << "    enum ChoiceIdEnum : int32_t {\n";
    for (const auto& m : t.members)
        o << "        " << m.cppName << "Cid = " << m.tag->number << ",\n";
    o << "    };\n\n";
    o << "    // The alternative on which the value stands, and its value, owned.\n";
    o << "    // A new value stands on the first alternative without a value.\n";
    o << "    int32_t choiceId;\n";
    o << "    union {\n        AsnType* value;\n";
    for (const auto& m : t.members)
        o << "        " << ClassOf(m.type) << "* " << m.cppName << ";\n";
    o << "    };\n\n";
    o << "    " << n << "();\n";
    o << "    " << n << "(const " << n << "& o);\n";
    o << "    ~" << n << "() override;\n";
    o << "    " << n << "& operator=(const " << n << "& o);\n";
    o << "    // On the same alternative merges the values; otherwise assigns.\n";
    o << "    " << n << "& operator|=(const " << n << "& o);\n";
    o << "    // Takes o's members where this value has none, and the same inside the\n";
    o << "    // constructed members both hold, sharing them rather than copying: this\n";
    o << "    // value then reads as o |= *this would make o. Until one of the two lets\n";
    o << "    // go of what they share (Unshare), neither may be destroyed.\n";
    o << "    void Underlay(" << n << "& o);\n";
    o << "    // Lets go, without freeing them, of the members this value shares with o.\n";
    o << "    void Unshare(const " << n << "& o);\n";
    o << "\n";
    o << "    void ConstructHelper();\n";
    CodecDeclarations(o);
    SinkDeclarations(o);
    o << "\n    static const AsnChoiceTypeDesc _desc;\n";
    o << "    static const AsnChoiceMemberDesc _mdescs[];\n\n";
    o << "private:\n";
    o << "    // Frees the value when choiceId names an alternative; no value afterwards.\n";
    o << "    void Release();\n};\n\n";
}

void EmitSetOf(std::ostream& o, const TypeDef& t)
{
    const std::string& n = t.cppName;
    const std::string e = ClassOf(t.ref);
    o << "class VOGMSG_API " << n << " : public AsnType {\npublic:\n";
    o << "    struct AsnListElmt {\n";
    o << "        AsnListElmt* next;\n        AsnListElmt* prev;\n        " << e << "* elmt;\n\n";
    o << "        AsnListElmt& operator=(const AsnListElmt& o)\n        {\n"
         "            next = o.next;\n            prev = o.prev;\n            elmt = o.elmt;\n"
         "            return *this;\n        }\n    };\n\n";
    o << "    uint32_t count;\n    AsnListElmt* first;\n    AsnListElmt* curr;\n    AsnListElmt* last;\n\n";
    o << "    " << n << "() : count(0), first(nullptr), curr(nullptr), last(nullptr) {}\n";
    o << "    " << n << "(const " << n << "& o);\n";
    o << "    ~" << n << "() override;\n";
    o << "    " << n << "& operator=(const " << n << "& o);\n\n";
    o << "    uint32_t Count() const { return count; }\n";
    o << "    " << e << "* First() const { return count ? first->elmt : nullptr; }\n";
    o << "    " << e << "* Last() const { return count ? last->elmt : nullptr; }\n";
    o << "    " << e << "* Curr() const { return curr ? curr->elmt : nullptr; }\n";
    o << "    " << e << "* Next() const { return curr && curr->next ? curr->next->elmt : nullptr; }\n";
    o << "    " << e << "* Prev() const { return curr && curr->prev ? curr->prev->elmt : nullptr; }\n";
    o << "    " << e
      << "* GoNext()\n    {\n        if (curr)\n            curr = curr->next;\n"
         "        return curr ? curr->elmt : nullptr;\n    }\n";
    o << "    " << e
      << "* GoPrev()\n    {\n        if (curr)\n            curr = curr->prev;\n"
         "        return curr ? curr->elmt : nullptr;\n    }\n";
    o << "    void SetCurrToFirst() { curr = first; }\n";
    o << "    void SetCurrToLast() { curr = last; }\n";
    o << "    void SetCurrElmt(unsigned long index);\n";
    o << "    unsigned long GetCurrElmtIndex() const;\n\n";
    o << "    // Each links a new default element, which becomes current.\n";
    o << "    " << e << "* Append();\n    " << e << "* Prepend();\n";
    o << "    " << e << "* InsertBefore();\n    " << e << "* InsertAfter();\n";
    o << "    // Each links a copy of the element; the current one stays.\n";
    o << "    " << n << "& AppendCopy(const " << e << "& elmt);\n";
    o << "    " << n << "& PrependCopy(const " << e << "& elmt);\n";
    o << "    " << n << "& InsertBeforeAndCopy(const " << e << "& elmt);\n";
    o << "    " << n << "& InsertAfterAndCopy(const " << e << "& elmt);\n";
    o << "    // After removing a middle element the next one is current.\n";
    o << "    void RemoveCurrFromList();\n\n";
    CodecDeclarations(o);
    o << "\n    static const AsnListTypeDesc _desc;\n\n";
    o << "private:\n";
    o << "    // Links a record for elmt in front of pos, at the end when pos is null.\n";
    o << "    AsnListElmt* LinkBefore(AsnListElmt* pos, " << e << "* elmt);\n";
    o << "    void RemoveAll();\n};\n\n";
}

} // namespace

std::string EmitHeader(const Schema& schema, const Module& mod)
{
    std::ostringstream o;
    o << "// Generated by asngen from " << mod.file << "; do not edit.\n";
    o << "#pragma once\n\n#include <vogmsg/vogmsg.h>\n";
    for (const Module* dep : schema.headerDeps.at(&mod))
        o << "#include <vogmsg/" << dep->name << ".h>\n";
    o << "\n#include <cstdint>\n#include <ostream>\n\nnamespace Vog {\n\n";
    std::set<std::string> forward;
    for (const auto& t : mod.types) {
        forward.insert(t->cppName);
        for (const auto& m : t->members)
            if (m.type.resolved)
                forward.insert(m.type.resolved->cppName);
        if (t->kind == Kind::SetOf && t->ref.resolved)
            forward.insert(t->ref.resolved->cppName);
    }
    for (const auto& f : forward)
        o << "class " << f << ";\n";
    o << "\nextern VOGMSG_API const AsnModuleDesc " << mod.name << "_moduleDesc;\n";
    o << "// The decoding failure sites of the module, ending with {0, nullptr, nullptr}.\n";
    o << "extern VOGMSG_API const AsnDecodeCodeDesc " << mod.name << "_decodeCodes[];\n\n";
    for (const TypeDef* t : DeclarationOrder(mod)) {
        switch (t->kind) {
        case Kind::Alias: EmitAlias(o, *t); break;
        case Kind::Enumerated: EmitEnumerated(o, *t); break;
        case Kind::BitString: EmitBitString(o, *t); break;
        case Kind::Sequence: EmitSequence(o, *t); break;
        case Kind::Choice: EmitChoice(o, *t); break;
        case Kind::SetOf: EmitSetOf(o, *t); break;
        }
    }
    o << "}  // namespace Vog\n";
    return o.str();
}

std::string EmitAllModulesHeader(const Schema& schema)
{
    std::ostringstream o;
    o << "// Generated by asngen; do not edit. Every protocol module.\n#pragma once\n\n";
    for (const auto& m : schema.modules)
        o << "#include <vogmsg/" << m->name << ".h>\n";
    o << "\nnamespace Vog {\n\n// Every module's descriptor, ending with nullptr.\n";
    o << "extern VOGMSG_API const AsnModuleDesc* const allModuleDescs[];\n\n}  // namespace Vog\n";
    return o.str();
}

} // namespace asngen
