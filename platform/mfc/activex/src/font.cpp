// The standard font object. Its stream, written and read by IPersistStream,
// little-endian:
//   BYTE   version, 1
//   WORD   charset
//   BYTE   attributes: 1 italic, 2 underline, 4 strikethrough
//   WORD   weight
//   8      size, a CY (points in ten-thousandths)
//   WORD   name length in UTF-16 units, at most 255
//   ...    the name, without terminator
// Loading checks the version and every length against what the stream holds.
#include <activex/events.h>
#include <activex/font.h>

#include <com/atl.h>
#include <com/atl/typed_dispatch.h>
#include <com/stream.h>
#include <com/typeinfo.h>
#include <win32/codepage.h>

#include <cstring>
#include <memory>

namespace activex {

namespace {

constexpr BYTE kFontStreamVersion = 1;
// Binds both directions: Save cuts a longer name, and Load refuses a longer length.
constexpr WORD kLongestName = 255;

namespace font_type {
inline constexpr com::ParamDesc name[] = {{u"pname", VT_BSTR}};
inline constexpr com::ParamDesc size[] = {{u"psize", VT_CY}};
inline constexpr com::ParamDesc flag[] = {{u"pflag", VT_BOOL}};
inline constexpr com::ParamDesc number[] = {{u"pvalue", VT_I2}};
// The IDispatch view of the font, a get and a put for each property. A member added here also
// needs a place in InvokeMember, which takes whatever its switch does not name for a BOOL
// property.
inline constexpr com::FuncDesc members[] = {
    {DISPID_FONT_NAME, com::INVOKE_PROPERTYGET, u"Name", nullptr, {}, VT_BSTR},
    {DISPID_FONT_NAME, com::INVOKE_PROPERTYPUT, u"Name", nullptr, name, VT_EMPTY},
    {DISPID_FONT_SIZE, com::INVOKE_PROPERTYGET, u"Size", nullptr, {}, VT_CY},
    {DISPID_FONT_SIZE, com::INVOKE_PROPERTYPUT, u"Size", nullptr, size, VT_EMPTY},
    {DISPID_FONT_BOLD, com::INVOKE_PROPERTYGET, u"Bold", nullptr, {}, VT_BOOL},
    {DISPID_FONT_BOLD, com::INVOKE_PROPERTYPUT, u"Bold", nullptr, flag, VT_EMPTY},
    {DISPID_FONT_ITALIC, com::INVOKE_PROPERTYGET, u"Italic", nullptr, {}, VT_BOOL},
    {DISPID_FONT_ITALIC, com::INVOKE_PROPERTYPUT, u"Italic", nullptr, flag, VT_EMPTY},
    {DISPID_FONT_UNDER, com::INVOKE_PROPERTYGET, u"Underline", nullptr, {}, VT_BOOL},
    {DISPID_FONT_UNDER, com::INVOKE_PROPERTYPUT, u"Underline", nullptr, flag, VT_EMPTY},
    {DISPID_FONT_STRIKE, com::INVOKE_PROPERTYGET, u"Strikethrough", nullptr, {}, VT_BOOL},
    {DISPID_FONT_STRIKE, com::INVOKE_PROPERTYPUT, u"Strikethrough", nullptr, flag, VT_EMPTY},
    {DISPID_FONT_WEIGHT, com::INVOKE_PROPERTYGET, u"Weight", nullptr, {}, VT_I2},
    {DISPID_FONT_WEIGHT, com::INVOKE_PROPERTYPUT, u"Weight", nullptr, number, VT_EMPTY},
    {DISPID_FONT_CHARSET, com::INVOKE_PROPERTYGET, u"Charset", nullptr, {}, VT_I2},
    {DISPID_FONT_CHARSET, com::INVOKE_PROPERTYPUT, u"Charset", nullptr, number, VT_EMPTY},
};
inline constexpr com::InterfaceDesc fontDisp{u"Font", &IID_IFontDisp, false, nullptr, members};
} // namespace font_type

// The whole lasting state of a font as one copyable value. Change and Load build a new one aside
// and put it in place in a single step, so a refused edit or a bad stream leaves the old state
// whole.
struct Attributes {
    std::u16string name = u"MS Sans Serif";
    // A CY counts ten-thousandths, so 80000 is 8 points.
    CY size{.int64 = 80000};
    SHORT weight = FW_NORMAL;
    SHORT charset = 0;
    BOOL italic = FALSE;
    BOOL underline = FALSE;
    BOOL strikethrough = FALSE;

