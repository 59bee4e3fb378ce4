/*
 * A cell style built from optional attributes plus a map of user attributes by id, where an unset
 * attribute differs from one set to a default value. EachAttribute visits the matching attributes
 * of two styles in a fixed order, and merging, comparing and archiving are built on it. A new
 * attribute joins them once it is listed there and its type has a Store and a Load overload. The
 * setters return the style, so calls can be chained.
 */
#include <gridkit/model/style.h>

#include <mfc/exceptions.h>
#include <mfc/file.h>

IMPLEMENT_SERIAL(CGXStyle, CObject, 1)

template <typename A, typename B, typename F> void CGXStyle::EachAttribute(A& a, B& b, F f)
{
    // The place in this list is also the attribute's bit in the archive mask: m_value is bit 0,
    // m_places bit 3 and m_choiceList bit 14. Reordering or inserting would make stored archives
    // load into the wrong attributes. Additions belong at the end, and the mask has room for 32.
    f(a.m_value, b.m_value);
    f(a.m_valueType, b.m_valueType);
    f(a.m_format, b.m_format);
    f(a.m_places, b.m_places);
    f(a.m_horzAlign, b.m_horzAlign);
    f(a.m_vertAlign, b.m_vertAlign);
    f(a.m_textColor, b.m_textColor);
    f(a.m_interior, b.m_interior);
    f(a.m_font, b.m_font);
    f(a.m_control, b.m_control);
    f(a.m_baseStyle, b.m_baseStyle);
    f(a.m_readOnly, b.m_readOnly);
    f(a.m_maxLength, b.m_maxLength);
    f(a.m_itemData, b.m_itemData);
    f(a.m_choiceList, b.m_choiceList);
}

namespace {

// The overloads let one generic lambda in Serialize write attributes of different types. Each
// Store needs a Load that reads the same fields in the same order.
void Store(CArchive& ar, const CString& v) { ar << v; }
void Store(CArchive& ar, WORD v) { ar << v; }
void Store(CArchive& ar, DWORD v) { ar << v; }
void Store(CArchive& ar, LONG v) { ar << v; }
void Store(CArchive& ar, const CGXFont& v)
{
    ar << v.m_faceName << v.m_size << v.m_bold << v.m_italic << v.m_underline;
}
void Load(CArchive& ar, CString& v) { ar >> v; }
void Load(CArchive& ar, WORD& v) { ar >> v; }
void Load(CArchive& ar, DWORD& v) { ar >> v; }
void Load(CArchive& ar, LONG& v) { ar >> v; }
void Load(CArchive& ar, CGXFont& v) { ar >> v.m_faceName >> v.m_size >> v.m_bold >> v.m_italic >> v.m_underline; }

} // namespace

CGXStyle& CGXStyle::SetFormat(WORD kind)
{
    // Checked before assigning, so a refused kind leaves the style as it was. SetPlaces does
    // likewise.
    if (kind > GX_MAXFORMAT)
        AfxThrowNotSupportedException();
    m_format = kind;
    return *this;
}

CGXStyle& CGXStyle::SetPlaces(WORD places)
{
    if (places > GX_MAXPLACES)
        AfxThrowNotSupportedException();
    m_places = places;
    return *this;
}

CGXStyle& CGXStyle::SetUserAttribute(WORD id, LPCSTR value)
{
    // Null becomes an empty string, which still counts as an attribute that is present.
    m_userAttributes[id] = CString(value ? value : "");
    return *this;
}

CGXStyle& CGXStyle::SetUserAttribute(WORD id, LONG value)
{
    CString text;
    // Numbers are kept as decimal text, so 42 is stored as "42" and GetUserAttribute returns it as
    // a string.
    text.Format("%d", static_cast<int>(value));
    m_userAttributes[id] = text;
    return *this;
}

CGXStyle& CGXStyle::SetIncludeUserAttribute(WORD id, BOOL include)
{
    // Including an id that already has a value keeps that value, and a new id starts out as an
    // empty string.
    if (!include)
        m_userAttributes.erase(id);
    else
        m_userAttributes.try_emplace(id);
    return *this;
}

