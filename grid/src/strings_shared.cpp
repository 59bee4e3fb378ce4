/*
 * Offers one table of texts for number words, cell styles, control names, colour entries and the
 * link commands. Most rows carry both languages, but the last ones have a null English text, so
 * code that walks the table must test that pointer before it reads the string.
 */
#include "strings.h"

#include <gridkit/model/properties.h>
#include <iterator>
#include <matrel/resource.h>

namespace matrel::detail {

namespace {

// The id is what identifies a row, as texts can repeat: "thousand" and "kilo" are both "ezer" in
// Hungarian, so that word cannot be turned back into one id.
const LibraryString kStrings[] = {
    {IDS_ACCEL_HUNDRED, "hundred", "száz"},
    {IDS_ACCEL_THOUSAND, "thousand", "ezer"},
    {IDS_ACCEL_KILO, "kilo", "ezer"},
    {IDS_ACCEL_MILLION, "million", "millió"},
    {IDS_STYLE_CHAPTER, "Chapter", "Fejezet"},
    {IDS_STYLE_DATETIME, "DateTime", "Dátum és idő"},
    {IDS_STYLE_DATE, "Date", "Dátum"},
    {IDS_STYLE_TIME, "Time", "Idő"},
    {IDS_STYLE_RICHTEXT, "Rich Text", "Formázott szöveg"},
    {IDS_STYLE_RIGHTBIAS_TEXT, "Text Right Bias", "Szöveg jobbra igazítva"},
    {IDS_STYLE_RIGHTBIAS_DATETIME, "Date time Right Bias", "Dátum és idő jobbra igazítva"},
    {IDS_CTRL_SORTHEADER, "Sort Header", "Fejléc rendezés"},
    {IDS_CTRL_NUMERIC, "Davedav Numeric", "Szám összenyomása"},
    {ID_GRID_EXCELLINK, "Excel (Un)Link\nOpen/Close Excel Link",
     "Excel kapcsolat\nExcel kapcsolat létrehozása/bontása"},
    {IDS_LINK_TO, "Link To:", "Kapcsolódás célja:"},
    {IDS_COLOR_NEGATIVE, "Negative", "Negatív"},
    {IDS_COLOR_POSITIVE, "Positive", "Pozitív"},
    {IDS_COLOR_UPDATEBACK, "Update Back", "Frissítés háttere"},
    {IDS_COLOR_UPDATETEXT, "Update Text", "Frissítés szövege"},
    {IDS_CTRL_READONLYCHECKLIST, "Read Only Check List", "Csak olvasható ellenőrzési lista"},
    // The kit's colour entries have their English names in the kit; the
    // library gives them their Hungarian ones.
    {GX_IDS_COLOR_GRIDLINES, nullptr, "Rácsvonalak"},
    {GX_IDS_COLOR_HEADERS, nullptr, "Sorvezető"},
    {GX_IDS_COLOR_BACKGROUND, nullptr, "Háttér"},
    {GX_IDS_COLOR_OUTLINE, nullptr, "Körvonal"},
};

} // namespace

// Null entries count too, as the size is that of the whole array.
const StringTable kSharedStrings{kStrings, std::size(kStrings)};

} // namespace matrel::detail
