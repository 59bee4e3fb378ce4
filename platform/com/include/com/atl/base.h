// Smart types in the shape of ATL's: CComPtr, CComQIPtr, CComBSTR, CComVariant.
#pragma once

#include <com/bstr.h>
#include <com/classes.h>
#include <com/com_export.h>
#include <com/connection.h>
#include <com/dispatch.h>
#include <com/safearray.h>
#include <com/unknown.h>
#include <com/variant.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace com {

// Whether two variants hold the same type and value (BSTRs by content;
// interfaces by pointer).
COM_API bool VariantEquals(const VARIANT& a, const VARIANT& b);
// A BSTR from a text in the active code page; the text back (null or empty: "").
COM_API BSTR AllocBstrFromAnsi(std::string_view text);
COM_API std::string BstrToAnsi(BSTR text);

} // namespace com

// Connects sink to the point for iid of the object unknown.
COM_API HRESULT AtlAdvise(IUnknown* container, IUnknown* sink, REFIID iid, DWORD* cookie);
// The cookie is the one AtlAdvise gave for the same object and iid.
COM_API HRESULT AtlUnadvise(IUnknown* container, REFIID iid, DWORD cookie);

// Owns one reference to the object in p, or holds null. Constructing or assigning from a pointer
// adds a reference; Attach takes over one the caller already has, and Detach hands it back. Mixing
// these up either leaks the object or releases it too early.
template <class T> class CComPtr {
public:
    CComPtr() noexcept = default;
    CComPtr(std::nullptr_t) noexcept {}
    // The copying constructors all delegate to this one, so the reference is added in one place.
    CComPtr(T* other) noexcept : p(other)
    {
        if (p)
            p->AddRef();
    }
    CComPtr(const CComPtr& other) noexcept : CComPtr(other.p) {}
    // The reference changes hands without touching the count, and other is left null.
    CComPtr(CComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    CComPtr(const CComPtr<U>& other) noexcept : CComPtr(static_cast<T*>(other.p))
    {
    }
    ~CComPtr()
    {
        if (p)
            p->Release();
    }

    CComPtr& operator=(T* other) noexcept
    {
        // The new object gets its reference before the old one loses its own. In the other order,
        // assigning the pointer already held, or an object kept alive only by the old one, could
        // destroy it before it is stored.
        if (other)
            other->AddRef();
        T* old = std::exchange(p, other);
        if (old)
            old->Release();
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) noexcept { return *this = other.p; }
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        if (this != std::addressof(other)) {
            T* old = std::exchange(p, std::exchange(other.p, nullptr));
            if (old)
                old->Release();
        }
        return *this;
    }
    CComPtr& operator=(std::nullptr_t) noexcept
    {
        Release();
        return *this;
    }

    // Lends the pointer without adding a reference: it is good only as long as this object, or
    // someone else, keeps one.
    operator T*() const noexcept { return p; }
    T& operator*() const noexcept { return *p; }
    T* operator->() const noexcept { return p; }
    // For out parameters: what the pointer held is released first.
    T** operator&() noexcept
    {
        // A callee that fills an out parameter overwrites p without looking at it, so a reference
        // still held there would be lost. If the call fails without writing, the pointer stays
        // null.
        Release();
        return &p;
    }
    bool operator!() const noexcept { return p == nullptr; }

    void Release() noexcept
    {
        // p is null before Release is called, so if the object's destruction leads back here,
        // nothing is released twice.
        if (T* old = std::exchange(p, nullptr))
            old->Release();
    }
    // Adds no reference. Attaching the pointer already held releases it once, which is right only
    // if the caller brought a second reference.
    void Attach(T* other) noexcept
    {
        T* old = std::exchange(p, other);
        if (old)
            old->Release();
    }
    // The caller now owns the reference and has to release it.
    T* Detach() noexcept { return std::exchange(p, nullptr); }
    HRESULT CopyTo(T** out) const noexcept
    {
        if (!out)
            return E_POINTER;
        *out = p;
        if (p)
            p->AddRef();
        return S_OK;
    }
    // Success gives the caller a reference of its own. When p is null, *out is not written.
    template <class Q> HRESULT QueryInterface(Q** out) const
    {
        if (!p)
            return E_POINTER;
        return p->QueryInterface(IidOf<Q>(), reinterpret_cast<void**>(out));
    }
    // The same object, compared by its IUnknown identity.
    bool IsEqualObject(IUnknown* other) const
    {
        // Two nulls count as the same object, a null and an object do not.
        if (!p || !other)
            return !p && !other;
        // An object may have a different pointer for each interface, but COM requires it to give
        // the same one for each query for IUnknown, so only these two can be compared. Both
        // queries add a reference, released below.
        IUnknown* mine = nullptr;
        IUnknown* theirs = nullptr;
        p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine));
        other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&theirs));
        bool same = mine && mine == theirs;
        if (mine)
            mine->Release();
        if (theirs)
            theirs->Release();
        return same;
    }
    HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, CLSCTX context = CLSCTX_ALL)
    {
        // The new object is written straight into p, so the old reference has to go first; if
        // creation fails, the old object is gone as well.
        Release();
        return ::CoCreateInstance(clsid, outer, context, IidOf<T>(), reinterpret_cast<void**>(&p));
    }
    HRESULT CoCreateInstance(LPCOLESTR progId, IUnknown* outer = nullptr, CLSCTX context = CLSCTX_ALL)
    {
        CLSID clsid{};
        HRESULT hr = ::CLSIDFromProgID(progId, &clsid);
        // When the ProgID is unknown this returns before the other overload runs, so the pointer
        // keeps what it held.
        return FAILED(hr) ? hr : CoCreateInstance(clsid, outer, context);
    }
    HRESULT Advise(IUnknown* sink, REFIID iid, DWORD* cookie) const { return AtlAdvise(p, sink, iid, cookie); }

    T* p = nullptr;
};

