/*
 * Byte-string operations for CString over a std::string held in m_text: comparison, slicing,
 * trimming, searching, formatting and raw buffer access. Case work goes through one shared pair of
 * 256-entry tables, derived from a Unicode letter mapping for the active code page and rebuilt
 * under a lock when that page changes. Out-of-range positions and counts given to Mid, Left,
 * Right, Insert and Delete are clamped. GetBuffer hands out m_text's own storage, so ReleaseBuffer
 * has to follow a write of shorter text to set the length again.
 */
#include <mfc/cstring.h>
#include <mfc/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>
#include <win32/codepage.h>

namespace {

// Simple case mapping of the Latin letters the system's code pages hold
// (Basic Latin, Latin-1 Supplement, Latin Extended-A); other letters keep
// their case.
char16_t UpperOf(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 0x20);
    // 0xF7 is the division sign, sitting among the letters; LowerOf skips the multiplication sign
    // 0xD7 for the same reason.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF)
        return 0x178;
    // Here the capital is the even code and its small letter the next odd one: 0x101 becomes
    // 0x100.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? static_cast<char16_t>(c - 1) : c;
    // In these two runs the parity is the other way round, the capital being odd: 0x13A becomes
    // 0x139.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : static_cast<char16_t>(c - 1);
    return c;
}

char16_t LowerOf(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<char16_t>(c + 0x20);
    if (c == 0x178)
        return 0xFF;
    if ((c >= 0x100 && c <= 0x137 && c != 0x130) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? c : static_cast<char16_t>(c + 1);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? static_cast<char16_t>(c + 1) : c;
    return c;
}

struct CaseTables {
    // Differs from the active page at the first call, which forces the first build.
    UINT codePage = ~0u;
    std::array<char, 256> upper{};
    std::array<char, 256> lower{};
};

const CaseTables& Tables()
{
    static std::mutex lock;
    static CaseTables tables;
    std::lock_guard guard(lock);
    UINT acp = GetACP();
    if (tables.codePage != acp) {
        for (int i = 0; i < 256; ++i) {
            char byte = static_cast<char>(i);
            tables.upper[static_cast<size_t>(i)] = byte;
            tables.lower[static_cast<size_t>(i)] = byte;
            std::u16string wide = win32::MultiByteToWide(std::string_view(&byte, 1), CP_ACP);
            // A byte that is no single UTF-16 unit by itself keeps the identity entry set above.
            if (wide.size() != 1)
                continue;
            for (auto [map, table] : {std::pair{&UpperOf, &tables.upper}, std::pair{&LowerOf, &tables.lower}}) {
                char16_t mapped = map(wide[0]);
                if (mapped == wide[0])
                    continue;
                std::string back = win32::WideToMultiByte(std::u16string_view(&mapped, 1), CP_ACP);
                // A letter whose other case the page cannot hold stays as it is.
                std::u16string check = win32::MultiByteToWide(back, CP_ACP);
                // The way back is checked too, because a conversion may substitute another
                // character. In page 1252, byte 0xFF maps to U+0178, which comes back as byte 0x9F
                // and is accepted.
                if (back.size() == 1 && check.size() == 1 && check[0] == mapped)
                    (*table)[static_cast<size_t>(i)] = back[0];
            }
        }
        // Set last, so a build cut short by an exception is done again at the next call.
        tables.codePage = acp;
    }
    return tables;
}

// strchr also finds the terminator, so a NUL has to be ruled out first; a null set contains
// nothing.
bool Contains(LPCSTR chars, char ch) { return chars && ch != '\0' && std::strchr(chars, ch) != nullptr; }

bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

} // namespace

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
char AfxToUpper(char ch) { return Tables().upper[static_cast<unsigned char>(ch)]; }
char AfxToLower(char ch) { return Tables().lower[static_cast<unsigned char>(ch)]; }

int CString::Compare(LPCSTR other) const { return std::strcmp(m_text.c_str(), other ? other : ""); }

// Orders by the lower-case bytes, taken as unsigned: "_" (0x5F) comes before "A", compared as
// 0x61, although Compare puts it after.
int CString::CompareNoCase(LPCSTR other) const
{
    const CaseTables& tables = Tables();
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_text.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : "");
    for (;; ++a, ++b) {
        unsigned char la = static_cast<unsigned char>(tables.lower[*a]);
        unsigned char lb = static_cast<unsigned char>(tables.lower[*b]);
        if (la != lb)
            return la < lb ? -1 : 1;
        // Only byte 0 has a zero entry in the table, so this is the end of both texts at once.
        if (la == 0)
            return 0;
    }
}

CString CString::Mid(int first) const { return Mid(first, GetLength() - std::max(first, 0)); }

