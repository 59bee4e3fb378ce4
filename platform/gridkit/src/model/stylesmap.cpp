/*
 * Keeps named base styles under numeric ids, together with names for user attributes.
 * RegisterStyle hands out the ids and appends them to m_order, which must list the same ids as
 * m_styles, because searching by name and storing walk the order and fetch entries with at().
 * LoadBaseStyles fills the gaps of a style from its chain of bases and then from the standard
 * style. Id 0 stands for no style, so GetBaseStyleId returns it for an unknown name and loading
 * refuses it.
 */
#include <gridkit/model/stylesmap.h>

#include <mfc/file.h>

IMPLEMENT_SERIAL(CGXStylesMap, CObject, 1)

void CGXStylesMap::CreateStandardStyles()
{
    CGXFont font;
    font.m_faceName = "Sans Serif";
    font.m_size = 9;
    CGXStyle standard;
    standard.SetValueType(GX_VT_STRING)
        .SetHorizontalAlignment(DT_LEFT)
        .SetVerticalAlignment(DT_TOP)
        .SetTextColor(RGB(0, 0, 0))
        .SetInterior(RGB(255, 255, 255))
        .SetFont(font)
        .SetControl(GX_IDS_CTRL_EDIT)
        .SetReadOnly(FALSE)
        .SetFormat(0);
    m_standardId = RegisterStyle(GXGetKitString(GX_IDS_STYLE_STANDARD), standard, TRUE);

    CGXStyle header;
    header.SetControl(GX_IDS_CTRL_HEADER)
        .SetHorizontalAlignment(DT_CENTER)
        .SetVerticalAlignment(DT_VCENTER)
        .SetInterior(RGB(192, 192, 192))
        .SetReadOnly(TRUE);
    m_rowHeaderId = RegisterStyle(GXGetKitString(GX_IDS_STYLE_ROWHEADER), header, TRUE);
    m_colHeaderId = RegisterStyle(GXGetKitString(GX_IDS_STYLE_COLHEADER), header, TRUE);
}

WORD CGXStylesMap::RegisterStyle(LPCSTR name, const CGXStyle& style, BOOL systemStyle)
{
    CString key(name ? name : "");
    // Replacing under the old id keeps references to that id working and leaves its place in
    // m_order unchanged.
    if (WORD id = GetBaseStyleId(key)) {
        m_styles[id].style = style;
        m_styles[id].system = systemStyle;
        return id;
    }
    // The last id handed out is 0xFFFE; counting on past 0xFFFF would wrap the WORD to 0, the mark
    // for no style.
    if (m_nextId == 0xFFFF)
        AfxThrowNotSupportedException();
    WORD id = m_nextId++;
    m_styles[id] = Entry{key, style, systemStyle};
    m_order.push_back(id);
    return id;
}

WORD CGXStylesMap::GetBaseStyleId(LPCSTR name) const
{
    if (!name)
        return 0;
    for (WORD id : m_order)
        if (m_styles.at(id).name == name)
            return id;
    return 0;
}

const CGXStyle* CGXStylesMap::LookupStyle(WORD id) const
{
    auto it = m_styles.find(id);
    return it == m_styles.end() ? nullptr : &it->second.style;
}

// The pointer leads to the map's own entry, so changes through it alter the registered style. It
// must not be kept across a load, which replaces the entries.
CGXStyle* CGXStylesMap::LookupStyle(WORD id)
{
    auto it = m_styles.find(id);
    return it == m_styles.end() ? nullptr : &it->second.style;
}

CString CGXStylesMap::GetStyleName(WORD id) const
{
    auto it = m_styles.find(id);
    return it == m_styles.end() ? CString() : it->second.name;
}

BOOL CGXStylesMap::IsSystemStyle(WORD id) const
{
    auto it = m_styles.find(id);
    return it != m_styles.end() && it->second.system;
}

std::vector<WORD> CGXStylesMap::GetStyleIds() const { return m_order; }

void CGXStylesMap::RegisterUserAttribute(WORD id, LPCSTR name)
{
    // A null name takes the kit's string with the same id; registering an id again replaces its
    // name.
    m_userAttributes[id] = name ? CString(name) : GXGetKitString(id);
}

CString CGXStylesMap::GetUserAttributeName(WORD id) const
{
    auto it = m_userAttributes.find(id);
    return it == m_userAttributes.end() ? CString() : it->second;
}

void CGXStylesMap::LoadBaseStyles(CGXStyle& style) const
{
    // Filling from a style a second time adds nothing, so a chain that
    // loops only needs a bound on its steps.
    size_t steps = m_styles.size();
    WORD next = style.GetIncludeBaseStyle() ? style.GetBaseStyle() : 0;
    while (next != 0 && steps-- > 0) {
        const CGXStyle* base = LookupStyle(next);
        if (!base)
            break;
        // Only attributes still unset are filled, so the nearer style wins. With a style based on
        // A and A on B, the order is A, B, then the standard style, which has to come last.
        style.ChangeStyle(*base, gxApplyNew);
        next = base->GetIncludeBaseStyle() ? base->GetBaseStyle() : 0;
    }
    if (const CGXStyle* standard = LookupStyle(m_standardId))
        style.ChangeStyle(*standard, gxApplyNew);
}

void CGXStylesMap::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_order.size());
        for (WORD id : m_order) {
            Entry& e = m_styles.at(id);
            ar << id << e.name << e.system;
            e.style.Serialize(ar);
        }
        ar << m_nextId << m_standardId << m_rowHeaderId << m_colHeaderId;
        ar << static_cast<DWORD>(m_userAttributes.size());
        for (const auto& [id, name] : m_userAttributes)
            ar << id << name;
        return;
    }
    // Reading into a separate map leaves this one as it was when the archive throws halfway.
    CGXStylesMap loaded;
    DWORD count = 0;
    ar >> count;
    for (DWORD i = 0; i < count; ++i) {
        WORD id = 0;
        Entry e;
        ar >> id >> e.name >> e.system;
        e.style.Serialize(ar);
        if (id == 0 || loaded.m_styles.count(id))
            throw new CArchiveException(CArchiveException::genericException);
        loaded.m_styles[id] = e;
        loaded.m_order.push_back(id);
    }
    // These fields carry no tags, so they must be read in the order in which the storing branch
    // writes them.
    ar >> loaded.m_nextId >> loaded.m_standardId >> loaded.m_rowHeaderId >> loaded.m_colHeaderId;
    ar >> count;
    for (DWORD i = 0; i < count; ++i) {
        WORD id = 0;
        CString name;
        ar >> id >> name;
        loaded.m_userAttributes[id] = name;
    }
    // An id at or above m_nextId would be handed out again by RegisterStyle and its entry
    // overwritten.
    for (WORD id : loaded.m_order)
        if (id >= loaded.m_nextId)
            throw new CArchiveException(CArchiveException::genericException);
    *this = loaded;
}