    // The flags are compared by truth through !, because IsEqual fills them from another IFont,
    // which may return a nonzero value other than TRUE.
    bool operator==(const Attributes& o) const
    {
        return name == o.name && size.int64 == o.size.int64 && weight == o.weight && charset == o.charset &&
            !italic == !o.italic && !underline == !o.underline && !strikethrough == !o.strikethrough;
    }
};

// One font object with two faces: IFont is called directly, and IFontDisp arrives at InvokeMember,
// which uses the same getters and setters. The setters go through Change, which asks and tells the
// connected IPropertyNotifySink sinks.
class CStdFont : public CComObjectRootEx<CComSingleThreadModel>,
                 public IFont,
                 public IDispatchTypeImpl<CStdFont, IFontDisp, &font_type::fontDisp>,
                 public IConnectionPointContainerImpl<CStdFont>,
                 public IConnectionPointImpl<CStdFont, &IID_IPropertyNotifySink>,
                 public IPersistStream {
public:
    BEGIN_COM_MAP(CStdFont)
    COM_INTERFACE_ENTRY(IFont)
    COM_INTERFACE_ENTRY(IFontDisp)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    COM_INTERFACE_ENTRY(IPersistStream)
    COM_INTERFACE_ENTRY2(IPersist, IPersistStream)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CStdFont)
    CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
    END_CONNECTION_POINT_MAP()

    using Sinks = IConnectionPointImpl<CStdFont, &IID_IPropertyNotifySink>;

    // Public because OleCreateFontIndirect fills it in directly for a font nobody else has seen
    // yet.
    Attributes m_attributes;

