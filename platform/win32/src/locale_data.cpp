// The locale tables: English (United States), Hungarian and the invariant
// locale, each value as Windows gives it. Texts are UTF-8 here and leave in
// the active code page.
#include "locale_internal.h"

#include <win32/codepage.h>

#include <cstring>

namespace win32::nls {
namespace {

// Holds the built-in locale values and looks them up by information type. LocaleTableText is the
// way in: TableValue chooses a table by locale, Find scans it, and the UTF-8 text found is
// converted to the active code page. Hungarian is answered from its own table alone, while the
// invariant locale falls through to English for types it does not list. The tables are constant
// and know nothing of the user's settings, which LocaleText puts in front of them.
struct Entry {
    // Compared for equality, so it carries no modifier bits. Names in a series use the first
    // constant plus an offset: LOCALE_SDAYNAME1 + 2 is Wednesday.
    LCTYPE type;
    // Numbers are kept as text too and parsed by whoever needs them. The pointer must not be null,
    // since a null result from Find means that the type is missing.
    const char* value;
};

// Also serves as the fallback of the invariant locale, so an edit here can change both: the
// invariant table has no LOCALE_SDECIMAL and takes "." from this one. The offsets of the day names
// run from Monday and those of the month names from January, because FormatDate adds a weekday of
// 0 to 6 or the month less one to the first constant. Language ids are hexadecimal digits, whereas
// country codes and code pages are decimal.
const Entry englishUS[] = {
    {LOCALE_ILANGUAGE, "0409"},
    {LOCALE_SLANGUAGE, "English (United States)"},
    {LOCALE_SENGLANGUAGE, "English"},
    {LOCALE_SABBREVLANGNAME, "ENU"},
    {LOCALE_SNATIVELANGNAME, "English"},
    {LOCALE_ICOUNTRY, "1"},
    {LOCALE_SCOUNTRY, "United States"},
    {LOCALE_SENGCOUNTRY, "United States"},
    {LOCALE_SABBREVCTRYNAME, "USA"},
    {LOCALE_SNATIVECTRYNAME, "United States"},
    {LOCALE_IDEFAULTLANGUAGE, "0409"},
    {LOCALE_IDEFAULTCOUNTRY, "1"},
    {LOCALE_IDEFAULTCODEPAGE, "437"},
    {LOCALE_IDEFAULTANSICODEPAGE, "1252"},
    {LOCALE_SLIST, ","},
    {LOCALE_IMEASURE, "1"},
    {LOCALE_SDECIMAL, "."},
    {LOCALE_STHOUSAND, ","},
    {LOCALE_SGROUPING, "3;0"},
    {LOCALE_IDIGITS, "2"},
    {LOCALE_ILZERO, "1"},
    {LOCALE_INEGNUMBER, "1"},
    {LOCALE_SNATIVEDIGITS, "0123456789"},
    {LOCALE_SCURRENCY, "$"},
    {LOCALE_SINTLSYMBOL, "USD"},
    {LOCALE_SMONDECIMALSEP, "."},
    {LOCALE_SMONTHOUSANDSEP, ","},
    {LOCALE_SMONGROUPING, "3;0"},
    {LOCALE_ICURRDIGITS, "2"},
    {LOCALE_IINTLCURRDIGITS, "2"},
    {LOCALE_ICURRENCY, "0"},
    {LOCALE_INEGCURR, "0"},
    {LOCALE_SDATE, "/"},
    {LOCALE_STIME, ":"},
    {LOCALE_SSHORTDATE, "M/d/yyyy"},
    {LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"},
    {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
    {LOCALE_IDATE, "0"},
    {LOCALE_ILDATE, "0"},
    {LOCALE_ITIME, "0"},
    {LOCALE_ITIMEMARKPOSN, "0"},
    {LOCALE_ICENTURY, "1"},
    {LOCALE_ITLZERO, "0"},
    {LOCALE_IDAYLZERO, "0"},
    {LOCALE_IMONLZERO, "0"},
    {LOCALE_S1159, "AM"},
    {LOCALE_S2359, "PM"},
    {LOCALE_ICALENDARTYPE, "1"},
    {LOCALE_IFIRSTDAYOFWEEK, "6"},
    {LOCALE_SDAYNAME1, "Monday"},
    {LOCALE_SDAYNAME1 + 1, "Tuesday"},
    {LOCALE_SDAYNAME1 + 2, "Wednesday"},
    {LOCALE_SDAYNAME1 + 3, "Thursday"},
    {LOCALE_SDAYNAME1 + 4, "Friday"},
    {LOCALE_SDAYNAME1 + 5, "Saturday"},
    {LOCALE_SDAYNAME1 + 6, "Sunday"},
    {LOCALE_SABBREVDAYNAME1, "Mon"},
    {LOCALE_SABBREVDAYNAME1 + 1, "Tue"},
    {LOCALE_SABBREVDAYNAME1 + 2, "Wed"},
    {LOCALE_SABBREVDAYNAME1 + 3, "Thu"},
    {LOCALE_SABBREVDAYNAME1 + 4, "Fri"},
    {LOCALE_SABBREVDAYNAME1 + 5, "Sat"},
    {LOCALE_SABBREVDAYNAME1 + 6, "Sun"},
    {LOCALE_SMONTHNAME1, "January"},
    {LOCALE_SMONTHNAME1 + 1, "February"},
    {LOCALE_SMONTHNAME1 + 2, "March"},
    {LOCALE_SMONTHNAME1 + 3, "April"},
    {LOCALE_SMONTHNAME1 + 4, "May"},
    {LOCALE_SMONTHNAME1 + 5, "June"},
    {LOCALE_SMONTHNAME1 + 6, "July"},
    {LOCALE_SMONTHNAME1 + 7, "August"},
    {LOCALE_SMONTHNAME1 + 8, "September"},
    {LOCALE_SMONTHNAME1 + 9, "October"},
    {LOCALE_SMONTHNAME1 + 10, "November"},
    {LOCALE_SMONTHNAME1 + 11, "December"},
    {LOCALE_SABBREVMONTHNAME1, "Jan"},
    {LOCALE_SABBREVMONTHNAME1 + 1, "Feb"},
    {LOCALE_SABBREVMONTHNAME1 + 2, "Mar"},
    {LOCALE_SABBREVMONTHNAME1 + 3, "Apr"},
    {LOCALE_SABBREVMONTHNAME1 + 4, "May"},
    {LOCALE_SABBREVMONTHNAME1 + 5, "Jun"},
    {LOCALE_SABBREVMONTHNAME1 + 6, "Jul"},
    {LOCALE_SABBREVMONTHNAME1 + 7, "Aug"},
    {LOCALE_SABBREVMONTHNAME1 + 8, "Sep"},
    {LOCALE_SABBREVMONTHNAME1 + 9, "Oct"},
    {LOCALE_SABBREVMONTHNAME1 + 10, "Nov"},
    {LOCALE_SABBREVMONTHNAME1 + 11, "Dec"},
    {LOCALE_SPOSITIVESIGN, ""},
    {LOCALE_SNEGATIVESIGN, "-"},
};

// Nothing stands behind this table: a type left out here is not found, GetLocaleInfoA fails for it
// and LocaleValue returns an empty text. A type added to the English table therefore needs an
// entry here as well. The strings must be stored as UTF-8, since LocaleTableText decodes them as
// such. The periods and spaces of the date pictures are copied as they stand, so 5 March 2024 in
// the short form reads "2024. 03. 05.".
const Entry hungarian[] = {
    {LOCALE_ILANGUAGE, "040e"},
    {LOCALE_SLANGUAGE, "Hungarian (Hungary)"},
    {LOCALE_SENGLANGUAGE, "Hungarian"},
    {LOCALE_SABBREVLANGNAME, "HUN"},
    {LOCALE_SNATIVELANGNAME, "magyar"},
    {LOCALE_ICOUNTRY, "36"},
    {LOCALE_SCOUNTRY, "Hungary"},
    {LOCALE_SENGCOUNTRY, "Hungary"},
    {LOCALE_SABBREVCTRYNAME, "HUN"},
    {LOCALE_SNATIVECTRYNAME, "Magyarország"},
    {LOCALE_IDEFAULTLANGUAGE, "040e"},
    {LOCALE_IDEFAULTCOUNTRY, "36"},
    {LOCALE_IDEFAULTCODEPAGE, "852"},
    {LOCALE_IDEFAULTANSICODEPAGE, "1250"},
    {LOCALE_SLIST, ";"},
    {LOCALE_IMEASURE, "0"},
    {LOCALE_SDECIMAL, ","},
    {LOCALE_STHOUSAND, "\u00A0"},
    {LOCALE_SGROUPING, "3;0"},
    {LOCALE_IDIGITS, "2"},
    {LOCALE_ILZERO, "1"},
    {LOCALE_INEGNUMBER, "1"},
    {LOCALE_SNATIVEDIGITS, "0123456789"},
    {LOCALE_SCURRENCY, "Ft"},
    {LOCALE_SINTLSYMBOL, "HUF"},
    {LOCALE_SMONDECIMALSEP, ","},
    {LOCALE_SMONTHOUSANDSEP, "\u00A0"},
    {LOCALE_SMONGROUPING, "3;0"},
    {LOCALE_ICURRDIGITS, "2"},
    {LOCALE_IINTLCURRDIGITS, "2"},
    {LOCALE_ICURRENCY, "3"},
    {LOCALE_INEGCURR, "8"},
    {LOCALE_SDATE, "."},
    {LOCALE_STIME, ":"},
    {LOCALE_SSHORTDATE, "yyyy. MM. dd."},
    {LOCALE_SLONGDATE, "yyyy. MMMM d."},
    {LOCALE_STIMEFORMAT, "H:mm:ss"},
    {LOCALE_IDATE, "2"},
    {LOCALE_ILDATE, "2"},
    {LOCALE_ITIME, "1"},
    {LOCALE_ITIMEMARKPOSN, "0"},
    {LOCALE_ICENTURY, "1"},
    {LOCALE_ITLZERO, "0"},
    {LOCALE_IDAYLZERO, "1"},
    {LOCALE_IMONLZERO, "1"},
    {LOCALE_S1159, "de."},
    {LOCALE_S2359, "du."},
    {LOCALE_ICALENDARTYPE, "1"},
    {LOCALE_IFIRSTDAYOFWEEK, "0"},
    {LOCALE_SDAYNAME1, "hétfő"},
    {LOCALE_SDAYNAME1 + 1, "kedd"},
    {LOCALE_SDAYNAME1 + 2, "szerda"},
    {LOCALE_SDAYNAME1 + 3, "csütörtök"},
    {LOCALE_SDAYNAME1 + 4, "péntek"},
    {LOCALE_SDAYNAME1 + 5, "szombat"},
    {LOCALE_SDAYNAME1 + 6, "vasárnap"},
    {LOCALE_SABBREVDAYNAME1, "H"},
    {LOCALE_SABBREVDAYNAME1 + 1, "K"},
    {LOCALE_SABBREVDAYNAME1 + 2, "Sze"},
    {LOCALE_SABBREVDAYNAME1 + 3, "Cs"},
    {LOCALE_SABBREVDAYNAME1 + 4, "P"},
    {LOCALE_SABBREVDAYNAME1 + 5, "Szo"},
    {LOCALE_SABBREVDAYNAME1 + 6, "V"},
    {LOCALE_SMONTHNAME1, "január"},
    {LOCALE_SMONTHNAME1 + 1, "február"},
    {LOCALE_SMONTHNAME1 + 2, "március"},
    {LOCALE_SMONTHNAME1 + 3, "április"},
    {LOCALE_SMONTHNAME1 + 4, "május"},
    {LOCALE_SMONTHNAME1 + 5, "június"},
    {LOCALE_SMONTHNAME1 + 6, "július"},
    {LOCALE_SMONTHNAME1 + 7, "augusztus"},
    {LOCALE_SMONTHNAME1 + 8, "szeptember"},
    {LOCALE_SMONTHNAME1 + 9, "október"},
    {LOCALE_SMONTHNAME1 + 10, "november"},
    {LOCALE_SMONTHNAME1 + 11, "december"},
    {LOCALE_SABBREVMONTHNAME1, "jan."},
    {LOCALE_SABBREVMONTHNAME1 + 1, "febr."},
    {LOCALE_SABBREVMONTHNAME1 + 2, "márc."},
    {LOCALE_SABBREVMONTHNAME1 + 3, "ápr."},
    {LOCALE_SABBREVMONTHNAME1 + 4, "máj."},
    {LOCALE_SABBREVMONTHNAME1 + 5, "jún."},
    {LOCALE_SABBREVMONTHNAME1 + 6, "júl."},
    {LOCALE_SABBREVMONTHNAME1 + 7, "aug."},
    {LOCALE_SABBREVMONTHNAME1 + 8, "szept."},
    {LOCALE_SABBREVMONTHNAME1 + 9, "okt."},
    {LOCALE_SABBREVMONTHNAME1 + 10, "nov."},
    {LOCALE_SABBREVMONTHNAME1 + 11, "dec."},
    {LOCALE_SPOSITIVESIGN, ""},
    {LOCALE_SNEGATIVESIGN, "-"},
};

// The invariant locale differs from English (United States) in its dates,
// times and names; the rest it takes from there.
const Entry invariant[] = {
    {LOCALE_ILANGUAGE, "007f"},
    {LOCALE_SLANGUAGE, "Invariant Language (Invariant Country)"},
    {LOCALE_SENGLANGUAGE, "Invariant Language"},
    {LOCALE_SABBREVLANGNAME, "IVL"},
    {LOCALE_SNATIVELANGNAME, "Invariant Language"},
    {LOCALE_SCOUNTRY, "Invariant Country"},
    {LOCALE_SENGCOUNTRY, "Invariant Country"},
    {LOCALE_SABBREVCTRYNAME, "IVC"},
    {LOCALE_SNATIVECTRYNAME, "Invariant Country"},
    {LOCALE_IDEFAULTLANGUAGE, "0409"},
    {LOCALE_IMEASURE, "0"},
    {LOCALE_SCURRENCY, "\u00A4"},
    {LOCALE_SINTLSYMBOL, "XDR"},
    {LOCALE_SSHORTDATE, "MM/dd/yyyy"},
    {LOCALE_SLONGDATE, "dddd, dd MMMM yyyy"},
    {LOCALE_STIMEFORMAT, "HH:mm:ss"},
    {LOCALE_ITIME, "1"},
    {LOCALE_ITLZERO, "1"},
    {LOCALE_IDAYLZERO, "1"},
    {LOCALE_IMONLZERO, "1"},
    {LOCALE_IFIRSTDAYOFWEEK, "0"},
};

// Taking the array by reference keeps its length, so tables of different sizes need neither a
// count nor an end marker.
template <size_t N> const char* Find(const Entry (&table)[N], LCTYPE type)
{
    // A linear scan in which the first match wins: the order of entries is free, but a second
    // entry for the same type would never be reached.
    for (const Entry& e : table)
        if (e.type == type)
            return e.value;
    // TableValue relies on this null to move from the invariant table to the English one.
    return nullptr;
}

// Expects an id that ResolveLocale has returned. The pointer refers to a string literal, so the
// caller neither frees it nor has to worry about its lifetime.
const char* TableValue(LCID resolved, LCTYPE type)
{
    // Returns even when nothing is found, so English text does not slip into a Hungarian answer.
    if (resolved == LOCALE_HUNGARIAN)
        return Find(hungarian, type);
    // LOCALE_ITIME is found here as "1", hiding the English "0". LOCALE_ICOUNTRY is not listed, so
    // the search goes on to the English table and gives "1" from there.
    if (resolved == LOCALE_INVARIANT) {
        if (const char* own = Find(invariant, type))
            return own;
    }
    // Reached for English itself, for types the invariant table lacks, and for any id not tested
    // above.
    return Find(englishUS, type);
}

} // namespace

// Leaves out untouched when the type is missing, which lets LocaleValue return its fresh empty
// string in that case.
bool LocaleTableText(LCID resolved, LCTYPE type, std::string& out)
{
    const char* value = TableValue(resolved, type);
    if (!value)
        return false;
    // The text goes through wide characters because source and target are both multibyte
    // encodings. Its length can change on the way: "hétfő" takes 7 bytes in UTF-8 but 5 in code
    // page 1250. HandOut must therefore measure the converted text and not the table's.
    out = WideToMultiByte(MultiByteToWide(value, CP_UTF8), CP_ACP);
    return true;
}

} // namespace win32::nls
