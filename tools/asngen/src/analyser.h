// Resolves every module at once: stubs against real modules, imports, type
// references and alias chains across modules; decides how each member is held
// and tagged; numbers the decoding failure sites; escapes names. Collects every
// error it finds and throws SchemaErrors with one file:line line per error.
#pragma once

#include "schema.h"

#include <memory>
#include <vector>

namespace asngen {

// Identifier octets of a tag word (first octet in bits 31..24).
uint32_t TagWord(TagClass cls, bool constructed, uint32_t number);

// real: the modules of protocol/schema; stubs: those of protocol/schema/stubs,
// used only where no real module of the same name exists.
Schema Analyse(std::vector<std::unique_ptr<Module>> real, std::vector<std::unique_ptr<Module>> stubs);

} // namespace asngen
