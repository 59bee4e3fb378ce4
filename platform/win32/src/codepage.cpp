/*
 * Converts text between Windows code pages and UTF-16, for C++ callers through functions that
 * return strings and for Win32 callers through buffers. A page number is first resolved, so that
 * aliases become real pages; UTF-8 then has its own codec, and other pages use a table built from
 * iconv on first use and kept for the process. The Win32 calls convert into a temporary string and
 * leave measuring, size checks and copying to one shared step. The string functions replace what
 * they cannot convert instead of failing. The active page is settled on first need unless it was
 * set before.
 */
#include <win32/codepage.h>

#include <win32/error.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win32 {
namespace {

constexpr UINT kDefaultAnsiPage = 1250;
constexpr char16_t kReplacement = 0xFFFD;

// One single-byte page: each byte's character and the way back.
struct SingleBytePage {
    std::array<char16_t, 256> toWide{};
    std::vector<uint16_t> fromWide = std::vector<uint16_t>(65536, 0); // byte + 1; 0 where the page has none
};

// The ISO pages are numbered from 28591, so 28592 gives ISO-8859-2; 28605 is outside that run and
// is named separately.
std::string IconvName(UINT page)
{
    if (page == 20127)
        return "ASCII";
    if (page >= 28591 && page <= 28599)
        return "ISO-8859-" + std::to_string(page - 28590);
    if (page == 28605)
        return "ISO-8859-15";
    return "CP" + std::to_string(page);
}

// Builds the table from iconv one byte at a time. Bytes the page leaves
// undefined stand for the control character of the same value, so that every
// byte survives a round trip as it does on Windows; a page where some byte
// starts a longer sequence is not single-byte and is refused.
std::unique_ptr<SingleBytePage> BuildPage(UINT page)
{
    iconv_t cd = iconv_open("UTF-16LE", IconvName(page).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    auto table = std::make_unique<SingleBytePage>();
    bool singleByte = true;
    for (int b = 0; b < 256 && singleByte; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[8] = {};
        char* inPtr = &in;
        size_t inLeft = 1;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        // Returns the converter to its initial state, so that a failed or incomplete byte cannot
        // affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        char16_t ch = static_cast<char16_t>(b);
        if (rc == static_cast<size_t>(-1)) {
            // EINVAL means the input ended inside a sequence, so this is a lead byte. After other
            // errors ch keeps the byte's own value.
            if (errno == EINVAL)
                singleByte = false;
        } else if (sizeof out - outLeft == 2) {
            // Exactly two bytes of output are one UTF-16 unit. They are joined low byte first, as
            // UTF-16LE demands, whatever the host's byte order.
            ch = static_cast<char16_t>(out[0] | (out[1] << 8));
        } else {
            singleByte = false;
        }
        table->toWide[b] = ch;
    }
    iconv_close(cd);
    if (!singleByte)
        return nullptr;
    // Runs downwards so that the lowest byte wins when several decode to the same character. Byte
    // 255 is stored as 256, which is why the entries are 16 bits wide.
    for (int b = 255; b >= 0; --b)
        table->fromWide[table->toWide[b]] = static_cast<uint16_t>(b + 1);
    return table;
}

std::mutex g_pagesMutex;
std::map<UINT, std::unique_ptr<SingleBytePage>>& Pages()
{
    static std::map<UINT, std::unique_ptr<SingleBytePage>> pages;
    return pages;
}

// A failed build is cached as null too, so an unsupported page is tried only once. The pointer
// stays valid after the lock is released, because entries are never removed or replaced.
const SingleBytePage* PageTable(UINT page)
{
    std::lock_guard lock(g_pagesMutex);
    auto& pages = Pages();
    auto it = pages.find(page);
    if (it == pages.end())
        it = pages.emplace(page, BuildPage(page)).first;
    return it->second.get();
}

bool Supported(UINT page) { return page == CP_UTF8 || PageTable(page) != nullptr; }

// Zero means that no page has been chosen yet.
std::atomic<UINT> g_activePage{0};

UINT ActivePage()
{
    UINT page = g_activePage.load();
    if (page)
        return page;
    page = kDefaultAnsiPage;
    if (const char* setting = std::getenv("VOG_CODEPAGE")) {
        char* end = nullptr;
        unsigned long n = std::strtoul(setting, &end, 10);
        // The whole setting must be a number. Values up to 3 are refused because they are the
        // aliases, which have to resolve to this very page.
        if (end != setting && *end == '\0' && n > 3 && n < 65536 && Supported(static_cast<UINT>(n)))
            page = static_cast<UINT>(n);
    }
    UINT expected = 0;
    // If another thread has set a page in the meantime, the exchange fails and that choice stands;
    // the reload below returns it.
    g_activePage.compare_exchange_strong(expected, page);
    return g_activePage.load();
}

UINT Resolve(UINT page)
{
    switch (page) {
    case CP_ACP:
    case CP_THREAD_ACP:
    case CP_MACCP: return ActivePage();
    case CP_OEMCP: return GetOEMCP();
    default: return page;
    }
}

// Decodes UTF-8 into out; false at the first invalid sequence when strict.
bool DecodeUtf8(const unsigned char* s, size_t n, std::u16string& out, bool strict)
{
    size_t i = 0;
    while (i < n) {
        unsigned c = s[i];
        if (c < 0x80) {
            out += static_cast<char16_t>(c);
            ++i;
            continue;
        }
        // A stray continuation byte gets -1 and so fails the next check.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        // Keeps the lead byte's payload bits, to which each continuation byte adds six. E2 82 AC
        // goes from 0x02 to 0x82 to 0x20AC.
        unsigned cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
        // C0 and C1 could only start overlong forms, and leads above F4 only values past 0x10FFFF.
        bool ok = extra > 0 && c <= 0xF4 && c != 0xC0 && c != 0xC1;
        size_t j = i + 1;
        for (int k = 0; ok && k < extra; ++k, ++j) {
            if (j >= n || (s[j] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[j] & 0x3F);
        }
        if (ok) {
            // The smallest value that needs this many bytes; anything lower is an overlong form,
            // such as E0 80 80 for zero.
            unsigned minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
            ok = cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!ok) {
            if (strict)
                return false;
            out += kReplacement;
            // Skip the lead byte and whatever continuation bytes follow it.
            ++i;
            // E2 82 41 gives one replacement and goes on at 41. After a stray continuation byte
            // extra is -1, so nothing more is skipped and each such byte gets its own replacement.
            while (i < n && (s[i] & 0xC0) == 0x80 && extra-- > 0)
                ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: 0x1F600 becomes 0xF600, which gives D83D and
            // DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i = j;
    }
    return true;
}

// Joins surrogate pairs into one character before encoding. A lone surrogate ends the conversion
// with false when strict and becomes U+FFFD otherwise; after false, out holds only the part before
// it.
bool EncodeUtf8(const char16_t* s, size_t n, std::string& out, bool strict)
{
    for (size_t i = 0; i < n; ++i) {
        unsigned cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (strict)
                return false;
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return true;
}

// Returns whether some character had no byte and became the fallback.
bool EncodeSingleByte(const SingleBytePage& table, const char16_t* src, size_t n, char fallback, std::string& out)
{
    bool usedDefault = false;
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i) {
        // The stored value is the byte plus one, so a character that maps to byte 0 is still told
        // apart from one without a byte.
        uint16_t b = table.fromWide[src[i]];
        if (b) {
            out += static_cast<char>(b - 1);
            continue;
        }
        out += fallback;
        usedDefault = true;
        // A surrogate pair is one character and gets one default character.
        if (src[i] >= 0xD800 && src[i] <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF)
            ++i;
    }
    return usedDefault;
}

void DecodeSingleByte(const SingleBytePage& table, const char* src, size_t n, std::u16string& out)
{
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i)
        out += table.toWide[static_cast<unsigned char>(src[i])];
}

int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

// Finishes a Win32 conversion. A dstSize of 0 asks only for the length, and a buffer that is too
// small is left untouched and reported as an error.
template <class Out> int Deliver(const Out& converted, typename Out::value_type* dst, int dstSize)
{
    if (converted.size() > static_cast<size_t>(INT32_MAX))
        return Fail(ERROR_INVALID_PARAMETER);
    int needed = static_cast<int>(converted.size());
    if (dstSize == 0)
        return needed;
    if (dstSize < needed)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(dst, converted.data(), converted.size() * sizeof(typename Out::value_type));
    return needed;
}

} // namespace

bool SetActiveCodePage(UINT codePage)
{
    // An alias stored here would come back from Resolve as if it were a real page, and zero would
    // read as not chosen.
    if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_MACCP || codePage == CP_THREAD_ACP ||
        !Supported(codePage))
        return false;
    g_activePage.store(codePage);
    return true;
}

std::u16string MultiByteToWide(std::string_view text, UINT codePage)
{
    UINT page = Resolve(codePage);
    std::u16string out;
    if (page == CP_UTF8) {
        DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out, false);
        return out;
    }
    // A page without a table still gives a result of the input's length, with one replacement for
    // each byte.
    if (const SingleBytePage* table = PageTable(page))
        DecodeSingleByte(*table, text.data(), text.size(), out);
    else
        out.assign(text.size(), kReplacement);
    return out;
}

