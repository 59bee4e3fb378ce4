/*
 * Converts between a list of quote basis identifiers and the fixed-width text that carries them.
 * Padding goes on in QuoteBasesText and comes off in QuoteBasesIds: "a" and "b1" become " AB1" and
 * return as "A" and "B1".
 */
#include <vogmsg/quotebases.h>

namespace Vog {

namespace {

constexpr size_t kWidth = 2;

// Upper case in ASCII only: the octets above 127 are the host code page's
// letters, which stay as they are.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

std::optional<std::string> QuoteBasesText(const std::vector<std::string>& ids)
{
    std::string text;
    text.reserve(ids.size() * kWidth);
    for (const std::string& id : ids) {
        // A leading blank would be taken for padding on the way back: " A" would return as "A".
        if (id.empty() || id.size() > kWidth || id.front() == ' ')
            return std::nullopt;
        text.append(kWidth - id.size(), ' ');
        for (char c : id)
            text += Upper(c);
    }
    return text;
}

std::vector<std::string> QuoteBasesIds(std::string_view text)
{
    std::vector<std::string> ids;
    for (size_t at = 0; at < text.size(); at += kWidth) {
        // substr cuts the last piece short when the length is odd; a pair of blanks yields no
        // identifier.
        std::string_view id = text.substr(at, kWidth);
        while (!id.empty() && id.front() == ' ')
            id.remove_prefix(1);
        if (!id.empty())
            ids.emplace_back(id);
    }
    return ids;
}

bool SetQuoteBases(VogSecSetQuoteBases& transaction, const std::vector<std::string>& ids)
{
    // The whole text is built before the transaction is touched, so a refusal changes nothing.
    const std::optional<std::string> text = QuoteBasesText(ids);
    if (!text)
        return false;
    transaction.quoteBases.Set(text->data(), static_cast<AsnLen>(text->size()));
    return true;
}

} // namespace Vog
