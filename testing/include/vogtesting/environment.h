// Environment variables changed for a scope: every variable is given back
// the value it had (or its absence) when the scope ends, so one test's
// settings never leak into the next.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vogtesting {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value);
    void Unset(const std::string& name);

private:
    void Remember(const std::string& name);

    // The first value seen of each variable, restored in reverse order.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace vogtesting
