/*
 * Implements a label that shows either its own caption or one field of a data source's current
 * row. A new source, a new member or news from the source goes through Rebind, which replaces the
 * row position, its advise and the rowset and ends in Refresh; a moved row or a new field goes
 * straight to Refresh. Refresh works out the text and, only if it differs from m_shown, redraws
 * and, while bound, fires the change event. m_caption keeps the caption while m_shown holds what
 * OnDraw paints. Dispatch calls arrive in InvokeMember and end in the same property methods.
 */
#include "label_control.h"

#include "resources.h"

#include <activex/events.h>
#include <activex/font.h>
#include <com/control_registration.h>
#include <mfc/gdi.h>
#include <oledb/helpers.h>
#include <win32/codepage.h>

#include <string_view>

namespace mfdblabel {
namespace {

// Two NULLs are equal; a NULL and an empty text are not.
bool SameText(BSTR a, BSTR b)
{
    // This test also keeps a null pointer away from the string views, which would read through it.
    if (!a || !b)
        return a == b;
    return std::u16string_view(a) == std::u16string_view(b);
}

HRESULT CopyText(const CComBSTR& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    return text.CopyTo(out);
}

// A copy of the text kept as a new value; false when it cannot be made.
bool Assign(CComBSTR& field, BSTR value)
{
    BSTR copy = nullptr;
    // The copy is made before the field is touched, so a failed allocation leaves the old value in
    // place. A null value skips the allocation and is stored as null.
    if (value && !(copy = SysAllocStringLen(value, SysStringLen(value))))
        return false;
    field.Empty();
    field.Attach(copy);
    return true;
}

// COM promises a stable pointer only for IUnknown, so two interface pointers to one object may
// differ; both are asked for IUnknown and those answers are compared.
bool SameObject(IUnknown* a, IUnknown* b)
{
    if (!a || !b)
        return a == b;
    CComPtr<IUnknown> identityA, identityB;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identityA));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identityB));
    return identityA == identityB;
}

// A colour the system cannot translate is drawn as the property's default.
COLORREF Translated(OLE_COLOR color, OLE_COLOR fallback)
{
    COLORREF result = 0;
    if (FAILED(OleTranslateColor(color, nullptr, &result)))
        OleTranslateColor(fallback, nullptr, &result);
    return result;
}

// The high bit marks a system colour, with its index in the low byte: COLOR_3DFACE is 15, which
// gives 0x8000000F. Both constants equal the initial values of m_backColor and m_foreColor.
constexpr OLE_COLOR kDefaultBackColor = 0x80000000u | COLOR_3DFACE;
constexpr OLE_COLOR kDefaultForeColor = 0x80000000u | COLOR_WINDOWTEXT;

} // namespace

// The two sizes agree at 96 dots per inch: 192 by 48 pixels is 2 by 0.5 inches, and at 2540
// HIMETRIC units per inch that is 5080 by 1270.
CDBLabel::CDBLabel() : CComControl(coclass, kMiscStatus, SIZE{192, 48}) { m_sizeExtent = SIZEL{5080, 1270}; }

void CDBLabel::FinalRelease()
{
    // The source and the row position hold pointers to sinks that live inside this object and
    // count no references. Both must let go of them here, while the pointers needed to tell them
    // so are still held; otherwise a later notice would reach a destroyed label.
    if (m_dataSource)
        m_dataSource->removeDataSourceListener(&m_listenerSink);
    Unadvise();
    m_rowPosition.Release();
    m_rowset.Release();
    m_dataSource.Release();
    m_font.Release();
}

HRESULT CDBLabel::UpdateRegistry(BOOL doRegister)
{
    // The status is text here and a number in kMiscStatus, and the two must agree: 131072 + 8192 +
    // 256 + 128 + 16 + 1 = 139665.
    static const com::ControlRegistration registration{
        {kDBLabelProgId, kDBLabelIndependentProgId, "MF DBLabel Control", "Apartment"},
        &library,
        "139665",
        kToolboxBitmap};
    RegisterResources();
    std::string path = com::ModulePathOf(reinterpret_cast<const void*>(&CDBLabel::UpdateRegistry));
    if (!doRegister) {
        HRESULT hr = com::UnregisterControlEntry(CLSID_DBLabel, registration);
        com::UnregisterTypeLibrary(library);
        return hr;
    }
    HRESULT hr = com::RegisterControlEntry(CLSID_DBLabel, registration, path);
    // The type library is registered only once the class entry has succeeded; otherwise the first
    // failure is returned.
    return SUCCEEDED(hr) ? com::RegisterTypeLibrary(library, path) : hr;
}

