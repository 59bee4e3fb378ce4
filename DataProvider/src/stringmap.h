// The display name map: "key = text" lines, sorted by key byte-wise and
// looked up by binary search.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vogprovider {

class CStringMap {
public:
    void Load(std::string_view text);
    // Exact, case-sensitive; null for an empty key or map.
    const char* Lookup(const std::string& key) const;
    size_t Size() const { return pairs_.size(); }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

// The map text of the user-interface language: Hungarian when the locale
// says so, else English.
std::string_view NameMapText(bool hungarian);
bool UiLanguageIsHungarian();

} // namespace vogprovider