CString CGXStyle::GetUserAttribute(WORD id) const
{
    auto it = m_userAttributes.find(id);
    // A missing attribute and one set to an empty string look the same to the caller.
    return it == m_userAttributes.end() ? CString() : it->second;
}

CGXStyle& CGXStyle::ChangeStyle(const CGXStyle& source, GXModifyType mode)
{
    // Handled apart because the exclude branch would erase from the very map it is walking.
    // Excluding a style from itself leaves nothing, and the other modes would change nothing.
    if (&source == this) {
        if (mode == gxExclude)
            Free();
        return *this;
    }
    // Take a style with value "5" and 2 places, and a source with just 3 places. Override gives
    // "5" with 3 places, apply-new leaves it at 2, exclude leaves just "5", and copy leaves just
    // the 3 places.
    switch (mode) {
    case gxCopy: *this = source; break;
    case gxOverride:
        EachAttribute(*this, source, [](auto& mine, const auto& theirs) {
            if (theirs)
                mine = theirs;
        });
        for (const auto& [id, value] : source.m_userAttributes)
            m_userAttributes[id] = value;
        break;
    case gxApplyNew:
        EachAttribute(*this, source, [](auto& mine, const auto& theirs) {
            if (theirs && !mine)
                mine = theirs;
        });
        // Adds missing ids and leaves existing ones alone, to match the rule for the attributes
        // above.
        for (const auto& [id, value] : source.m_userAttributes)
            m_userAttributes.try_emplace(id, value);
        break;
    case gxExclude:
        // What the source has set selects what is removed. Its values are not compared.
        EachAttribute(*this, source, [](auto& mine, const auto& theirs) {
            if (theirs)
                mine.reset();
        });
        for (const auto& entry : source.m_userAttributes)
            m_userAttributes.erase(entry.first);
        break;
    default: AfxThrowNotSupportedException();
    }
    return *this;
}

BOOL CGXStyle::IsEmpty() const
{
    bool empty = m_userAttributes.empty();
    // The visitor expects two styles, so this one is passed twice and the second is ignored.
    EachAttribute(*this, *this, [&](const auto& mine, const auto&) { empty = empty && !mine; });
    return empty;
}

bool CGXStyle::operator==(const CGXStyle& other) const
{
    bool equal = m_userAttributes == other.m_userAttributes;
    // Two unset attributes are equal, but an unset one differs from a set one whatever value that
    // holds.
    EachAttribute(*this, other, [&](const auto& mine, const auto& theirs) { equal = equal && mine == theirs; });
    return equal;
}

void CGXStyle::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The first pass collects the mask and the second writes the values that are set. With
        // just m_value and m_places set, the mask is 1 + 8 = 9 and two values follow.
        DWORD mask = 0, bit = 1;
        EachAttribute(*this, *this, [&](const auto& mine, const auto&) {
            if (mine)
                mask |= bit;
            bit <<= 1;
        });
        ar << mask;
        EachAttribute(*this, *this, [&](const auto& mine, const auto&) {
            if (mine)
                Store(ar, *mine);
        });
        ar << static_cast<DWORD>(m_userAttributes.size());
        for (const auto& [id, value] : m_userAttributes)
            ar << id << value;
        return;
    }
    CGXStyle loaded;
    DWORD mask = 0;
    ar >> mask;
    DWORD bit = 1;
    EachAttribute(loaded, loaded, [&](auto& mine, const auto&) {
        if (mask & bit) {
            // The attribute must hold an object before Load can fill it through a reference.
            mine.emplace();
            Load(ar, *mine);
        }
        // Shifts for absent attributes too, so the bit stays in step with the list.
        bit <<= 1;
    });
    DWORD count = 0;
    ar >> count;
    for (DWORD i = 0; i < count; ++i) {
        WORD id = 0;
        CString value;
        ar >> id >> value;
        loaded.m_userAttributes[id] = value;
    }
    // Loading fills the attributes directly, past SetFormat and SetPlaces, so their limits are
    // checked again here before this style is replaced.
    if (loaded.GetFormat() > GX_MAXFORMAT || loaded.GetPlaces() > GX_MAXPLACES)
        throw new CArchiveException(CArchiveException::genericException);
    *this = loaded;
}