// A CComPtr filled by QueryInterface from whatever it is given.
template <class T, const IID* piid = &ComInterfaceId<T>::value> class CComQIPtr : public CComPtr<T> {
public:
    CComQIPtr() noexcept = default;
    CComQIPtr(std::nullptr_t) noexcept {}
    // The other pointer already has the right interface, so it is copied without a query.
    CComQIPtr(const CComQIPtr& other) noexcept : CComPtr<T>(other.p) {}
    // A failed query is not reported: the pointer is simply null, which is what callers test for.
    template <class U> CComQIPtr(U* other) noexcept { Assign(other); }
    template <class U> CComQIPtr(const CComPtr<U>& other) noexcept { Assign(other.p); }
    CComQIPtr& operator=(const CComQIPtr& other) noexcept
    {
        CComPtr<T>::operator=(other.p);
        return *this;
    }
    template <class U> CComQIPtr& operator=(U* other) noexcept
    {
        // The query fills a fresh pointer, which is then swapped in; the old reference goes when
        // fresh leaves scope. An object without the interface therefore leaves this null, not
        // unchanged.
        CComQIPtr fresh(other);
        std::swap(this->p, fresh.p);
        return *this;
    }

private:
    // For new objects only, as in the two constructors that call it: the query writes over p
    // without releasing what it held. A type that converts to T* needs no query, unless piid names
    // an interface other than T's own.
    template <class U> void Assign(U* other) noexcept
    {
        // An IUnknown is always asked for, so that it is the object's identity.
        if constexpr (std::is_convertible_v<U*, T*> && !std::is_same_v<T, IUnknown> &&
                      piid == &ComInterfaceId<T>::value) {
            CComPtr<T>::operator=(static_cast<T*>(other));
        } else if (other) {
            other->QueryInterface(*piid, reinterpret_cast<void**>(&this->p));
        }
    }
};

// Owns the string in m_str, which is null or comes from the SysAllocString family and is freed
// with SysFreeString. Null is kept apart from an empty string when copying, but both have length 0
// and compare as equal.
class CComBSTR {
public:
    CComBSTR() noexcept = default;
    CComBSTR(std::nullptr_t) noexcept {}
    CComBSTR(LPCOLESTR text) : m_str(SysAllocString(text)) {}
    // Takes the length as given, so the text may contain null characters or lack a terminator.
    CComBSTR(UINT length, LPCOLESTR text) : m_str(SysAllocStringLen(text, length)) {}
    // From a text in the active code page.
    explicit CComBSTR(const char* text) : m_str(text ? com::AllocBstrFromAnsi(text) : nullptr) {}
    explicit CComBSTR(std::string_view text) : m_str(com::AllocBstrFromAnsi(text)) {}
    CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
    CComBSTR(CComBSTR&& other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}
    ~CComBSTR() { SysFreeString(m_str); }

