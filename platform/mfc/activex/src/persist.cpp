/*
 * Moves a control's persisted properties between the control and a stream that holds a version
 * followed by one value per entry of the control's property list. Saving reads each value from the
 * live control. Encoding takes values given as text and fills the rest from a control with
 * defaults, and loading puts the values back through dispatch. No entry names are handed to the
 * stream, so writer and reader must walk the same list in the same order. Entries with a nonzero
 * rawSize bypass dispatch and travel as plain bytes through RawProperties.
 */
#include <activex/font.h>
#include <activex/persist.h>

#include <com/errorinfo.h>
#include <com/property_stream.h>
#include <win32/codepage.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace activex {

namespace {

// Writes one entry from a live source. SaveProperties uses it for the whole list,
// EncodePropertyStream only for the entries that the template leaves out.
HRESULT WriteEntry(IDispatch* control, RawProperties& raw, const com::PersistedProperty& entry, IStream* stream)
{
    if (entry.rawSize) {
        std::vector<unsigned char> bytes(entry.rawSize);
        HRESULT hr = raw.GetRaw(entry, bytes.data());
        return SUCCEEDED(hr) ? com::WritePropertyBytes(stream, bytes.data(), entry.rawSize) : hr;
    }
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = com::InvokeDispatch(control, entry.dispid, DISPATCH_PROPERTYGET, nullptr, 0, &value);
    // The stream carries the declared type, whatever the get handed back.
    if (SUCCEEDED(hr) && V_VT(&value) != entry.vt)
        hr = VariantChangeType(&value, &value, 0, entry.vt);
    if (SUCCEEDED(hr))
        hr = com::WritePropertyValue(stream, value);
    // Cleared on failure too: the get may have handed over a string or an object reference that
    // this variant owns.
    VariantClear(&value);
    return hr;
}

// Passes E_INVALIDARG and the text to com::ReportError and hands its result on, so a caller can
// refuse in a single return statement.
HRESULT Refuse(const std::string& why)
{
    return com::ReportError(E_INVALIDARG, GUID_NULL, "dialog template", why.c_str());
}

// Strips spaces only; tabs stay. The result is a view into the caller's text and must not outlive
// it.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Compares without regard to case. The size test comes first because std::equal takes its length
// from a alone and would read past a shorter b. The casts matter because std::tolower is undefined
// for negative char values.
bool SameWord(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A standard font as a template gives it: "name,points[,bold][,italic]
// [,underline][,strikethrough]"; empty text is no font.
HRESULT WriteTemplateFont(const std::string& property, std::string_view text, IStream* stream)
{
    VARIANT font;
    VariantInit(&font);
    V_VT(&font) = VT_DISPATCH;
    // Text made only of spaces counts as empty as well.
    if (Trimmed(text).empty())
        return com::WritePropertyValue(stream, font);
    std::vector<std::string_view> parts;
    // Splits at each comma, so "Arial, 9.5 ,bold" gives "Arial", "9.5" and "bold". Empty parts are
    // kept: the trailing comma of "Arial,9," yields an empty third part, which is refused below as
    // an unknown attribute.
    for (size_t start = 0;;) {
        size_t comma = text.find(',', start);
        parts.push_back(Trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    const std::string why = "the font \"" + std::string(text) + "\" of " + property;
    double points = 0;
    // The number must use up its whole part, so "9pt" is refused. An empty or out-of-range number
    // leaves points at 0 and fails the range test. That test is written as a negation so that a
    // parsed NaN fails it too.
    if (parts.size() < 2 || parts[0].empty() ||
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), points).ptr !=
            parts[1].data() + parts[1].size() ||
        !(points > 0 && points <= 1638))
        return Refuse(why + " is not \"name,points[,bold][,italic][,underline][,strikethrough]\"");
    // desc only points at this text, so face has to live until the font has been created.
    std::u16string face = win32::MultiByteToWide(std::string(parts[0]));
    FONTDESC desc{sizeof(FONTDESC), face.data(), {}, FW_NORMAL, DEFAULT_CHARSET, FALSE, FALSE, FALSE};
    // A CY counts ten-thousandths, so 8.25 points become 82500; the 0.5 rounds to the nearest
    // unit.
    desc.cySize.int64 = static_cast<LONGLONG>(points * 10000 + 0.5);
    // Attributes may come in any order, and a repeated one changes nothing.
    for (size_t i = 2; i < parts.size(); ++i) {
        if (SameWord(parts[i], "bold"))
            desc.sWeight = static_cast<SHORT>(FW_BOLD);
        else if (SameWord(parts[i], "italic"))
            desc.fItalic = TRUE;
        else if (SameWord(parts[i], "underline"))
            desc.fUnderline = TRUE;
        else if (SameWord(parts[i], "strikethrough"))
            desc.fStrikethrough = TRUE;
        else
            return Refuse(why + " has the unknown attribute \"" + std::string(parts[i]) + "\"");
    }
    HRESULT hr = OleCreateFontIndirect(&desc, IID_IFontDisp, reinterpret_cast<void**>(&V_DISPATCH(&font)));
    if (SUCCEEDED(hr))
        hr = com::WritePropertyValue(stream, font);
    // The variant owns the font reference, so this releases the font whether or not the write
    // succeeded.
    VariantClear(&font);
    return hr;
}

// The entry decides the path: a standard font is parsed from its text, other objects are refused,
// and the rest is converted from a string to the type the stream needs.
HRESULT WriteTemplateValue(const com::PersistedProperty& entry, const TemplateProperty& given, IStream* stream)
{
    std::string name = win32::WideToMultiByte(std::u16string_view(entry.name));
    if (entry.objectClass && *entry.objectClass == CLSID_StdFont)
        return WriteTemplateFont(name, given.value ? given.value : "", stream);
    if (entry.objectClass || entry.vt == VT_DISPATCH || entry.vt == VT_UNKNOWN)
        return Refuse("the object property " + name + " cannot be given as text");
    VARIANT text;
    VariantInit(&text);
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = SysAllocString(win32::MultiByteToWide(given.value ? given.value : "").c_str());
    if (!V_BSTR(&text))
        return E_OUTOFMEMORY;
    VARIANT value;
    VariantInit(&value);
    // A raw entry is converted to VT_I4 instead of its declared type, because its bytes are taken
    // from the LONG below.
    HRESULT hr = VariantChangeType(&value, &text, 0, entry.rawSize ? static_cast<VARTYPE>(VT_I4) : entry.vt);
    VariantClear(&text);
    if (FAILED(hr))
        return Refuse(std::string("the value \"") + (given.value ? given.value : "") + "\" of " + name +
                      " does not convert");
    // "2540" for a four-byte raw entry is written as the bytes of the LONG 2540. Raw entries of
    // another size have no text form.
    if (entry.rawSize == sizeof(LONG))
        hr = com::WritePropertyBytes(stream, &V_I4(&value), sizeof(LONG));
    else if (entry.rawSize)
        hr = Refuse("the raw entry " + name + " cannot be given as text");
    else
        hr = com::WritePropertyValue(stream, value);
    VariantClear(&value);
    return hr;
}

// An object goes in by reference where the control takes it so (a font
// property often has no put by value), else by value.
HRESULT PutLoaded(IDispatch* control, DISPID dispid, const VARIANT& value)
{
    if (V_VT(&value) == VT_DISPATCH || V_VT(&value) == VT_UNKNOWN) {
        HRESULT hr = com::InvokeDispatch(control, dispid, DISPATCH_PROPERTYPUTREF, &value, 1, nullptr);
        if (SUCCEEDED(hr))
            return hr;
    }
    // Also reached when the put by reference failed; that error is dropped and this result counts.
    return com::InvokeDispatch(control, dispid, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
}

} // namespace

// Stops at the first entry that fails, which leaves the stream partly written.
HRESULT SaveProperties(IDispatch* control, RawProperties& raw, std::span<const com::PersistedProperty> list,
                       IStream* stream)
{
    if (!control || !stream)
        return E_POINTER;
    HRESULT hr = com::WritePropertyStreamVersion(stream);
    for (size_t i = 0; SUCCEEDED(hr) && i < list.size(); ++i)
        hr = WriteEntry(control, raw, list[i], stream);
    return hr;
}

HRESULT EncodePropertyStream(std::span<const com::PersistedProperty> list, std::span<const TemplateProperty> values,
                             IDispatch* defaults, RawProperties& defaultRaw, IStream* stream)
{
    if (!defaults || !stream)
        return E_POINTER;
    // One slot per list entry; a null slot means that the template gave no value. All names are
    // matched before the first write, so an unknown name is refused with the stream untouched.
    std::vector<const TemplateProperty*> given(list.size(), nullptr);
    for (const TemplateProperty& value : values) {
        std::u16string name = win32::MultiByteToWide(value.name ? value.name : "");
        size_t i = 0;
        while (i < list.size() && !com::SameMemberName(list[i].name, name.c_str()))
            ++i;
        if (i == list.size())
            return Refuse(std::string("the control persists no property ") + (value.name ? value.name : ""));
        // If a template names a property twice, the later value replaces the earlier one.
        given[i] = &value;
    }
    HRESULT hr = com::WritePropertyStreamVersion(stream);
    // Values go out in list order, whatever order the template used.
    for (size_t i = 0; SUCCEEDED(hr) && i < list.size(); ++i)
        hr = given[i] ? WriteTemplateValue(list[i], *given[i], stream)
                      : WriteEntry(defaults, defaultRaw, list[i], stream);
    return hr;
}

// Properties are put as they are read, so those ahead of a failing entry stay changed in the
// control.
HRESULT LoadProperties(IDispatch* control, RawProperties& raw, std::span<const com::PersistedProperty> list,
                       IStream* stream)
{
    if (!control || !stream)
        return E_POINTER;
    DWORD version = 0;
    HRESULT hr = com::ReadPropertyStreamVersion(stream, &version);
    for (const com::PersistedProperty& entry : list) {
        if (FAILED(hr))
            break;
        if (entry.rawSize) {
            std::vector<unsigned char> bytes(entry.rawSize);
            hr = com::ReadPropertyBytes(stream, bytes.data(), entry.rawSize);
            // A value the control will not take becomes E_FAIL, while a read error keeps its own
            // code.
            if (SUCCEEDED(hr) && FAILED(raw.SetRaw(entry, bytes.data())))
                hr = E_FAIL;
            continue;
        }
        VARIANT value;
        VariantInit(&value);
        hr = com::ReadPropertyValue(stream, entry.objectClass, &value);
        if (SUCCEEDED(hr) && FAILED(PutLoaded(control, entry.dispid, value)))
            hr = E_FAIL;
        VariantClear(&value);
    }
    return hr;
}

} // namespace activex
