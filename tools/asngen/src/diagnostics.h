// Errors found in the schema. Parsing stops at the first; the analyser collects
// all it finds so that one run shows every mistake of a transcription.
#pragma once

#include "schema.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace asngen {

class SchemaError : public std::runtime_error {
public:
    SchemaError(const Location& loc, const std::string& message) : std::runtime_error(loc.str() + ": error: " + message)
    {
    }
};

// Several errors at once; what() holds one line per error.
class SchemaErrors : public std::runtime_error {
public:
    explicit SchemaErrors(const std::vector<std::string>& lines) : std::runtime_error(Join(lines)), lines_(lines) {}
    const std::vector<std::string>& lines() const { return lines_; }

private:
    static std::string Join(const std::vector<std::string>& lines)
    {
        std::string all;
        for (const auto& line : lines)
            all += line + "\n";
        return all;
    }
    std::vector<std::string> lines_;
};

} // namespace asngen
