/*
 * Parses "key = text" lines into pairs and answers lookups through an index over them. Load fills
 * pairs_ first and builds index_ from it afterwards, so the positions in index_ hold until the
 * next Load.
 */
#include "stringmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vogprovider {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

void CStringMap::Load(std::string_view text)
{
    pairs_.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        // Leading blanks are already skipped, so an equals sign at 0 means an empty key. The first
        // sign splits: "a = b=c" gives key "a" and text "b=c".
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0)
            continue;
        pairs_.emplace_back(std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))));
    }
    // A key named again keeps its first text: emplace leaves it in place.
    index_.clear();
    index_.reserve(pairs_.size());
    for (size_t i = 0; i < pairs_.size(); ++i)
        index_.emplace(pairs_[i].first, i);
}

// The pointer lasts until the next Load. A key with nothing after its equals sign yields an empty
// string, not null.
const char* CStringMap::Lookup(std::string_view key) const
{
    if (key.empty())
        return nullptr;
    const auto it = index_.find(key);
    return it != index_.end() ? pairs_[it->second].second.c_str() : nullptr;
}

bool UiLanguageIsHungarian()
{
    // The first variable that is set and not empty decides: LC_ALL=C with LANG=hu_HU gives false.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v)
            return std::strncmp(v, "hu", 2) == 0;
    }
    return false;
}

} // namespace vogprovider