// --- Appearance -------------------------------------------------------------

HRESULT CDBLabel::PutColor(OLE_COLOR& field, OLE_COLOR value, DISPID dispid)
{
    // A container may refuse the edit, and then the colour stays as it was and S_FALSE goes back
    // to the caller.
    if (FireOnRequestEdit(dispid) == S_FALSE)
        return S_FALSE;
    // The field is set before the notices go out, so a listener that reads the property back gets
    // the new colour. There is no test for an equal value: setting the same colour again still
    // notifies.
    field = value;
    SetDirty(TRUE);
    FireOnChanged(dispid);
    FireViewChange();
    SendOnDataChange();
    return S_OK;
}

HRESULT CDBLabel::put_BackColor(OLE_COLOR pclr) { return PutColor(m_backColor, pclr, DISPID_DBLABEL_BACKCOLOR); }

HRESULT CDBLabel::get_BackColor(OLE_COLOR* pclr)
{
    if (!pclr)
        return E_POINTER;
    *pclr = m_backColor;
    return S_OK;
}

HRESULT CDBLabel::put_ForeColor(OLE_COLOR pclr) { return PutColor(m_foreColor, pclr, DISPID_DBLABEL_FORECOLOR); }

HRESULT CDBLabel::get_ForeColor(OLE_COLOR* pclr)
{
    if (!pclr)
        return E_POINTER;
    *pclr = m_foreColor;
    return S_OK;
}

HRESULT CDBLabel::put_BorderStyle(BorderStyleConstants pstyle)
{
    if (pstyle != m_borderStyle) {
        m_borderStyle = pstyle;
        SetDirty(TRUE);
        FireViewChange();
    }
    return S_OK;
}

HRESULT CDBLabel::get_BorderStyle(BorderStyleConstants* pstyle)
{
    if (!pstyle)
        return E_POINTER;
    *pstyle = static_cast<BorderStyleConstants>(m_borderStyle);
    return S_OK;
}

HRESULT CDBLabel::put_Align(AlignConstants pVal)
{
    if (pVal != m_align) {
        m_align = pVal;
        SetDirty(TRUE);
        FireViewChange();
    }
    return S_OK;
}

HRESULT CDBLabel::get_Align(AlignConstants* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = static_cast<AlignConstants>(m_align);
    return S_OK;
}

HRESULT CDBLabel::putref_Font(IFontDisp* ppFont)
{
    if (SameObject(ppFont, m_font))
        return S_OK;
    m_font = ppFont;
    SetDirty(TRUE);
    FireViewChange();
    return S_OK;
}

HRESULT CDBLabel::get_Font(IFontDisp** ppFont)
{
    if (!ppFont)
        return E_POINTER;
    *ppFont = nullptr;
    // The first read without a font takes a clone of the container's ambient font and keeps it, so
    // later changes to the container's own font object do not reach the label. If there is none,
    // the caller gets a null font with S_OK.
    if (!m_font) {
        CComPtr<IDispatch> ambient;
        CComQIPtr<IFont> font;
        CComPtr<IFont> copy;
        if (SUCCEEDED(GetAmbientFontDisp(&ambient)) && (font = ambient) && SUCCEEDED(font->Clone(&copy)) && copy)
            copy->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&m_font));
    }
    *ppFont = m_font;
    if (*ppFont)
        (*ppFont)->AddRef();
    return S_OK;
}

