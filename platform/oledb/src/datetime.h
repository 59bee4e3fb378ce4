// Inside the library: the calendar arithmetic and texts of DATE, DBDATE,
// DBTIME and DBTIMESTAMP.
#pragma once

#include <oledb/types.h>

#include <string>
#include <string_view>

namespace oledb::detail {

bool IsValidTimestamp(const DBTIMESTAMP& t);
// FALSE outside the years 100 to 9999 (the DATE range).
bool TimestampToDate(const DBTIMESTAMP& t, DATE& out);
bool DateToTimestamp(DATE date, DBTIMESTAMP& out);

// "yyyy-mm-dd hh:mm:ss[.fffffffff]" (fraction without trailing zeros),
// "yyyy-mm-dd" and "hh:mm:ss".
std::string TimestampText(const DBTIMESTAMP& t);
std::string DateText(const DBDATE& d);
std::string TimeText(const DBTIME& t);

// Which parts a parsed text had.
enum class TimestampParts { None, Date, Time, Both };
// Parses the forms above (the time part optional after a date, or a time
// alone; the fraction has at most nine digits). None when the text is no
// such form.
TimestampParts ParseTimestamp(std::string_view text, DBTIMESTAMP& out);

} // namespace oledb::detail
