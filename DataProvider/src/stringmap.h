// The display name map: "key = text" lines, each key looked up exactly
// (byte-wise, case-sensitive) through a hash of the keys.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vogprovider {

class CStringMap {
public:
    void Load(std::string_view text);
    // Exact, case-sensitive; null for an empty key or map. Where the text
    // names a key more than once, its first text.
    const char* Lookup(std::string_view key) const;
    size_t Size() const { return pairs_.size(); }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::vector<std::pair<std::string, std::string>> pairs_;
    // The place in pairs_ of each key's first text: a log-on looks up
    // several names for each of its thousands of columns.
    std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> index_;
};

// The map text of the user-interface language: Hungarian when the locale
// says so, else English.
std::string_view NameMapText(bool hungarian);
bool UiLanguageIsHungarian();

} // namespace vogprovider
