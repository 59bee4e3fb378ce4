// The style of a cell, a row, a column or a base style: every attribute is
// either included or not, and combining styles works on the included ones
// only, which is how a cell inherits from its row, its column, its base
// styles and the standard style.
#pragma once

#include <gridkit/model/gxdefs.h>
#include <map>
#include <mfc/object.h>
#include <optional>

struct GRIDKIT_API CGXFont {
    CString m_faceName;
    LONG m_size = 0; // points
    BOOL m_bold = FALSE;
    BOOL m_italic = FALSE;
    BOOL m_underline = FALSE;
    bool operator==(const CGXFont& o) const
    {
        return m_faceName == o.m_faceName && m_size == o.m_size && m_bold == o.m_bold && m_italic == o.m_italic &&
            m_underline == o.m_underline;
    }
};

// The accessors of one attribute: whether it is included, its value (the
// type's zero when not included) and its setter, which includes it.
#define GX_STYLE_ATTRIBUTE(Name, Type, member)                                                                         \
    BOOL GetInclude##Name() const { return member.has_value(); }                                                       \
    CGXStyle& SetInclude##Name(BOOL include)                                                                           \
    {                                                                                                                  \
        if (!include)                                                                                                  \
            member.reset();                                                                                            \
        else if (!member)                                                                                              \
            member = Type{};                                                                                           \
        return *this;                                                                                                  \
    }                                                                                                                  \
    Type Get##Name() const { return member.value_or(Type{}); }

class GRIDKIT_API CGXStyle : public CObject {
    DECLARE_SERIAL(CGXStyle)
public:
    // Number-format kinds run from 0 to this, places from 0 to GX_MAXPLACES.
    static constexpr WORD GX_MAXFORMAT = 31;
    static constexpr WORD GX_MAXPLACES = 15;

    CGXStyle() = default;
    CGXStyle(const CGXStyle&) = default;
    CGXStyle& operator=(const CGXStyle&) = default;

    GX_STYLE_ATTRIBUTE(Value, CString, m_value)
    CGXStyle& SetValue(LPCSTR value)
    {
        m_value = CString(value ? value : "");
        return *this;
    }
    CGXStyle& SetValue(const CString& value)
    {
        m_value = value;
        return *this;
    }
    GX_STYLE_ATTRIBUTE(ValueType, WORD, m_valueType)
    CGXStyle& SetValueType(WORD type)
    {
        m_valueType = type;
        return *this;
    }
    // The number-format kind and its places; a kind above GX_MAXFORMAT or
    // places above GX_MAXPLACES throw CNotSupportedException.
    GX_STYLE_ATTRIBUTE(Format, WORD, m_format)
    CGXStyle& SetFormat(WORD kind);
    GX_STYLE_ATTRIBUTE(Places, WORD, m_places)
    CGXStyle& SetPlaces(WORD places);
    GX_STYLE_ATTRIBUTE(HorizontalAlignment, UINT, m_horzAlign)
    CGXStyle& SetHorizontalAlignment(UINT align)
    {
        m_horzAlign = align;
        return *this;
    }
    GX_STYLE_ATTRIBUTE(VerticalAlignment, UINT, m_vertAlign)
    CGXStyle& SetVerticalAlignment(UINT align)
    {
        m_vertAlign = align;
        return *this;
    }
    GX_STYLE_ATTRIBUTE(TextColor, COLORREF, m_textColor)
    CGXStyle& SetTextColor(COLORREF color)
    {
        m_textColor = color;
        return *this;
    }
    GX_STYLE_ATTRIBUTE(Interior, COLORREF, m_interior)
    CGXStyle& SetInterior(COLORREF color)
    {
        m_interior = color;
        return *this;
    }
    GX_STYLE_ATTRIBUTE(Font, CGXFont, m_font)
    CGXStyle& SetFont(const CGXFont& font)
    {
        m_font = font;
        return *this;
    }
    GX_STYLE_ATTRIBUTE(Control, WORD, m_control)
    CGXStyle& SetControl(WORD id)
    {
        m_control = id;
        return *this;
    }
    GX_STYLE_ATTRIBUTE(BaseStyle, WORD, m_baseStyle)
    CGXStyle& SetBaseStyle(WORD id)
    {
        m_baseStyle = id;
        return *this;
    }
    GX_STYLE_ATTRIBUTE(ReadOnly, BOOL, m_readOnly)
    CGXStyle& SetReadOnly(BOOL readOnly)
    {
        m_readOnly = readOnly;
        return *this;
    }
    GX_STYLE_ATTRIBUTE(MaxLength, DWORD, m_maxLength)
    CGXStyle& SetMaxLength(DWORD length)
    {
        m_maxLength = length;
        return *this;
    }
    // The 32-bit item value that a cell carries beside its text.
    GX_STYLE_ATTRIBUTE(ItemDataPtr, DWORD, m_itemData)
    CGXStyle& SetItemDataPtr(DWORD value)
    {
        m_itemData = value;
        return *this;
    }
    // The choices of a list control, one per line.
    GX_STYLE_ATTRIBUTE(ChoiceList, CString, m_choiceList)
    CGXStyle& SetChoiceList(LPCSTR choices)
    {
        m_choiceList = CString(choices ? choices : "");
        return *this;
    }

    // User attributes by identifier, each a text (numbers as decimal text).
    BOOL GetIncludeUserAttribute(WORD id) const { return m_userAttributes.count(id) != 0; }
    CGXStyle& SetUserAttribute(WORD id, LPCSTR value);
    CGXStyle& SetUserAttribute(WORD id, LONG value);
    CGXStyle& SetIncludeUserAttribute(WORD id, BOOL include);
    // Empty when not included.
    CString GetUserAttribute(WORD id) const;
    const std::map<WORD, CString>& GetUserAttributes() const { return m_userAttributes; }

    // Combines `source` into this style by the mode (gxOverride, gxApplyNew,
    // gxCopy, gxExclude), attribute by attribute and user attribute by user
    // attribute.
    CGXStyle& ChangeStyle(const CGXStyle& source, GXModifyType mode);
    // No attribute included.
    BOOL IsEmpty() const;
    void Free() { *this = CGXStyle(); }
    bool operator==(const CGXStyle& other) const;
    bool operator!=(const CGXStyle& other) const { return !(*this == other); }

    void Serialize(CArchive& ar) override;

private:
    // Calls f(mine, theirs) for every optional attribute of the two styles,
    // in one fixed order (the order of the archive's include mask).
    template <typename A, typename B, typename F> static void EachAttribute(A& a, B& b, F f);

    std::optional<CString> m_value;
    std::optional<WORD> m_valueType;
    std::optional<WORD> m_format;
    std::optional<WORD> m_places;
    std::optional<UINT> m_horzAlign;
    std::optional<UINT> m_vertAlign;
    std::optional<COLORREF> m_textColor;
    std::optional<COLORREF> m_interior;
    std::optional<CGXFont> m_font;
    std::optional<WORD> m_control;
    std::optional<WORD> m_baseStyle;
    std::optional<BOOL> m_readOnly;
    std::optional<DWORD> m_maxLength;
    std::optional<DWORD> m_itemData;
    std::optional<CString> m_choiceList;
    std::map<WORD, CString> m_userAttributes;
};

#undef GX_STYLE_ATTRIBUTE