    CComBSTR& operator=(const CComBSTR& other)
    {
        if (this != std::addressof(other))
            Attach(other.Copy());
        return *this;
    }
    CComBSTR& operator=(CComBSTR&& other) noexcept
    {
        if (this != std::addressof(other))
            Attach(std::exchange(other.m_str, nullptr));
        return *this;
    }
    CComBSTR& operator=(LPCOLESTR text)
    {
        // The copy is made before Attach frees the old string, so text may even point into the
        // middle of this one.
        if (text != m_str)
            Attach(SysAllocString(text));
        return *this;
    }

    // Lends the string: the caller must not free it, and it is gone once this object changes or
    // dies.
    operator BSTR() const noexcept { return m_str; }
    // For out parameters: the string held is freed first.
    BSTR* operator&() noexcept
    {
        // A callee overwrites m_str without freeing it, so a string left there would leak.
        Empty();
        return &m_str;
    }
    bool operator!() const noexcept { return m_str == nullptr; }

    UINT Length() const noexcept { return SysStringLen(m_str); }
    UINT ByteLength() const noexcept { return SysStringByteLen(m_str); }
    BSTR Copy() const
    {
        // Copies by bytes, not up to the first null character, so embedded nulls and an odd byte
        // count survive. A null string gives null.
        return m_str ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(m_str), SysStringByteLen(m_str)) : nullptr;
    }
    HRESULT CopyTo(BSTR* out) const
    {
        if (!out)
            return E_POINTER;
        *out = Copy();
        // A null copy is a failure only if there was a string to copy.
        return (*out || !m_str) ? S_OK : E_OUTOFMEMORY;
    }
    void Attach(BSTR text) noexcept
    {
        // Takes ownership, so text has to be a BSTR that nobody else frees. Without the test,
        // attaching the string already held would free it and keep a dangling pointer.
        if (text != m_str) {
            SysFreeString(m_str);
            m_str = text;
        }
    }
    BSTR Detach() noexcept { return std::exchange(m_str, nullptr); }
    void Empty() noexcept
    {
        SysFreeString(m_str);
        m_str = nullptr;
    }

    HRESULT Append(const OLECHAR* text, UINT length)
    {
        UINT mine = Length();
        // Builds the joined string in a new buffer: appending "cde" to "ab" allocates 5 characters
        // and copies to offsets 0 and 2. The old string is freed last, by Attach, so a string can
        // be appended to itself, and a failed allocation leaves it unchanged.
        BSTR joined = SysAllocStringLen(nullptr, mine + length);
        if (!joined)
            return E_OUTOFMEMORY;
        std::char_traits<OLECHAR>::copy(joined, m_str ? m_str : u"", mine);
        if (length)
            std::char_traits<OLECHAR>::copy(joined + mine, text, length);
        Attach(joined);
        return S_OK;
    }
    HRESULT Append(LPCOLESTR text) { return Append(text, static_cast<UINT>(com::OleStrLen(text))); }
    HRESULT Append(const CComBSTR& other) { return Append(other.m_str, other.Length()); }
    // Uses the stored length, so text after an embedded null is appended too.
    HRESULT AppendBSTR(BSTR other) { return Append(other, SysStringLen(other)); }
    HRESULT Append(const char* ansi)
    {
        CComBSTR wide(ansi);
        return Append(wide);
    }
    CComBSTR& operator+=(const CComBSTR& other)
    {
        Append(other);
        return *this;
    }
    CComBSTR& operator+=(LPCOLESTR text)
    {
        Append(text);
        return *this;
    }

    // A null and an empty string are equal.
    bool operator==(const CComBSTR& other) const noexcept { return View() == other.View(); }
    bool operator==(LPCOLESTR text) const noexcept
    {
        return View() == std::u16string_view(text ? text : u"", com::OleStrLen(text));
    }
    // Orders by character codes: case matters and no language's rules apply.
    bool operator<(const CComBSTR& other) const noexcept { return View() < other.View(); }

    // A view into the string held, valid only until it is changed or freed.
    std::u16string_view View() const noexcept { return std::u16string_view(m_str ? m_str : u"", Length()); }
    // The text in the active code page.
    std::string ToAnsi() const { return com::BstrToAnsi(m_str); }

    BSTR m_str = nullptr;
};