    HRESULT get_Name(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = SysAllocStringLen(m_attributes.name.data(), static_cast<UINT>(m_attributes.name.size()));
        // The name is copied with an explicit length, and the caller frees the result.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT put_Name(BSTR name) override
    {
        // A null name is refused rather than read as an empty string; an empty BSTR that is not
        // null is accepted.
        if (!name)
            return E_INVALIDARG;
        return Change(DISPID_FONT_NAME, [&](Attributes& a) { a.name.assign(name, SysStringLen(name)); });
    }
    HRESULT get_Size(CY* size) override { return Get(size, m_attributes.size); }
    HRESULT put_Size(CY size) override
    {
        // The size must be positive, a rule that Load and OleCreateFontIndirect keep as well.
        if (size.int64 <= 0)
            return E_INVALIDARG;
        return Change(DISPID_FONT_SIZE, [&](Attributes& a) { a.size = size; });
    }
    HRESULT get_Bold(BOOL* bold) override
    {
        // Bold is not stored but read from the weight: 600 and above is bold, 500 is not.
        BOOL value = m_attributes.weight >= 600;
        return Get(bold, value);
    }
    HRESULT put_Bold(BOOL bold) override
    {
        // Setting bold overwrites the weight with 700 or 400, so a weight of 900 drops to 700 when
        // bold is set to TRUE. The sinks hear of the bold property only, not of the weight.
        return Change(DISPID_FONT_BOLD, [&](Attributes& a) { a.weight = bold ? FW_BOLD : FW_NORMAL; });
    }
    HRESULT get_Italic(BOOL* italic) override { return Get(italic, m_attributes.italic); }
    HRESULT put_Italic(BOOL italic) override
    {
        return Change(DISPID_FONT_ITALIC, [&](Attributes& a) { a.italic = italic != FALSE; });
    }
    HRESULT get_Underline(BOOL* underline) override { return Get(underline, m_attributes.underline); }
    HRESULT put_Underline(BOOL underline) override
    {
        return Change(DISPID_FONT_UNDER, [&](Attributes& a) { a.underline = underline != FALSE; });
    }
    HRESULT get_Strikethrough(BOOL* strikethrough) override { return Get(strikethrough, m_attributes.strikethrough); }
    HRESULT put_Strikethrough(BOOL strikethrough) override
    {
        return Change(DISPID_FONT_STRIKE, [&](Attributes& a) { a.strikethrough = strikethrough != FALSE; });
    }
    HRESULT get_Weight(SHORT* weight) override { return Get(weight, m_attributes.weight); }
    HRESULT put_Weight(SHORT weight) override
    {
        if (weight < 0 || weight > 1000)
            return E_INVALIDARG;
        return Change(DISPID_FONT_WEIGHT, [&](Attributes& a) { a.weight = weight; });
    }
    HRESULT get_Charset(SHORT* charset) override { return Get(charset, m_attributes.charset); }
    HRESULT put_Charset(SHORT charset) override
    {
        // The range is that of a byte, since get_hFont stores the charset in the one-byte
        // lfCharSet.
        if (charset < 0 || charset > 255)
            return E_INVALIDARG;
        return Change(DISPID_FONT_CHARSET, [&](Attributes& a) { a.charset = charset; });
    }

    HRESULT get_hFont(HFONT* font) override
    {
        if (!font)
            return E_POINTER;
        // The GDI font is made on first request and kept until Change or Load drops it. It stays
        // the property of this object, so callers must not delete the handle, and should ask again
        // after a change.
        if (!m_font) {
            // For the default 8 points the sum is 80000 * 96 + 360000 = 8040000, and divided by
            // 720000 it gives 11, so lfHeight is -11. The 360000 is half the divisor and rounds to
            // the nearest pixel.
            LOGFONT description{};
            // Points to pixels at 96 to the inch, the height as a character height.
            description.lfHeight = -static_cast<LONG>((m_attributes.size.int64 * 96 + 72 * 5000) / (72 * 10000));
            description.lfWeight = m_attributes.weight;
            description.lfItalic = m_attributes.italic ? 1 : 0;
            description.lfUnderline = m_attributes.underline ? 1 : 0;
            description.lfStrikeOut = m_attributes.strikethrough ? 1 : 0;
            description.lfCharSet = static_cast<BYTE>(m_attributes.charset);
            std::string face = win32::WideToMultiByte(m_attributes.name);
            // The structure was zeroed and the last byte is not written, so a name too long for
            // the field is cut but still ends in a null.
            std::strncpy(description.lfFaceName, face.c_str(), sizeof description.lfFaceName - 1);
            // Moved into m_font only on success, so after a failure the next call tries again.
            auto made = std::make_unique<CFont>();
            if (!made->CreateFontIndirect(&description))
                return E_FAIL;
            m_font = std::move(made);
        }
        *font = static_cast<HFONT>(*m_font);
        return S_OK;
    }

    HRESULT Clone(IFont** font) override
    {
        if (!font)
            return E_POINTER;
        *font = nullptr;
        CComObject<CStdFont>* copy = nullptr;
        HRESULT hr = CComObject<CStdFont>::CreateInstance(&copy);
        if (FAILED(hr))
            return hr;
        // Only the attributes are copied. The clone starts without a GDI font, without sinks and
        // not dirty.
        copy->m_attributes = m_attributes;
        *font = copy;
        // CreateInstance returns the object with a count of zero, so this is the caller's first
        // reference.
        copy->AddRef();
        return S_OK;
    }

    HRESULT IsEqual(IFont* other) override
    {
        if (!other)
            return E_POINTER;
        // The other font may be a different implementation, so it is read through IFont alone.
        // Bold is not asked for, because it follows from the weight.
        Attributes theirs;
        CComBSTR name;
        BOOL italic = FALSE, underline = FALSE, strikethrough = FALSE;
        HRESULT hr = other->get_Name(&name);
        if (SUCCEEDED(hr))
            hr = other->get_Size(&theirs.size);
        if (SUCCEEDED(hr))
            hr = other->get_Weight(&theirs.weight);
        if (SUCCEEDED(hr))
            hr = other->get_Charset(&theirs.charset);
        if (SUCCEEDED(hr))
            hr = other->get_Italic(&italic);
        if (SUCCEEDED(hr))
            hr = other->get_Underline(&underline);
        if (SUCCEEDED(hr))
            hr = other->get_Strikethrough(&strikethrough);
        if (FAILED(hr))
            return hr;
        // An empty name may come back as a null BSTR, which must not be passed to assign.
        theirs.name.assign(name.m_str ? name.m_str : u"", name.Length());
        theirs.italic = italic;
        theirs.underline = underline;
        theirs.strikethrough = strikethrough;
        return theirs == m_attributes ? S_OK : S_FALSE;
    }

    // The IDispatch way in: reads the argument, or writes the result, in the type that the member
    // table declares, and leaves the checks to the IFont methods.
    HRESULT InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result)
    {
        bool put = member.invkind == com::INVOKE_PROPERTYPUT;
        // The type is set first because the getters write straight into the matching field of the
        // result. A put does not touch the result.
        if (!put)
            V_VT(result) = member.result;
        switch (member.memid) {
        case DISPID_FONT_NAME: return put ? put_Name(V_BSTR(&args[0])) : get_Name(&V_BSTR(result));
        case DISPID_FONT_SIZE: return put ? put_Size(V_CY(&args[0])) : get_Size(&V_CY(result));
        case DISPID_FONT_WEIGHT: return put ? put_Weight(V_I2(&args[0])) : get_Weight(&V_I2(result));
        case DISPID_FONT_CHARSET: return put ? put_Charset(V_I2(&args[0])) : get_Charset(&V_I2(result));
        default: break;
        }
        using Setter = HRESULT (CStdFont::*)(BOOL);
        using Getter = HRESULT (CStdFont::*)(BOOL*);
        // What is left are the BOOL properties, and Strikethrough is the fallback of both chains.
        Setter set = member.memid == DISPID_FONT_BOLD ? &CStdFont::put_Bold
            : member.memid == DISPID_FONT_ITALIC      ? &CStdFont::put_Italic
            : member.memid == DISPID_FONT_UNDER       ? &CStdFont::put_Underline
                                                      : &CStdFont::put_Strikethrough;
        Getter get = member.memid == DISPID_FONT_BOLD ? &CStdFont::get_Bold
            : member.memid == DISPID_FONT_ITALIC      ? &CStdFont::get_Italic
            : member.memid == DISPID_FONT_UNDER       ? &CStdFont::get_Underline
                                                      : &CStdFont::get_Strikethrough;
        if (put)
            return (this->*set)(V_BOOL(&args[0]) != VARIANT_FALSE);
        // IFont uses BOOL while automation uses VARIANT_BOOL, whose true is -1, so the value is
        // translated in both directions.
        BOOL value = FALSE;
        HRESULT hr = (this->*get)(&value);
        V_BOOL(result) = value ? VARIANT_TRUE : VARIANT_FALSE;
        return hr;
    }

    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_StdFont;
        return S_OK;
    }
    HRESULT IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override
    {
        if (!size)
            return E_POINTER;
        // The fixed part takes 16 bytes and each UTF-16 unit 2: the default name of 13 units gives
        // 42. Save cuts names at 255 units, so for a longer one this is an upper bound.
        size->QuadPart = 16 + 2 * m_attributes.name.size();
        return S_OK;
    }

private:
    template <class T> static HRESULT Get(T* out, const T& value)
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }

    // The common path of the setters: ask the sinks, edit a copy, compare, put it in place,
    // notify. An edit that changes nothing, such as italic set to TRUE twice, succeeds without a
    // dirty mark or a change notice.
    template <class Edit> HRESULT Change(DISPID dispid, Edit&& edit)
    {
        // A veto comes back as S_FALSE, which is a success code, so a caller has to look for it to
        // know that nothing changed.
        if (FireOnRequestEdit(static_cast<Sinks&>(*this), dispid) == S_FALSE)
            return S_FALSE;
        Attributes changed = m_attributes;
        edit(changed);
        if (changed == m_attributes)
            return S_OK;
        // The new state, the dropped GDI font and the dirty mark come before the notice, so a sink
        // that reads the font back from OnChanged sees the new values.
        m_attributes = std::move(changed);
        m_font.reset();
        m_dirty = TRUE;
        FireOnChanged(static_cast<Sinks&>(*this), dispid);
        return S_OK;
    }

    // A cache made from m_attributes, null when there is none; it must be reset whenever they
    // change.
    std::unique_ptr<CFont> m_font;
    BOOL m_dirty = FALSE;
};