HRESULT CDBLabel::put_Caption(BSTR pstrCaption)
{
    // The comparison is with the stored caption, not the shown text: setting the same caption
    // again while a field is shown leaves the field in place.
    if (SameText(pstrCaption, m_caption))
        return S_OK;
    // The caption also replaces the shown text at once, even when bound; the next Refresh that
    // reads a different text puts the field back.
    if (!Assign(m_caption, pstrCaption) || !Assign(m_shown, pstrCaption))
        return E_OUTOFMEMORY;
    SetDirty(TRUE);
    FireViewChange();
    return S_OK;
}

// The getter returns the shown text: with the caption "Name" and a current field "Anna" it gives
// "Anna".
HRESULT CDBLabel::get_Caption(BSTR* pstrCaption) { return CopyText(m_shown, pstrCaption); }

// --- Binding ----------------------------------------------------------------

HRESULT CDBLabel::get_DataSource(DataSource** pVal)
{
    // A NULL pointer is no failure here, as containers probing the
    // property expect.
    if (!pVal)
        return S_OK;
    *pVal = m_dataSource;
    if (*pVal)
        (*pVal)->AddRef();
    return S_OK;
}

HRESULT CDBLabel::putref_DataSource(DataSource* pVal)
{
    if (SameObject(pVal, m_dataSource))
        return S_OK;
    // The listener leaves the old source before the assignment below, which may release the last
    // reference to it.
    if (m_dataSource)
        m_dataSource->removeDataSourceListener(&m_listenerSink);
    m_dataSource = pVal;
    if (m_dataSource)
        m_dataSource->addDataSourceListener(&m_listenerSink);
    Rebind(nullptr);
    return S_OK;
}

HRESULT CDBLabel::get_DataMember(BSTR* pVal) { return CopyText(m_dataMember, pVal); }

HRESULT CDBLabel::put_DataMember(BSTR pVal)
{
    if (SameText(pVal, m_dataMember))
        return S_OK;
    if (!Assign(m_dataMember, pVal))
        return E_OUTOFMEMORY;
    Rebind(nullptr);
    return S_OK;
}

HRESULT CDBLabel::get_DataField(BSTR* pVal) { return CopyText(m_dataField, pVal); }

HRESULT CDBLabel::put_DataField(BSTR pVal)
{
    if (SameText(pVal, m_dataField))
        return S_OK;
    if (!Assign(m_dataField, pVal))
        return E_OUTOFMEMORY;
    // A new field needs no rebind, as the row position and the rowset do not depend on the column.
    Refresh();
    return S_OK;
}

void CDBLabel::Unadvise()
{
    // m_advised is set only while an advise stands, so this may be called at any time, also twice.
    if (m_advised)
        m_advised->Unadvise(m_cookie);
    m_advised.Release();
    m_cookie = 0;
}

void CDBLabel::Rebind(BSTR name)
{
    // A null name always rebinds. With DataMember "Orders", news of "Orders" goes on and news of
    // "Deals" stops here; with no DataMember, news of any named member stops here.
    if (name && (!m_dataMember || !SameText(name, m_dataMember)))
        return;
    Unadvise();
    m_rowPosition.Release();
    m_rowset.Release();
    if (m_dataSource) {
        CComPtr<IUnknown> member;
        if (SUCCEEDED(m_dataSource->getDataMember(m_dataMember, IID_IRowPosition, &member)) && member)
            member->QueryInterface(IID_IRowPosition, reinterpret_cast<void**>(&m_rowPosition));
    }
    if (m_rowPosition) {
        CComQIPtr<IConnectionPointContainer> container(m_rowPosition);
        CComPtr<IConnectionPoint> point;
        DWORD cookie = 0;
        // The point and its cookie are kept only when Advise succeeds, so Unadvise never ends an
        // advise that was not made.
        if (container && SUCCEEDED(container->FindConnectionPoint(IID_IRowPositionChange, &point)) &&
            SUCCEEDED(point->Advise(&m_positionSink, &cookie))) {
            m_advised = point;
            m_cookie = cookie;
        }
        // The rowset is fetched even when the advise failed: the label then shows the current row
        // but does not hear it move.
        m_rowPosition->GetRowset(IID_IRowset, reinterpret_cast<IUnknown**>(&m_rowset));
    }
    Refresh();
}

