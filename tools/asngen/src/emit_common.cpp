/*
 * Turns tag words, type references and names into C++ source text for the emitters, and looks
 * through aliases to the type beneath.
 */
#include "emitter.h"

#include <cstdio>

namespace asngen::emit {

std::string Hex(uint32_t tagWord)
{
    // Prefix, eight digits, suffix and terminator take 12 of the 16 bytes.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08Xu", tagWord);
    return buf;
}

std::string ClassOf(const TypeRef& ref)
{
    // A schema type's own class takes precedence over any builtin.
    if (ref.resolved)
        return ref.resolved->cppName;
    switch (ref.builtin) {
    case Builtin::Integer: return "AsnInt";
    case Builtin::Real: return "AsnReal";
    case Builtin::Boolean: return "AsnBool";
    case Builtin::OctetString: return "AsnOcts";
    case Builtin::BitString: return "AsnBits";
    case Builtin::None: break;
    }
    return "AsnType";
}

std::string DescOf(const TypeRef& ref) { return ClassOf(ref) + "::_desc"; }

std::string Quote(const std::string& text)
{
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    return q + "\"";
}

const TypeDef* Underlying(const TypeRef& ref)
{
    const TypeDef* t = ref.resolved;
    // An alias chain that ends in a builtin yields null, so IsEmptySequence answers false for it.
    while (t && t->kind == Kind::Alias)
        t = t->ref.resolved;
    return t;
}

bool IsEmptySequence(const TypeRef& ref)
{
    const TypeDef* t = Underlying(ref);
    return t && t->kind == Kind::Sequence && t->members.empty();
}

} // namespace asngen::emit
