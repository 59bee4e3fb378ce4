/*
 * Changes environment variables for an object's lifetime: Set and Unset note the earlier value
 * first, and the destructor restores it.
 */
#include <vogtesting/environment.h>

#include <algorithm>
#include <cstdlib>

namespace vogtesting {

ScopedEnvironment::~ScopedEnvironment()
{
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value)
{
    Remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::Unset(const std::string& name)
{
    Remember(name);
    ::unsetenv(name.c_str());
}

void ScopedEnvironment::Remember(const std::string& name)
{
    // Only the value before the first change counts: after A is set to B and then C, A comes back.
    if (std::any_of(saved_.begin(), saved_.end(), [&](const auto& entry) { return entry.first == name; }))
        return;
    const char* value = std::getenv(name.c_str());
    // An unset variable is kept as nullopt, apart from an empty one, so the destructor unsets it.
    saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

} // namespace vogtesting
