// Locale information: which locale a call means, the user's overrides from
// the registry and GetLocaleInfo itself.
#include "locale_internal.h"

#include <win32/error.h>
#include <win32/registry.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace win32::nls {
namespace {

// Answers locale queries as text or as a number. GetLocaleInfoA strips the modifier flags from the
// type, turns the locale argument into a concrete id with ResolveLocale and fetches the text
// through LocaleText, which tries the user's registry value first and then the built-in table.
// HandOut then applies the caller's buffer size. The user's default locale comes from the same
// registry key, with the environment as fallback. Nothing is cached, so each call reads the
// registry and the environment afresh.
constexpr const char* internationalKey = "Control Panel\\International";

// The registry names under which Windows keeps the user's choices.
struct Override {
    LCTYPE type;
    const char* name;
};
// A type not listed here, such as a day or month name, comes from the tables even for the user's
// own locale.
const Override overrides[] = {
    {LOCALE_SLIST, "sList"},
    {LOCALE_IMEASURE, "iMeasure"},
    {LOCALE_SDECIMAL, "sDecimal"},
    {LOCALE_STHOUSAND, "sThousand"},
    {LOCALE_SGROUPING, "sGrouping"},
    {LOCALE_IDIGITS, "iDigits"},
    {LOCALE_ILZERO, "iLZero"},
    {LOCALE_INEGNUMBER, "iNegNumber"},
    {LOCALE_SCURRENCY, "sCurrency"},
    {LOCALE_SMONDECIMALSEP, "sMonDecimalSep"},
    {LOCALE_SMONTHOUSANDSEP, "sMonThousandSep"},
    {LOCALE_SMONGROUPING, "sMonGrouping"},
    {LOCALE_ICURRDIGITS, "iCurrDigits"},
    {LOCALE_ICURRENCY, "iCurrency"},
    {LOCALE_INEGCURR, "iNegCurr"},
    {LOCALE_SDATE, "sDate"},
    {LOCALE_STIME, "sTime"},
    {LOCALE_SSHORTDATE, "sShortDate"},
    {LOCALE_SLONGDATE, "sLongDate"},
    {LOCALE_STIMEFORMAT, "sTimeFormat"},
    {LOCALE_IDATE, "iDate"},
    {LOCALE_ITIME, "iTime"},
    {LOCALE_ITLZERO, "iTLZero"},
    {LOCALE_S1159, "s1159"},
    {LOCALE_S2359, "s2359"},
    {LOCALE_IFIRSTDAYOFWEEK, "iFirstDayOfWeek"},
    {LOCALE_SPOSITIVESIGN, "sPositiveSign"},
    {LOCALE_SNEGATIVESIGN, "sNegativeSign"},
};

// A REG_SZ value of the user's international settings.
bool UserSetting(const char* name, std::string& out)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, internationalKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // A value that does not fit makes the query fail, so the caller falls back as if the setting
    // were absent.
    char data[256];
    DWORD type = 0;
    DWORD size = sizeof data;
    const LONG rc = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ || size == 0)
        return false;
    // Registry strings need not be terminated, so the scan is bounded by the size returned. A
    // stored "." with its terminator has size 2 and gives a text of length 1.
    out.assign(data, strnlen(data, size));
    return true;
}

// A locale added here also needs a branch in TableValue, which otherwise answers with the English
// table.
bool IsKnown(LCID lcid) { return lcid == LOCALE_ENGLISH_US || lcid == LOCALE_HUNGARIAN || lcid == LOCALE_INVARIANT; }

// Decides which types LOCALE_RETURN_NUMBER accepts. LOCALE_SGROUPING stays out: its "3;0" would
// parse as 3 and lose the rest.
bool IsNumericType(LCTYPE type)
{
    switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE:
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY:
    case LOCALE_IDEFAULTCODEPAGE:
    case LOCALE_IDEFAULTANSICODEPAGE:
    case LOCALE_IMEASURE:
    case LOCALE_IDIGITS:
    case LOCALE_ILZERO:
    case LOCALE_INEGNUMBER:
    case LOCALE_ICURRDIGITS:
    case LOCALE_IINTLCURRDIGITS:
    case LOCALE_ICURRENCY:
    case LOCALE_INEGCURR:
    case LOCALE_IDATE:
    case LOCALE_ILDATE:
    case LOCALE_ITIME:
    case LOCALE_ITIMEMARKPOSN:
    case LOCALE_ICENTURY:
    case LOCALE_ITLZERO:
    case LOCALE_IDAYLZERO:
    case LOCALE_IMONLZERO:
    case LOCALE_ICALENDARTYPE:
    case LOCALE_IFIRSTDAYOFWEEK: return true;
    default: return false;
    }
}

} // namespace

