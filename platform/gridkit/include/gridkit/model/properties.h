// The display and print settings grids share: lines and headers, the
// colour table of named colours, user properties, the page and its margins,
// the header and footer texts, and their place in the application profile.
#pragma once

#include <gridkit/model/data.h>
#include <map>
#include <vector>

// Names of the kit's own colour entries, by string identifier.
inline constexpr UINT GX_IDS_COLOR_GRIDLINES = 52232;
inline constexpr UINT GX_IDS_COLOR_HEADERS = 52234;
inline constexpr UINT GX_IDS_COLOR_BACKGROUND = 52235;
inline constexpr UINT GX_IDS_COLOR_OUTLINE = 52236;

// The name of one of the kit's colour entries above: its text in the user's
// language where a module of the process carries one (the grid library
// carries their Hungarian names), else the kit's English name. Whoever
// loads the string by its id finds the entry by that name.
GRIDKIT_API CString GXGetKitColorName(UINT id);

class GRIDKIT_API CGXProperties : public CObject {
    DECLARE_SERIAL(CGXProperties)
public:
    CGXProperties() = default;
    CGXProperties(const CGXProperties&) = default;
    CGXProperties& operator=(const CGXProperties&) = default;

    // The kit's colour entries and default print settings.
    virtual void AddDefaultProperties();

    // Display switches.
    BOOL m_b3dButtons = TRUE;
    BOOL m_bDisplayVertLines = TRUE;
    BOOL m_bDisplayHorzLines = TRUE;
    BOOL m_bMarkCurrentRow = FALSE;
    BOOL m_bMarkCurrentCol = FALSE;

    // The colour table. Adding a name already there sets its colour and
    // answers its index.
    int AddColorProperty(LPCSTR name, COLORREF color);
    int GetColorCount() const { return static_cast<int>(m_colors.size()); }
    // -1 when no entry has exactly that name.
    int GetColorPropertyIndex(LPCSTR name) const;
    // Empty and 0xFFFFFFFF for an index outside the table.
    CString GetColorName(int index) const;
    COLORREF GetColor(int index) const;
    BOOL SetColor(int index, COLORREF color);

    // User properties by identifier: a name and a style holding the value.
    void AddUserProperty(WORD id, LPCSTR name, const CGXStyle& value);
    const CGXStyle* GetUserProperty(WORD id) const;
    CGXStyle* GetUserProperty(WORD id);
    CString GetUserPropertyName(WORD id) const;
    std::vector<WORD> GetUserPropertyIds() const;

    // Print settings; margins in hundredths of an inch.
    BOOL m_bPrintRowHeaders = TRUE;
    BOOL m_bPrintColHeaders = TRUE;
    BOOL m_bPrintFrame = TRUE;
    BOOL m_bPrintLines = TRUE;
    BOOL m_bBlackWhite = FALSE;
    BOOL m_bLandscape = FALSE;
    BOOL m_bCenterHorizontal = FALSE;
    BOOL m_bCenterVertical = FALSE;
    int m_nTopMargin = 100;
    int m_nLeftMargin = 100;
    int m_nBottomMargin = 100;
    int m_nRightMargin = 100;

    // The header (row 1) and footer (row 2) texts, left, centre and right
    // (columns 1 to 3); "$F" stands for the document's name, "$P" for the
    // page number, "$N" for the number of pages and "$D" for the date.
    CGXData* GetHeaderFooterData() { return &m_headerFooter; }

    // Through the application's profile; FALSE when there is no
    // application or a value could not be written.
    BOOL ReadProfile(LPCSTR section = "Properties");
    BOOL WriteProfile(LPCSTR section = "Properties") const;

    void Serialize(CArchive& ar) override;

private:
    struct ColorEntry {
        CString name;
        COLORREF color = 0;
    };
    struct UserProperty {
        CString name;
        CGXStyle value;
    };
    std::vector<ColorEntry> m_colors;
    std::map<WORD, UserProperty> m_userProperties;
    CGXData m_headerFooter;
};