std::string WideToMultiByte(std::u16string_view text, UINT codePage)
{
    std::string out;
    UINT page = Resolve(codePage);
    if (page == CP_UTF8) {
        EncodeUtf8(text.data(), text.size(), out, false);
        return out;
    }
    if (const SingleBytePage* table = PageTable(page))
        EncodeSingleByte(*table, text.data(), text.size(), '?', out);
    else
        out.assign(text.size(), '?');
    return out;
}

} // namespace win32

using namespace win32;

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars)
{
    if (!src || srcBytes == 0 || srcBytes < -1 || dstChars < 0 || (dstChars > 0 && !dst))
        return Fail(ERROR_INVALID_PARAMETER);
    UINT page = Resolve(codePage);
    const DWORD allowed = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
    if ((flags & ~allowed) || (page == CP_UTF8 && (flags & ~MB_ERR_INVALID_CHARS)))
        return Fail(ERROR_INVALID_FLAGS);
    // With -1 the terminating zero is converted and counted, so "ab" gives 3. An explicit length
    // adds no terminator to the output.
    size_t n = srcBytes == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcBytes);
    std::u16string out;
    if (page == CP_UTF8) {
        if (!DecodeUtf8(reinterpret_cast<const unsigned char*>(src), n, out, flags & MB_ERR_INVALID_CHARS))
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
    } else {
        const SingleBytePage* table = PageTable(page);
        if (!table)
            return Fail(ERROR_INVALID_PARAMETER);
        DecodeSingleByte(*table, src, n, out);
    }
    return Deliver(out, dst, dstChars);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    if (!src || srcChars == 0 || srcChars < -1 || dstBytes < 0 || (dstBytes > 0 && !dst))
        return Fail(ERROR_INVALID_PARAMETER);
    UINT page = Resolve(codePage);
    size_t n = 0;
    // Counts the terminating zero as well, to match the other direction.
    if (srcChars == -1) {
        while (src[n])
            ++n;
        ++n;
    } else {
        n = static_cast<size_t>(srcChars);
    }
    std::string out;
    if (page == CP_UTF8) {
        // UTF-8 can encode every character, so a default character has no use there; as on
        // Windows, asking for one is an error.
        if (defaultChar || usedDefaultChar)
            return Fail(ERROR_INVALID_PARAMETER);
        if (flags & ~WC_ERR_INVALID_CHARS)
            return Fail(ERROR_INVALID_FLAGS);
        if (!EncodeUtf8(src, n, out, flags & WC_ERR_INVALID_CHARS))
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        return Deliver(out, dst, dstBytes);
    }
    const DWORD allowed = WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS;
    if (flags & ~allowed)
        return Fail(ERROR_INVALID_FLAGS);
    const SingleBytePage* table = PageTable(page);
    if (!table)
        return Fail(ERROR_INVALID_PARAMETER);
    // Only the first byte of defaultChar is used.
    bool usedDefault = EncodeSingleByte(*table, src, n, defaultChar ? defaultChar[0] : '?', out);
    int result = Deliver(out, dst, dstBytes);
    // Set even when the call only measured or the buffer was too small, since the whole text has
    // been converted by then.
    if (usedDefaultChar)
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    return result;
}

UINT GetACP() { return ActivePage(); }

// Derives the console page from the active one, so 1250 gives 852; pages without a pair here,
// UTF-8 among them, give 437.
UINT GetOEMCP()
{
    switch (ActivePage()) {
    case 1250: return 852;
    case 1251: return 866;
    case 1252: return 850;
    default: return 437;
    }
}

// The aliases are not pages in their own right and get FALSE. Asking about another page may build
// and cache its table.
BOOL IsValidCodePage(UINT codePage)
{
    if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_MACCP || codePage == CP_THREAD_ACP)
        return FALSE;
    return Supported(codePage) ? TRUE : FALSE;
}
