// The named base styles of a grid, by identifier, and the user attributes
// it knows. The master map is built once; each grid takes its own copy, so
// that what one grid changes stays in that grid.
#pragma once

#include <gridkit/model/style.h>
#include <map>
#include <vector>

class GRIDKIT_API CGXStylesMap : public CObject {
    DECLARE_SERIAL(CGXStylesMap)
public:
    CGXStylesMap() = default;
    CGXStylesMap(const CGXStylesMap&) = default;
    CGXStylesMap& operator=(const CGXStylesMap&) = default;

    // The standard, row-header and column-header styles with the kit's
    // defaults, as system styles.
    void CreateStandardStyles();

    // Registers (or, for a name already registered, replaces) a base style;
    // answers its identifier, from 1 up, never 0.
    WORD RegisterStyle(LPCSTR name, const CGXStyle& style, BOOL systemStyle = FALSE);
    // 0 when no style has exactly that name.
    WORD GetBaseStyleId(LPCSTR name) const;
    // Null when no style has that identifier.
    const CGXStyle* LookupStyle(WORD id) const;
    CGXStyle* LookupStyle(WORD id);
    // Empty for an unknown identifier.
    CString GetStyleName(WORD id) const;
    BOOL IsSystemStyle(WORD id) const;
    // Identifiers in registration order.
    std::vector<WORD> GetStyleIds() const;

    WORD GetStandardStyleId() const { return m_standardId; }
    WORD GetRowHeaderStyleId() const { return m_rowHeaderId; }
    WORD GetColHeaderStyleId() const { return m_colHeaderId; }

    // A user attribute offered in the style dialogs, under the kit's name
    // of the identifier unless a name is given.
    void RegisterUserAttribute(WORD id, LPCSTR name = nullptr);
    BOOL IsUserAttributeRegistered(WORD id) const { return m_userAttributes.count(id) != 0; }
    CString GetUserAttributeName(WORD id) const;

    // Fills what `style` lacks from its base style, that style's base style
    // and so on, and finally from the standard style. A chain that loops
    // ends after as many steps as there are styles.
    void LoadBaseStyles(CGXStyle& style) const;

    void Serialize(CArchive& ar) override;

private:
    struct Entry {
        CString name;
        CGXStyle style;
        BOOL system = FALSE;
    };
    std::map<WORD, Entry> m_styles;
    std::vector<WORD> m_order;
    WORD m_nextId = 1;
    WORD m_standardId = 0;
    WORD m_rowHeaderId = 0;
    WORD m_colHeaderId = 0;
    std::map<WORD, CString> m_userAttributes;
};