HRESULT WriteBytes(IStream* stream, const void* bytes, ULONG size)
{
    ULONG written = 0;
    HRESULT hr = stream->Write(bytes, size, &written);
    // A stream may report success after a short write, which here becomes a failure so that a cut
    // record is not taken for a saved one.
    return SUCCEEDED(hr) && written != size ? STG_E_MEDIUMFULL : hr;
}

HRESULT ReadBytes(IStream* stream, void* bytes, ULONG size)
{
    ULONG read = 0;
    HRESULT hr = stream->Read(bytes, size, &read);
    // At the end of a stream a read can succeed with fewer bytes than asked for. That counts as
    // failure, so the buffer is used only when full.
    return SUCCEEDED(hr) && read != size ? E_FAIL : hr;
}

// Writes the lowest byte first and moves at past what it wrote, whatever the byte order of the
// machine: a WORD of 400, 0x0190, becomes 90 01. The caller provides the room.
template <class T> void PutLittle(unsigned char*& at, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        *at++ = static_cast<unsigned char>(static_cast<std::make_unsigned_t<T>>(value) >> (8 * i));
}

// The reverse of PutLittle: 90 01 gives 400 again, with at moved on by two bytes.
template <class T> T TakeLittle(const unsigned char*& at)
{
    std::make_unsigned_t<T> value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<std::make_unsigned_t<T>>(*at++) << (8 * i);
    return static_cast<T>(value);
}

