/*
 * Turns an initialization string such as a=1;b=2 into an ordered list of key and value pairs and
 * back, and can drop the pairs that hold passwords. ParseInitString gives up on malformed text as
 * a whole, with no partial list. FormatInitString quotes what parsing would otherwise trim or
 * split, so that a value under an ordinary key survives the round trip. WithoutSecrets works on
 * the parsed list and returns a copy.
 */
#include <oledb/initstring.h>

#include <cctype>

namespace oledb {

namespace {

std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool NeedsQuotes(const std::string& value)
{
    return value.find_first_of(";\"'=") != std::string::npos ||
        (!value.empty() &&
         (value.front() == ' ' || value.back() == ' ' || value.front() == '\t' || value.back() == '\t'));
}

} // namespace

// Entries keep their order and repeated keys are all kept. An empty string gives an empty list,
// not a failure.
std::optional<InitEntries> ParseInitString(const std::string& text)
{
    InitEntries entries;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t equals = text.find('=', pos);
        size_t semicolon = text.find(';', pos);
        // An '=' beyond the next ';' belongs to a later entry, so this stretch has no key. In
        // "a=1; ;b=2" the blank middle is skipped, while "a=1;x;b=2" fails on the x.
        if (equals == std::string::npos || (semicolon != std::string::npos && semicolon < equals)) {
            // Only blanks may stand between separators.
            std::string rest =
                Trim(text.substr(pos, semicolon == std::string::npos ? std::string::npos : semicolon - pos));
            if (!rest.empty())
                return std::nullopt;
            if (semicolon == std::string::npos)
                break;
            pos = semicolon + 1;
            continue;
        }
        std::string key = Trim(text.substr(pos, equals - pos));
        if (key.empty())
            return std::nullopt;
        pos = equals + 1;
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        std::string value;
        if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
            char quote = text[pos++];
            bool closed = false;
            while (pos < text.size()) {
                // A doubled quote stands for one character and a single one ends the value, so
                // 'it''s' reads as it's. The other kind of quote is plain text here.
                if (text[pos] == quote) {
                    if (pos + 1 < text.size() && text[pos + 1] == quote) {
                        value += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    closed = true;
                    break;
                }
                value += text[pos++];
            }
            if (!closed)
                return std::nullopt;
            while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
                ++pos;
            if (pos < text.size() && text[pos] != ';')
                return std::nullopt;
        } else {
            size_t end = text.find(';', pos);
            value = Trim(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
            pos = end == std::string::npos ? text.size() : end;
        }
        if (pos < text.size())
            ++pos; // the ';'
        entries.emplace_back(std::move(key), std::move(value));
    }
    return entries;
}

std::string FormatInitString(const InitEntries& entries)
{
    std::string text;
    for (const auto& [key, value] : entries) {
        if (!text.empty())
            text += ';';
        text += key;
        text += '=';
        if (!NeedsQuotes(value)) {
            text += value;
            continue;
        }
        // The value is always wrapped in double quotes, so only these need doubling: a"b becomes
        // "a""b".
        text += '"';
        for (char c : value) {
            if (c == '"')
                text += '"';
            text += c;
        }
        text += '"';
    }
    return text;
}

bool IsSecretInitKey(const std::string& key)
{
    // Blanks are dropped and case is folded first, so "P W D" matches. Here pwd must be the whole
    // key, but password may stand anywhere in it. The cast is needed because tolower is undefined
    // for negative char values.
    std::string lower;
    for (char c : key)
        if (c != ' ')
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "pwd" || lower.find("password") != std::string::npos;
}

InitEntries WithoutSecrets(const InitEntries& entries)
{
    InitEntries kept;
    for (const auto& entry : entries)
        if (!IsSecretInitKey(entry.first))
            kept.push_back(entry);
    return kept;
}

} // namespace oledb