CComBSTR CDBLabel::ReadField()
{
    CComBSTR value;
    if (!m_rowPosition || !m_rowset)
        return value;
    HROW row = DB_NULL_HROW;
    HCHAPTER chapter = DB_NULL_HCHAPTER;
    // A successful call hands over a reference on the row, which ReleaseRows gives back below.
    // Past this point failures therefore fall through instead of returning.
    if (FAILED(m_rowPosition->GetRowPosition(&chapter, &row, nullptr)) || row == DB_NULL_HROW)
        return value;
    CComQIPtr<IColumnsInfo> info(m_rowset);
    CComQIPtr<IAccessor> accessors(m_rowset);
    DBORDINAL ordinal = 0;
    DBID id = oledb::NameId(m_dataField);
    if (m_dataField && info && accessors && info->MapColumnIDs(1, &id, &ordinal) == S_OK) {
        DBBINDING binding{};
        binding.iOrdinal = ordinal;
        // Only the value is bound, at offset 0, so the whole buffer is one BSTR pointer. Without a
        // status part, the result of GetData alone tells whether text arrived.
        binding.dwPart = DBPART_VALUE;
        // Client-owned memory means that the provider allocates the string and the caller frees
        // it; value takes over that duty through Attach.
        binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
        binding.wType = DBTYPE_BSTR;
        binding.cbMaxLen = sizeof(BSTR);
        HACCESSOR accessor = 0;
        if (SUCCEEDED(accessors->CreateAccessor(DBACCESSOR_ROWDATA, 1, &binding, sizeof(BSTR), &accessor, nullptr))) {
            BSTR text = nullptr;
            if (m_rowset->GetData(row, accessor, &text) == S_OK)
                value.Attach(text);
            accessors->ReleaseAccessor(accessor, nullptr);
        }
    }
    m_rowset->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
    return value;
}

void CDBLabel::Refresh()
{
    // Without a source the label is its caption: a dialog's stream gives the
    // caption before the field, and a label unbound shows its caption again.
    const bool bound = m_dataSource != nullptr;
    // Being bound depends on the source, not on a row: a source without a current row shows
    // nothing rather than the caption.
    CComBSTR value = bound ? ReadField() : CComBSTR(m_caption);
    if (SameText(value, m_shown))
        return;
    // The text is moved in before the event fires, so a handler that reads Caption sees the new
    // one.
    m_shown.Attach(value.Detach());
    FireViewChange();
    if (bound)
        activex::FireEvent(static_cast<IConnectionPointImpl<CDBLabel, &DIID__IDBLabelEvents>&>(*this),
                           DISPID_DBLABEL_ONCHANGE);
}

// --- The sinks --------------------------------------------------------------

