/*
 * Lays out log-on and log-off texts in fixed-width columns through Pad, reads a number from the
 * start of a text, and sorts message types into acceptances and refusals.
 */
#include "logon_text.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace comwrel {

namespace {

// Left-justified in width characters, blank-padded, cut at width.
void Pad(const char* text, std::size_t width, char* out)
{
    // strnlen stops at width, so a longer text is cut; a null text leaves the column all blanks.
    std::size_t length = text ? strnlen(text, width) : 0;
    if (length)
        std::memcpy(out, text, length);
    std::memset(out + length, ' ', width - length);
}

} // namespace

void BuildLogonText(const char* user, const char* password, char (&out)[kLogonLength + 1])
{
    Pad(user, kUserWidth, out);
    Pad(password, kPasswordWidth, out + kUserWidth);
    out[kLogonLength] = '\0';
}

std::string BuildLogoffText(const std::string& user)
{
    std::string text(kUserWidth, ' ');
    Pad(user.c_str(), kUserWidth, text.data());
    return text;
}

long LeadingNumber(const char* text, std::size_t length)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    // Stops at the first non-digit and holds the value at INT_MAX: "-12x" gives -12, and no digits
    // give 0.
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long>(value * 10 + (text[i] - '0'), INT_MAX);
    return negative ? -value : value;
}

bool IsAcceptance(int type) { return type == 3 || type == 193; }
bool IsRefusal(int type) { return type == 2 || type == 192; }

} // namespace comwrel