LCID ResolveLocale(LCID locale)
{
    if (locale == LOCALE_NEUTRAL || locale == LOCALE_USER_DEFAULT)
        return GetUserDefaultLCID();
    if (locale == LOCALE_SYSTEM_DEFAULT)
        return GetSystemDefaultLCID();
    if (IsKnown(locale))
        return locale;
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

bool LocaleText(LCID resolved, LCTYPE type, bool useOverride, std::string& out)
{
    // The test compares resolved ids, so naming the user's locale explicitly brings in the
    // overrides just as LOCALE_USER_DEFAULT does.
    if (useOverride && resolved == GetUserDefaultLCID()) {
        for (const Override& o : overrides)
            if (o.type == type && UserSetting(o.name, out))
                return true;
    }
    return LocaleTableText(resolved, type, out);
}

std::string LocaleValue(LCID resolved, LCTYPE type, bool useOverride)
{
    std::string out;
    // The result is dropped on purpose of the signature: a type that is not found leaves out
    // empty.
    LocaleText(resolved, type, useOverride, out);
    return out;
}

int HandOut(const std::string& text, LPSTR dst, int size)
{
    // The count includes the terminator, so "Mon" needs 4 bytes. Callers reject negative sizes and
    // a null buffer with a nonzero size before they get here.
    const int needed = static_cast<int>(text.size()) + 1;
    if (size == 0)
        return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, text.c_str(), static_cast<size_t>(needed));
    return needed;
}

} // namespace win32::nls

LCID GetSystemDefaultLCID()
{
    // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=hu_HU.UTF-8
    // gives English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::string_view(value).substr(0, 2) == "hu" ? LOCALE_HUNGARIAN : LOCALE_ENGLISH_US;
    }
    return LOCALE_ENGLISH_US;
}

LCID GetUserDefaultLCID()
{
    std::string text;
    // Reads through UserSetting rather than LocaleText, because LocaleText calls this function and
    // would recurse.
    if (win32::nls::UserSetting("Locale", text)) {
        char* end = nullptr;
        const unsigned long lcid = std::strtoul(text.c_str(), &end, 16);
        // The whole text must be hexadecimal and name a locale with tables: "0000040E" gives
        // Hungarian, while trailing characters or another id lead to the system default.
        if (end && *end == '\0' && win32::nls::IsKnown(static_cast<LCID>(lcid)))
            return static_cast<LCID>(lcid);
    }
    return GetSystemDefaultLCID();
}

LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(GetUserDefaultLCID()); }

LANGID GetSystemDefaultLangID() { return LANGIDFROMLCID(GetSystemDefaultLCID()); }

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size)
{
    using namespace win32::nls;
    if (size < 0 || (size > 0 && !data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool useOverride = !(type & LOCALE_NOUSEROVERRIDE);
    const bool asNumber = (type & LOCALE_RETURN_NUMBER) != 0;
    // The tables and the override list compare types for equality, so the modifier bits must be
    // gone before the lookup.
    const LCTYPE plain = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
    const LCID resolved = ResolveLocale(locale);
    if (!resolved)
        return 0;
    std::string text;
    if (!LocaleText(resolved, plain, useOverride, text)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (!asNumber)
        return HandOut(text, data, size);
    if (!IsNumericType(plain)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // Language ids are stored as hexadecimal text: "0409" must become 1033, not 409. The other
    // numeric types are decimal.
    const bool hex = plain == LOCALE_ILANGUAGE || plain == LOCALE_IDEFAULTLANGUAGE;
    const DWORD number = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, hex ? 16 : 10));
    constexpr int needed = static_cast<int>(sizeof(DWORD));
    if (size == 0)
        return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Copied bytewise because a char buffer need not be aligned for a DWORD.
    std::memcpy(data, &number, sizeof number);
    return needed;
}