// Adds up to 16, one term for each field in the order Save writes them. GetSizeMax holds the same
// 16 as a literal, so a change of layout must reach both.
constexpr ULONG kFixedPart = 1 + 2 + 1 + 2 + 8 + 2;

HRESULT CStdFont::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_POINTER;
    const Attributes& a = m_attributes;
    // The cut applies to the stream alone; the name in memory stays whole.
    WORD length = static_cast<WORD>(std::min<size_t>(a.name.size(), kLongestName));
    unsigned char fixed[kFixedPart];
    unsigned char* at = fixed;
    PutLittle<BYTE>(at, kFontStreamVersion);
    PutLittle<WORD>(at, static_cast<WORD>(a.charset));
    PutLittle<BYTE>(at, static_cast<BYTE>((a.italic ? 1 : 0) | (a.underline ? 2 : 0) | (a.strikethrough ? 4 : 0)));
    PutLittle<WORD>(at, static_cast<WORD>(a.weight));
    PutLittle<LONGLONG>(at, a.size.int64);
    PutLittle<WORD>(at, length);
    // The name is encoded in full before anything is written, and an empty one adds no second
    // write.
    std::vector<unsigned char> name(2 * length);
    unsigned char* nameAt = name.data();
    for (WORD i = 0; i < length; ++i)
        PutLittle<WORD>(nameAt, static_cast<WORD>(a.name[i]));
    HRESULT hr = WriteBytes(stream, fixed, kFixedPart);
    if (SUCCEEDED(hr) && length)
        hr = WriteBytes(stream, name.data(), static_cast<ULONG>(name.size()));
    // Cleared only after everything was written and the caller asked for it, so saving a copy
    // leaves the font dirty.
    if (SUCCEEDED(hr) && clearDirty)
        m_dirty = FALSE;
    return hr;
}

