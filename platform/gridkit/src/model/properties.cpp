/*
 * Keeps a grid's display and print settings, named colors, user properties and header and footer
 * texts, and moves them to and from the application profile or an archive. Settings lists the
 * switches and margins once, and ReadProfile, WriteProfile and Serialize walk that list, so they
 * agree on its contents and order. Colors are found by name and then read or changed by index. The
 * profile holds settings, colors and texts, while the archive also holds the user properties.
 */
#include <gridkit/model/properties.h>

#include <array>
#include <mfc/app.h>
#include <mfc/file.h>

IMPLEMENT_SERIAL(CGXProperties, CObject, 1)

namespace {

// The profile entries of the switches and margins, in archive order.
template <typename P> auto Settings(P& p)
{
    // The pointers lead to the members of the object passed in, so a loop can read or write them
    // in place. The elements share one pointer type, so a new setting must have the same type as
    // m_b3dButtons. The archive stores the values without names, so inserting or moving an entry
    // changes the archive layout.
    return std::to_array<std::pair<const char*, decltype(&p.m_b3dButtons)>>({
        {"3dButtons", &p.m_b3dButtons},
        {"VertLines", &p.m_bDisplayVertLines},
        {"HorzLines", &p.m_bDisplayHorzLines},
        {"MarkCurrentRow", &p.m_bMarkCurrentRow},
        {"MarkCurrentCol", &p.m_bMarkCurrentCol},
        {"PrintRowHeaders", &p.m_bPrintRowHeaders},
        {"PrintColHeaders", &p.m_bPrintColHeaders},
        {"PrintFrame", &p.m_bPrintFrame},
        {"PrintLines", &p.m_bPrintLines},
        {"BlackWhite", &p.m_bBlackWhite},
        {"Landscape", &p.m_bLandscape},
        {"CenterHorizontal", &p.m_bCenterHorizontal},
        {"CenterVertical", &p.m_bCenterVertical},
        {"TopMargin", &p.m_nTopMargin},
        {"LeftMargin", &p.m_nLeftMargin},
        {"BottomMargin", &p.m_nBottomMargin},
        {"RightMargin", &p.m_nRightMargin},
    });
}

} // namespace

CString GXGetKitColorName(UINT id)
{
    // A string resource for the id comes first, and the built-in English text is the fallback. The
    // name is more than a label: AddDefaultProperties uses it as the color's key, and it becomes
    // the profile entry too.
    CString name;
    if (!name.LoadString(id))
        name = GXGetKitString(id);
    return name;
}

void CGXProperties::AddDefaultProperties()
{
    // Goes through AddColorProperty, so a second call with the same names resets these colors and
    // adds no duplicates.
    AddColorProperty(GXGetKitColorName(GX_IDS_COLOR_GRIDLINES), RGB(192, 192, 192));
    AddColorProperty(GXGetKitColorName(GX_IDS_COLOR_HEADERS), RGB(192, 192, 192));
    AddColorProperty(GXGetKitColorName(GX_IDS_COLOR_BACKGROUND), RGB(255, 255, 255));
    AddColorProperty(GXGetKitColorName(GX_IDS_COLOR_OUTLINE), RGB(0, 0, 0));
}

int CGXProperties::AddColorProperty(LPCSTR name, COLORREF color)
{
    // A known name keeps its position and just gets the new color, so indices that callers already
    // hold stay right.
    int index = GetColorPropertyIndex(name);
    if (index >= 0) {
        m_colors[static_cast<size_t>(index)].color = color;
        return index;
    }
    // New colors go to the end: with four present, the fifth gets index 4. A null name is stored
    // as an empty string.
    m_colors.push_back({CString(name ? name : ""), color});
    return GetColorCount() - 1;
}

int CGXProperties::GetColorPropertyIndex(LPCSTR name) const
{
    // The test has to come before the loop, which compares each stored name with this pointer.
    if (!name)
        return -1;
    for (size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i].name == name)
            return static_cast<int>(i);
    return -1;
}

CString CGXProperties::GetColorName(int index) const
{
    return index >= 0 && index < GetColorCount() ? m_colors[static_cast<size_t>(index)].name : CString();
}

COLORREF CGXProperties::GetColor(int index) const
{
    // RGB() leaves the top byte zero, so this value can't be mistaken for a color built with it,
    // black included.
    return index >= 0 && index < GetColorCount() ? m_colors[static_cast<size_t>(index)].color : 0xFFFFFFFF;
}

BOOL CGXProperties::SetColor(int index, COLORREF color)
{
    if (index < 0 || index >= GetColorCount())
        return FALSE;
    m_colors[static_cast<size_t>(index)].color = color;
    return TRUE;
}

