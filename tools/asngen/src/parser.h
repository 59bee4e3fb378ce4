// Reads one schema file into a Module. Stops at the first syntax error
// (SchemaError with file:line); names are resolved later by the analyser.
#pragma once

#include "schema.h"

#include <memory>
#include <string>

namespace asngen {

std::unique_ptr<Module> ParseModule(const std::string& file, const std::string& text);

} // namespace asngen