HRESULT CDBLabel::PositionSink::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IRowPositionChange) {
        *out = static_cast<IRowPositionChange*>(this);
        // No AddRef is needed, as the sink lives exactly as long as the label that contains it.
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CDBLabel::PositionSink::OnRowPositionChange(DBREASON eReason, DBEVENTPHASE ePhase, BOOL)
{
    // These answers are success codes, so they do not veto the move; they tell the provider that
    // such notices are not wanted.
    if (eReason != DBREASON_ROWPOSITION_CHANGED && eReason != DBREASON_ROWPOSITION_CHAPTERCHANGED)
        return DB_S_UNWANTEDREASON;
    // Only in this phase has the move been made, so that ReadField gets the new row; in the
    // earlier phases it would still read the old one.
    if (ePhase != DBEVENTPHASE_SYNCHAFTER)
        return DB_S_UNWANTEDPHASE;
    owner_.Refresh();
    return S_OK;
}

// --- Dispatch and drawing ---------------------------------------------------

HRESULT CDBLabel::InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result)
{
    const bool get = member.invkind == com::INVOKE_PROPERTYGET;
    // The type is set first because the getters write straight into the variant's value. A get
    // needs a non-null result; a put may come without one.
    if (result)
        V_VT(result) = member.result;
    switch (member.memid) {
    case DISPID_DBLABEL_BACKCOLOR: return get ? get_BackColor(&V_UI4(result)) : put_BackColor(V_UI4(&args[0]));
    case DISPID_DBLABEL_FORECOLOR: return get ? get_ForeColor(&V_UI4(result)) : put_ForeColor(V_UI4(&args[0]));
    case DISPID_DBLABEL_BORDERSTYLE:
        if (get)
            return get_BorderStyle(reinterpret_cast<BorderStyleConstants*>(&V_I4(result)));
        return put_BorderStyle(static_cast<BorderStyleConstants>(V_I4(&args[0])));
    case DISPID_DBLABEL_ALIGN:
        if (get)
            return get_Align(reinterpret_cast<AlignConstants*>(&V_I4(result)));
        return put_Align(static_cast<AlignConstants>(V_I4(&args[0])));
    case DISPID_DBLABEL_FONT: {
        if (get) {
            IFontDisp* font = nullptr;
            HRESULT hr = get_Font(&font);
            V_DISPATCH(result) = font;
            return hr;
        }
        CComQIPtr<IFontDisp> font(V_DISPATCH(&args[0]));
        // A null object passes and clears the font, while an object that is not a font is refused.
        if (V_DISPATCH(&args[0]) && !font)
            return DISP_E_TYPEMISMATCH;
        return putref_Font(font);
    }
    case DISPID_DBLABEL_CAPTION: return get ? get_Caption(&V_BSTR(result)) : put_Caption(V_BSTR(&args[0]));
    case DISPID_DBLABEL_DATASOURCE: {
        if (get) {
            DataSource* source = nullptr;
            HRESULT hr = get_DataSource(&source);
            V_UNKNOWN(result) = source;
            return hr;
        }
        CComQIPtr<DataSource> source(V_UNKNOWN(&args[0]));
        if (V_UNKNOWN(&args[0]) && !source)
            return DISP_E_TYPEMISMATCH;
        return putref_DataSource(source);
    }
    case DISPID_DBLABEL_DATAMEMBER: return get ? get_DataMember(&V_BSTR(result)) : put_DataMember(V_BSTR(&args[0]));
    case DISPID_DBLABEL_DATAFIELD: return get ? get_DataField(&V_BSTR(result)) : put_DataField(V_BSTR(&args[0]));
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT CDBLabel::OnDraw(CDC& dc, const RECT& bounds)
{
    COLORREF back = Translated(m_backColor, kDefaultBackColor);
    COLORREF fore = Translated(m_foreColor, kDefaultForeColor);
    RECT rect = bounds;
    // BF_ADJUST shrinks rect to the inside of the border, so the fill and the text below stay
    // within it.
    if (m_borderStyle == mfdbFlatBorder)
        dc.DrawEdge(&rect, EDGE_SUNKEN, BF_RECT | BF_FLAT | BF_ADJUST);
    else if (m_borderStyle == mfdb3DBorder)
        dc.DrawEdge(&rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    CBrush brush(back);
    dc.FillRect(&rect, &brush);
    dc.SetTextColor(fore);
    dc.SetBkColor(back);
    dc.SetBkMode(TRANSPARENT);

    CFont* old = nullptr;
    CComPtr<IFontDisp> fontDisp;
    HFONT handle = nullptr;
    // Going through get_Font rather than m_font lets the first drawing pick up the ambient font.
    // The handle belongs to the font object, so it is selected but not deleted here.
    if (SUCCEEDED(get_Font(&fontDisp)) && fontDisp)
        if (CComQIPtr<IFont> font(fontDisp); font && SUCCEEDED(font->get_hFont(&handle)) && handle)
            old = dc.SelectObject(CFont::FromHandle(handle));

    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (m_align == mfdbAlignRight)
        format |= DT_RIGHT;
    else if (m_align != mfdbAlignLeft)
        format |= DT_CENTER;
    CString text(win32::WideToMultiByte(std::u16string_view(m_shown.m_str ? m_shown.m_str : u"")).c_str());
    dc.DrawText(text, &rect, format);

    // The old font goes back before fontDisp is released, so the device context does not keep a
    // handle it does not own.
    if (old)
        dc.SelectObject(old);
    brush.DeleteObject();
    return S_OK;
}

} // namespace mfdblabel