CString CString::Mid(int first, int count) const
{
    first = std::max(first, 0);
    count = std::max(count, 0);
    // substr throws when the position is past the end, so this test must come first; a count that
    // is too long is simply cut by substr.
    if (first >= GetLength())
        return CString();
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(m_text.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(LPCSTR chars) const
{
    size_t n = 0;
    while (n < m_text.size() && Contains(chars, m_text[n]))
        ++n;
    return CString(m_text.substr(0, n));
}

CString CString::SpanExcluding(LPCSTR chars) const
{
    size_t n = 0;
    while (n < m_text.size() && !Contains(chars, m_text[n]))
        ++n;
    return CString(m_text.substr(0, n));
}

// Takes the next token and moves start past the one delimiter that ended it; runs of delimiters
// give no empty tokens. On "a,,b" with ",", start goes 0, 2, 4 while "a" and "b" are returned, and
// the third call returns an empty string with start at -1, which ends the caller's loop.
CString CString::Tokenize(LPCSTR delimiters, int& start) const
{
    if (start < 0)
        return CString();
    size_t pos = static_cast<size_t>(start);
    while (pos < m_text.size() && Contains(delimiters, m_text[pos]))
        ++pos;
    if (pos >= m_text.size()) {
        start = -1;
        return CString();
    }
    size_t end = pos;
    while (end < m_text.size() && !Contains(delimiters, m_text[end]))
        ++end;
    start = static_cast<int>(end < m_text.size() ? end + 1 : end);
    return CString(m_text.substr(pos, end - pos));
}

CString& CString::MakeUpper()
{
    for (char& ch : m_text)
        ch = AfxToUpper(ch);
    return *this;
}

CString& CString::MakeLower()
{
    for (char& ch : m_text)
        ch = AfxToLower(ch);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_text.size() && IsSpace(m_text[n]))
        ++n;
    m_text.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(char ch)
{
    char chars[2] = {ch, '\0'};
    return TrimLeft(chars);
}

CString& CString::TrimLeft(LPCSTR chars)
{
    size_t n = 0;
    while (n < m_text.size() && Contains(chars, m_text[n]))
        ++n;
    m_text.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_text.empty() && IsSpace(m_text.back()))
        m_text.pop_back();
    return *this;
}

CString& CString::TrimRight(char ch)
{
    char chars[2] = {ch, '\0'};
    return TrimRight(chars);
}

CString& CString::TrimRight(LPCSTR chars)
{
    while (!m_text.empty() && Contains(chars, m_text.back()))
        m_text.pop_back();
    return *this;
}

int CString::Replace(char from, char to)
{
    int count = 0;
    for (char& ch : m_text)
        if (ch == from) {
            ch = to;
            ++count;
        }
    return count;
}

int CString::Replace(LPCSTR from, LPCSTR to)
{
    // An empty needle would match at the same position for ever in the loop below.
    if (from == nullptr || *from == '\0')
        return 0;
    std::string_view needle(from);
    std::string_view replacement(to ? to : "");
    int count = 0;
    std::string out;
    size_t pos = 0;
    // The search resumes after the match in the old text, so replacements are not searched again:
    // "aaa" with "aa" to "b" gives "ba" and a count of 1.
    for (size_t hit; (hit = m_text.find(needle, pos)) != std::string::npos; pos = hit + needle.size()) {
        out.append(m_text, pos, hit - pos);
        out.append(replacement);
        ++count;
    }
    if (count) {
        out.append(m_text, pos);
        // m_text stays untouched until here, so both arguments may point into this string.
        m_text = std::move(out);
    }
    return count;
}

int CString::Remove(char ch)
{
    size_t before = m_text.size();
    std::erase(m_text, ch);
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch)
{
    char text[2] = {ch, '\0'};
    return Insert(index, text);
}

int CString::Insert(int index, LPCSTR text)
{
    index = std::clamp(index, 0, GetLength());
    m_text.insert(static_cast<size_t>(index), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    index = std::max(index, 0);
    if (index < GetLength() && count > 0)
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    size_t pos = m_text.find(ch, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(LPCSTR text, int start) const
{
    // Unlike the search for a character, start may equal the length, where an empty text is still
    // found.
    if (start < 0 || start > GetLength() || text == nullptr)
        return -1;
    size_t pos = m_text.find(text, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    size_t pos = m_text.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(LPCSTR chars) const
{
    size_t pos = m_text.find_first_of(chars ? chars : "");
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// Formats twice, first to measure and then to write. An argument may point into this string, since
// m_text changes only after the second pass; a formatting error leaves it empty.
void CString::FormatV(LPCSTR format, va_list args)
{
    va_list copy;
    // The measuring pass uses up the list it reads, so it gets a copy and args stays fresh for the
    // second.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        m_text.clear();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    m_text.assign(buffer.data(), static_cast<size_t>(length));
}

void CString::Format(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(LPCSTR format, ...)
{
    // Formatting apart lets the arguments refer to this string, and a failed format appends
    // nothing.
    CString more;
    va_list args;
    va_start(args, format);
    more.FormatV(format, args);
    va_end(args);
    m_text += more.m_text;
}

BOOL CString::LoadString(UINT id)
{
    const char* text = AfxFindString(id);
    if (text == nullptr)
        return FALSE;
    m_text = text;
    return TRUE;
}

LPSTR CString::GetBuffer(int minLength)
{
    // Growing pads with NULs that count as text until ReleaseBuffer cuts them off. The pointer is
    // good only until the string next changes.
    if (minLength > GetLength())
        m_text.resize(static_cast<size_t>(minLength));
    return m_text.data();
}

LPSTR CString::GetBufferSetLength(int length)
{
    m_text.resize(static_cast<size_t>(std::max(length, 0)));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means up to the first NUL: after GetBuffer(10) and writing "hello", the
    // length becomes 5. A given length can shorten the text but not extend it.
    if (newLength < 0)
        newLength = static_cast<int>(std::strlen(m_text.c_str()));
    m_text.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }
CString operator+(const CString& a, LPCSTR b) { return CString(a.str() + (b ? b : "")); }
CString operator+(LPCSTR a, const CString& b) { return CString((a ? a : "") + b.str()); }
CString operator+(const CString& a, char b) { return CString(a.str() + b); }
CString operator+(char a, const CString& b) { return CString(a + b.str()); }
