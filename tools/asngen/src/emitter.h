// Writes the C++ of an analysed schema: per module the header <vogmsg/M.h>
// (class declarations, the small inline members) and one translation unit
// (every other operation, the descriptors, the module descriptor and the
// decode-code table); and one unit with the list of every module descriptor.
#pragma once

#include "schema.h"

#include <string>

namespace asngen {

std::string EmitHeader(const Schema& schema, const Module& mod);
std::string EmitSource(const Schema& schema, const Module& mod);
std::string EmitAllModulesHeader(const Schema& schema);
std::string EmitAllModulesSource(const Schema& schema);

// Shared by the two emitters.
namespace emit {

std::string Hex(uint32_t tagWord);
// The C++ class of a type reference: a runtime class or a generated one.
std::string ClassOf(const TypeRef& ref);
// The descriptor expression of a type reference ("AsnInt::_desc", "VogPrice::_desc").
std::string DescOf(const TypeRef& ref);
// A C++ string literal of a schema text.
std::string Quote(const std::string& text);
const TypeDef* Underlying(const TypeRef& ref);
// A SEQUENCE without members, through any aliases.
bool IsEmptySequence(const TypeRef& ref);

} // namespace emit

} // namespace asngen