// Adds no data to VARIANT, so it can be passed wherever one is expected. It owns its value and
// clears it at the end. Its address is the plain address, with nothing cleared first, so call
// Clear before reusing a filled one as an out parameter.
class CComVariant : public tagVARIANT {
public:
    // The other constructors, except the moving one, start here: VariantCopy clears its target
    // first, and on uninitialised memory it would free whatever the bits seemed to point to.
    CComVariant() noexcept { VariantInit(this); }
    ~CComVariant() { VariantClear(this); }
    CComVariant(const VARIANT& other) : CComVariant() { Copy(&other); }
    CComVariant(const CComVariant& other) : CComVariant() { Copy(&other); }
    // Takes the bits as they are, then marks other as empty without clearing it, since the string
    // or interface now belongs to this one.
    CComVariant(CComVariant&& other) noexcept : tagVARIANT(other) { VariantInit(&other); }
    CComVariant(LPCOLESTR text) : CComVariant() { SetText(SysAllocString(text)); }
    CComVariant(const CComBSTR& text) : CComVariant() { SetText(text.Copy()); }
    // A null here becomes an empty string, while a null LPCOLESTR above becomes a VT_BSTR holding
    // a null.
    explicit CComVariant(const char* ansi) : CComVariant() { SetText(com::AllocBstrFromAnsi(ansi ? ansi : "")); }
    CComVariant(bool value) noexcept : CComVariant()
    {
        vt = VT_BOOL;
        // VARIANT_TRUE is -1, not 1, so a C++ bool cannot be stored as it is.
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    // VT_I4, or VT_ERROR / VT_INT when asked.
    CComVariant(int value, VARTYPE type = VT_I4) noexcept : CComVariant()
    {
        // A type other than these is ignored, not converted to: CComVariant(5, VT_BOOL) is a VT_I4
        // holding 5.
        vt = type == VT_ERROR || type == VT_INT ? type : static_cast<VARTYPE>(VT_I4);
        lVal = value;
    }
    CComVariant(unsigned int value, VARTYPE type = VT_UI4) noexcept : CComVariant()
    {
        vt = type == VT_UINT ? static_cast<VARTYPE>(VT_UINT) : static_cast<VARTYPE>(VT_UI4);
        ulVal = value;
    }
    CComVariant(BYTE value) noexcept : CComVariant()
    {
        vt = VT_UI1;
        bVal = value;
    }
    CComVariant(char value) noexcept : CComVariant()
    {
        vt = VT_I1;
        cVal = value;
    }
    CComVariant(short value) noexcept : CComVariant()
    {
        vt = VT_I2;
        iVal = value;
    }
    CComVariant(unsigned short value) noexcept : CComVariant()
    {
        vt = VT_UI2;
        uiVal = value;
    }
    // long is 64 bits here: LONG (32 bits) gives VT_I4, long and LONGLONG VT_I8.
    CComVariant(long value) noexcept : CComVariant()
    {
        vt = VT_I8;
        llVal = value;
    }
    CComVariant(long long value) noexcept : CComVariant()
    {
        vt = VT_I8;
        llVal = value;
    }
    CComVariant(unsigned long value) noexcept : CComVariant()
    {
        vt = VT_UI8;
        ullVal = value;
    }
    CComVariant(unsigned long long value) noexcept : CComVariant()
    {
        vt = VT_UI8;
        ullVal = value;
    }
    CComVariant(float value) noexcept : CComVariant()
    {
        vt = VT_R4;
        fltVal = value;
    }
    // VT_R8, or VT_DATE when asked.
    CComVariant(double value, VARTYPE type = VT_R8) noexcept : CComVariant()
    {
        vt = type == VT_DATE ? static_cast<VARTYPE>(VT_DATE) : static_cast<VARTYPE>(VT_R8);
        dblVal = value;
    }
    CComVariant(CY value) noexcept : CComVariant()
    {
        vt = VT_CY;
        cyVal = value;
    }
    CComVariant(const DECIMAL& value) noexcept : CComVariant()
    {
        // A DECIMAL covers the whole variant, including vt, so the type has to be written after
        // the value or it would be overwritten.
        decVal = value;
        vt = VT_DECIMAL;
    }
    CComVariant(IDispatch* object) noexcept : CComVariant()
    {
        vt = VT_DISPATCH;
        pdispVal = object;
        // Clearing the variant releases the interface, so it needs a reference of its own. A null
        // keeps the type VT_DISPATCH.
        if (object)
            object->AddRef();
    }
    CComVariant(IUnknown* object) noexcept : CComVariant()
    {
        vt = VT_UNKNOWN;
        punkVal = object;
        if (object)
            object->AddRef();
    }
    // A copy of the array, typed by its element type.
    CComVariant(SAFEARRAY* array) : CComVariant()
    {
        VARTYPE element = VT_EMPTY;
        if (array && SUCCEEDED(SafeArrayGetVartype(array, &element)) && SUCCEEDED(SafeArrayCopy(array, &parray))) {
            // An array of bytes becomes VT_ARRAY | VT_UI1. The caller keeps its own array.
            vt = static_cast<VARTYPE>(VT_ARRAY | element);
        } else {
            vt = VT_ERROR;
            scode = E_INVALIDARG;
        }
    }

    CComVariant& operator=(const CComVariant& other)
    {
        if (this != std::addressof(other))
            Copy(&other);
        return *this;
    }
    CComVariant& operator=(CComVariant&& other) noexcept
    {
        if (this != std::addressof(other)) {
            // The order matters: the old value is freed, the bits are taken over, and only then is
            // other marked empty, so that the value has a single owner throughout.
            VariantClear(this);
            static_cast<tagVARIANT&>(*this) = other;
            VariantInit(&other);
        }
        return *this;
    }
    CComVariant& operator=(const VARIANT& other)
    {
        if (this != std::addressof(other))
            Copy(&other);
        return *this;
    }
    // Any other value goes through the matching constructor, so assigning follows the same type
    // rules: an int gives VT_I4, a long VT_I8.
    template <class V> CComVariant& operator=(V&& value) { return *this = CComVariant(std::forward<V>(value)); }

    bool operator==(const VARIANT& other) const { return com::VariantEquals(*this, other); }
    bool operator==(const CComVariant& other) const { return com::VariantEquals(*this, other); }

    HRESULT Clear() { return VariantClear(this); }
    // On failure the variant becomes VT_ERROR with the failure, as ATL does.
    HRESULT Copy(const VARIANT* source)
    {
        HRESULT hr = VariantCopy(this, source);
        if (FAILED(hr)) {
            // Leaves the variant empty, so that the error code does not overwrite a string or
            // pointer still owned.
            VariantClear(this);
            vt = VT_ERROR;
            scode = hr;
        }
        return hr;
    }
    // Takes over *source, which becomes VT_EMPTY.
    HRESULT Attach(VARIANT* source)
    {
        if (!source)
            return E_INVALIDARG;
        HRESULT hr = VariantClear(this);
        // Clearing can fail, for instance on a locked array; *source is then untouched and still
        // the caller's.
        if (FAILED(hr))
            return hr;
        static_cast<tagVARIANT&>(*this) = *source;
        VariantInit(source);
        return S_OK;
    }
    // Hands the value to *dest (cleared first); this becomes VT_EMPTY.
    HRESULT Detach(VARIANT* dest)
    {
        if (!dest)
            return E_POINTER;
        // *dest has to be an initialised variant, since clearing reads its type. If clearing
        // fails, the value stays here.
        HRESULT hr = VariantClear(dest);
        if (FAILED(hr))
            return hr;
        *dest = *this;
        VariantInit(this);
        return S_OK;
    }
    HRESULT ChangeType(VARTYPE type, const VARIANT* source = nullptr)
    {
        // Without a source the value is converted in place.
        return VariantChangeType(this, source ? source : this, 0, type);
    }
    HRESULT CopyTo(BSTR* out) const
    {
        if (!out)
            return E_POINTER;
        // Does not convert: a variant holding a number gives an error and a null, so call
        // ChangeType first where a text is wanted.
        if (vt != VT_BSTR) {
            *out = nullptr;
            return DISP_E_TYPEMISMATCH;
        }
        *out = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(bstrVal), SysStringByteLen(bstrVal));
        return S_OK;
    }

private:
    // Takes ownership of text and clears nothing first, so it is only for the constructors, which
    // call it on an empty variant.
    void SetText(BSTR text)
    {
        vt = VT_BSTR;
        bstrVal = text;
    }
};
