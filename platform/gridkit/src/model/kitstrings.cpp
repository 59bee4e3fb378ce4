/*
 * Pairs string ids with English text and offers them by two routes. During start-up the pairs go
 * into MFC's string registration under US English, and GXGetKitString searches the same array
 * directly. Both routes read one table, so a new string needs a single entry here.
 */
#include <gridkit/model/properties.h>

#include <mfc/resource.h>
#include <utility>

namespace {

constexpr std::pair<UINT, const char*> kNames[] = {
    {GX_IDS_CTRL_EDIT, "Edit Control"},
    {GX_IDS_CTRL_CHECKBOX, "Check Box"},
    {GX_IDS_CTRL_HEADER, "Header"},
    {GX_IDS_CTRL_RICHEDIT, "Rich Text Control"},
    {GX_IDS_CTRL_CHECKLISTCOMBO, "Check List Combo Box"},
    {GX_IDS_CTRL_DATETIME, "Date Time Control"},
    {GX_IDS_UA_CHECKBOX_CHECKED, "Checked Value"},
    {GX_IDS_UA_CHECKBOX_UNCHECKED, "Unchecked Value"},
    {GX_IDS_UA_DATEONLY, "Date Only"},
    {GX_IDS_UA_CUSTOMFORMAT, "Custom Format"},
    {GX_IDS_UA_NUMBERKIND, "Number Kind"},
    {GX_IDS_UA_NEGATIVECOLOR, "Negative Color"},
    {GX_IDS_STYLE_STANDARD, "Standard"},
    {GX_IDS_STYLE_ROWHEADER, "Row Header"},
    {GX_IDS_STYLE_COLHEADER, "Column Header"},
    {GX_IDS_STYLE_BOOLEAN, "Boolean"},
    {GX_IDS_STYLE_NUMERIC, "Numeric"},
    {GX_IDS_STYLE_CURRENCY, "Currency"},
    {GX_IDS_STYLE_DATETIME, "Date and Time"},
    {GX_IDS_STYLE_TEXT, "Text"},
    {GX_IDS_STYLE_BINARY, "Binary"},
    {GX_IDS_STYLE_MEMO, "Memo"},
    {GX_IDS_STYLE_GUID, "GUID"},
    {GX_IDS_COLOR_GRIDLINES, "Grid Lines"},
    {GX_IDS_COLOR_HEADERS, "Headers"},
    {GX_IDS_COLOR_BACKGROUND, "Background"},
    {GX_IDS_COLOR_OUTLINE, "Outline"},
};

// The names are the kit module's English strings too, so that a library
// finds them by id through the module chain.
const bool registered = [] {
    // Runs during static initialization. The table is constexpr, so it is filled in before this
    // loop reads it, whatever order other initializers run in.
    for (const auto& [id, name] : kNames)
        AfxRegisterString(LANG_ENGLISH_US, id, name);
    return true;
}();

} // namespace

// A linear search in which the first match wins. An id outside the table gives an empty string,
// not an error.
CString GXGetKitString(UINT id)
{
    for (const auto& [key, name] : kNames)
        if (key == id)
            return CString(name);
    return CString();
}