HRESULT CStdFont::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    unsigned char fixed[kFixedPart];
    HRESULT hr = ReadBytes(stream, fixed, kFixedPart);
    if (FAILED(hr))
        return hr;
    const unsigned char* at = fixed;
    // Everything is read into this value, and the font itself changes only at the end. A stream
    // that fails on the way leaves the font as it was, though the stream position has moved.
    Attributes loaded;
    if (TakeLittle<BYTE>(at) != kFontStreamVersion)
        return E_FAIL;
    loaded.charset = static_cast<SHORT>(TakeLittle<WORD>(at));
    BYTE flags = TakeLittle<BYTE>(at);
    loaded.weight = static_cast<SHORT>(TakeLittle<WORD>(at));
    loaded.size.int64 = TakeLittle<LONGLONG>(at);
    WORD length = TakeLittle<WORD>(at);
    // Tested before the name is read, so the buffer below takes at most 510 bytes. Flag bits other
    // than 1, 2 and 4 are refused too.
    if (length > kLongestName || loaded.size.int64 <= 0 || loaded.weight < 0 || loaded.weight > 1000 ||
        loaded.charset > 255 || (flags & ~7) != 0)
        return E_FAIL;
    std::vector<unsigned char> name(2 * length);
    if (length && FAILED(hr = ReadBytes(stream, name.data(), static_cast<ULONG>(name.size()))))
        return hr;
    const unsigned char* nameAt = name.data();
    // The value starts with the default name, which must go before units are appended; a length of
    // 0 then gives an empty name.
    loaded.name.clear();
    for (WORD i = 0; i < length; ++i)
        loaded.name.push_back(static_cast<char16_t>(TakeLittle<WORD>(nameAt)));
    loaded.italic = (flags & 1) != 0;
    loaded.underline = (flags & 2) != 0;
    loaded.strikethrough = (flags & 4) != 0;
    // The loaded state matches the stream, so the font is not dirty. Unlike Change, this tells no
    // sinks.
    m_attributes = std::move(loaded);
    m_font.reset();
    m_dirty = FALSE;
    return S_OK;
}

HRESULT CreateStandardFont(void* outer, REFIID iid, void** out)
{
    return CComCreator<CComObject<CStdFont>>::CreateInstance(outer, iid, out);
}

} // namespace

HRESULT RegisterStandardFont()
{
    // Registered once in the process and revoked when it ends, so the class
    // object is let go. Made after the class table, the registration goes
    // before it.
    struct Registration {
        Registration()
        {
            CComObject<CComClassFactory>* factory = nullptr;
            result = CComObject<CComClassFactory>::CreateInstance(&factory);
            if (FAILED(result))
                return;
            // The factory calls this for each new font, with the outer object and the interface
            // wanted.
            factory->SetCreator(&CreateStandardFont);
            // The new factory has no references yet. This one keeps it alive during registration
            // and frees it if registration fails.
            CComPtr<IUnknown> hold(factory->GetUnknown());
            result = CoRegisterClassObject(CLSID_StdFont, hold, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
        }
        ~Registration()
        {
            // The cookie stays 0 when registration did not succeed, and then there is nothing to
            // revoke.
            if (cookie)
                CoRevokeClassObject(cookie);
        }
        HRESULT result = S_OK;
        DWORD cookie = 0;
    };
    // Built on the first call, and once only even if threads race. Later calls get the stored
    // result, so a failure is not tried again.
    static const Registration registration;
    return registration.result;
}

} // namespace activex

HRESULT OleCreateFontIndirect(FONTDESC* description, REFIID iid, void** font)
{
    if (!description || !font)
        return E_POINTER;
    *font = nullptr;
    // The structure size must match exactly, and the size rule is the one put_Size applies.
    if (description->cbSizeofstruct != sizeof(FONTDESC) || description->cySize.int64 <= 0)
        return E_INVALIDARG;
    CComObject<activex::CStdFont>* made = nullptr;
    HRESULT hr = CComObject<activex::CStdFont>::CreateInstance(&made);
    if (FAILED(hr))
        return hr;
    // Keeps the font alive during the query. If the interface is not supported, releasing this
    // reference destroys the font; otherwise the caller's reference remains.
    CComPtr<IUnknown> hold(made->GetUnknown());
    // Filled in directly rather than through the setters: no sink can be connected yet, and the
    // new font is not marked dirty.
    activex::Attributes& a = made->m_attributes;
    // Without a name the font keeps the default face from Attributes.
    if (description->lpstrName)
        a.name = description->lpstrName;
    a.size = description->cySize;
    a.weight = description->sWeight;
    a.charset = description->sCharset;
    a.italic = description->fItalic != FALSE;
    a.underline = description->fUnderline != FALSE;
    a.strikethrough = description->fStrikethrough != FALSE;
    return hold->QueryInterface(iid, font);
}