void CGXProperties::AddUserProperty(WORD id, LPCSTR name, const CGXStyle& value)
{
    // An id already in use gets both a new name and a new value.
    m_userProperties[id] = UserProperty{CString(name ? name : ""), value};
}

const CGXStyle* CGXProperties::GetUserProperty(WORD id) const
{
    auto it = m_userProperties.find(id);
    // The pointer leads into the stored entry, so the caller must not delete it. Loading from an
    // archive replaces the whole map, so don't keep the pointer across Serialize.
    return it == m_userProperties.end() ? nullptr : &it->second.value;
}

CGXStyle* CGXProperties::GetUserProperty(WORD id)
{
    auto it = m_userProperties.find(id);
    return it == m_userProperties.end() ? nullptr : &it->second.value;
}

CString CGXProperties::GetUserPropertyName(WORD id) const
{
    auto it = m_userProperties.find(id);
    return it == m_userProperties.end() ? CString() : it->second.name;
}

std::vector<WORD> CGXProperties::GetUserPropertyIds() const
{
    std::vector<WORD> ids;
    for (const auto& entry : m_userProperties)
        ids.push_back(entry.first);
    return ids;
}

BOOL CGXProperties::ReadProfile(LPCSTR section)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    // The current value is passed as the default, so a profile that lacks some entries changes
    // just the ones it has.
    for (auto& [entry, value] : Settings(*this))
        *value = static_cast<int>(app->GetProfileInt(section, entry, *value));
    // Colors are looked up by the names already in m_colors. One that exists in the profile alone
    // is not picked up, so colors must be added before reading.
    for (ColorEntry& color : m_colors)
        color.color = app->GetProfileInt(section, color.name, static_cast<int>(color.color));
    for (int row = 1; row <= 2; ++row)
        for (int col = 1; col <= 3; ++col) {
            CString entry;
            // Row 2, column 3 gives the entry "Text23". WriteProfile builds the names in the same
            // way, and the two must stay alike.
            entry.Format("Text%d%d", row, col);
            const CGXStyle* stored = m_headerFooter.GetStyle(row, col);
            // The text already stored is the default, or an empty string where the cell has no
            // style yet.
            CString text = app->GetProfileString(section, entry, stored ? stored->GetValue().GetString() : "");
            m_headerFooter.StoreStyle(row, col, CGXStyle().SetValue(text), gxOverride);
        }
    return TRUE;
}

BOOL CGXProperties::WriteProfile(LPCSTR section) const
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    // In the lines below the write stands before "&& written", so it still runs after an earlier
    // one has failed. One failure makes the result FALSE, but the remaining entries are still
    // attempted.
    BOOL written = TRUE;
    // Settings needs a non-const object to produce its pointers. The loop just reads through them,
    // so the object does not change.
    for (auto& [entry, value] : Settings(*const_cast<CGXProperties*>(this)))
        written = app->WriteProfileInt(section, entry, *value) && written;
    for (const ColorEntry& color : m_colors)
        written = app->WriteProfileInt(section, color.name, static_cast<int>(color.color)) && written;
    for (int row = 1; row <= 2; ++row)
        for (int col = 1; col <= 3; ++col) {
            CString entry;
            entry.Format("Text%d%d", row, col);
            const CGXStyle* stored = m_headerFooter.GetStyle(row, col);
            written = app->WriteProfileString(section, entry, stored ? stored->GetValue().GetString() : "") && written;
        }
    return written;
}

void CGXProperties::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (auto& [entry, value] : Settings(*this))
            ar << static_cast<LONG>(*value);
        ar << static_cast<DWORD>(m_colors.size());
        for (const ColorEntry& color : m_colors)
            ar << color.name << color.color;
        ar << static_cast<DWORD>(m_userProperties.size());
        // Not a const loop, because CGXStyle::Serialize is one non-const method for both
        // directions.
        for (auto& [id, property] : m_userProperties) {
            ar << id << property.name;
            property.value.Serialize(ar);
        }
        m_headerFooter.Serialize(ar);
        return;
    }
    // Loading builds a separate object and assigns it as the last step, so an exception from the
    // archive leaves this one unchanged.
    CGXProperties loaded;
    for (auto& [entry, value] : Settings(loaded)) {
        LONG v = 0;
        ar >> v;
        *value = v;
    }
    DWORD count = 0;
    ar >> count;
    for (DWORD i = 0; i < count; ++i) {
        ColorEntry color;
        ar >> color.name >> color.color;
        loaded.m_colors.push_back(color);
    }
    ar >> count;
    for (DWORD i = 0; i < count; ++i) {
        WORD id = 0;
        UserProperty property;
        ar >> id >> property.name;
        property.value.Serialize(ar);
        // Should an id occur twice in the archive, the later entry wins.
        loaded.m_userProperties[id] = property;
    }
    loaded.m_headerFooter.Serialize(ar);
    *this = loaded;
}
