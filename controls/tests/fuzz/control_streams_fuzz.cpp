// Any bytes read as the property stream of one of the data-bound controls
// (the first byte chooses which), as a dialog template's persisted
// properties come to it: the control's own persisted list is read entry by
// entry into a stand-in that takes each value as the control's dispatch
// would (converted to the declared type, the font created by its class
// alone). A load that succeeds saves a stream that loads again and saves to
// the same bytes; nothing is read past the end.
#include <activex/font.h>
#include <activex/persist.h>
#include <com/atl.h>
#include <com/stream.h>
#include <mfdbcombo/typelib.h>
#include <mfdblabel/typelib.h>
#include <tessaron/typelib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

const std::span<const com::PersistedProperty> kLists[] = {tessaron::persisted, mfdbcombo::persisted,
                                                          mfdblabel::persisted};

// The control's properties as its dispatch keeps them.
class Properties : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch, public activex::RawProperties {
public:
    BEGIN_COM_MAP(Properties)
    COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()

    std::span<const com::PersistedProperty> list;

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override
    {
        const com::PersistedProperty* entry = nullptr;
        for (const com::PersistedProperty& e : list)
            if (!e.rawSize && e.dispid == dispid)
                entry = &e;
        if (!entry)
            return DISP_E_MEMBERNOTFOUND;
        if (flags & DISPATCH_PROPERTYGET) {
            auto found = values_.find(dispid);
            return found == values_.end() ? E_UNEXPECTED : VariantCopy(result, &found->second);
        }
        if (!params || params->cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        CComVariant value;
        if (FAILED(VariantChangeType(&value, &params->rgvarg[0], 0, entry->vt)))
            return DISP_E_TYPEMISMATCH;
        values_[dispid] = value;
        return S_OK;
    }

    HRESULT GetRaw(const com::PersistedProperty& entry, void* bytes) override
    {
        auto found = raw_.find(entry.name);
        if (found == raw_.end() || found->second.size() != entry.rawSize)
            return E_UNEXPECTED;
        std::memcpy(bytes, found->second.data(), entry.rawSize);
        return S_OK;
    }
    HRESULT SetRaw(const com::PersistedProperty& entry, const void* bytes) override
    {
        const auto* from = static_cast<const unsigned char*>(bytes);
        raw_[entry.name].assign(from, from + entry.rawSize);
        return S_OK;
    }

private:
    std::map<DISPID, CComVariant> values_;
    std::map<std::u16string, std::vector<unsigned char>> raw_;
};

struct Control {
    CComObject<Properties>* object = nullptr;
    CComPtr<IDispatch> hold;

    explicit Control(std::span<const com::PersistedProperty> list)
    {
        static const bool ready = [] {
            return SUCCEEDED(CoInitialize(nullptr)) && SUCCEEDED(activex::RegisterStandardFont());
        }();
        if (!ready || FAILED(CComObject<Properties>::CreateInstance(&object)))
            std::abort();
        hold = object;
        object->list = list;
    }
    HRESULT Load(const void* bytes, size_t size)
    {
        CComPtr<IStream> stream;
        if (FAILED(com::CreateMemoryStream(bytes, size, &stream)))
            std::abort();
        HRESULT hr = activex::LoadProperties(hold, *object, object->list, stream);
        LARGE_INTEGER zero{};
        ULARGE_INTEGER position{};
        if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &position)) || position.QuadPart > size)
            std::abort();
        return hr;
    }
    std::string Save()
    {
        CComPtr<IStream> stream;
        std::string bytes;
        if (FAILED(com::CreateMemoryStream(nullptr, 0, &stream)) ||
            FAILED(activex::SaveProperties(hold, *object, object->list, stream)) ||
            FAILED(com::StreamContents(stream, bytes)))
            std::abort();
        return bytes;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const com::PersistedProperty> list = kLists[data[0] % std::size(kLists)];
    Control control(list);
    if (FAILED(control.Load(data + 1, size - 1)))
        return 0;
    const std::string saved = control.Save();
    Control again(list);
    if (FAILED(again.Load(saved.data(), saved.size())) || again.Save() != saved)
        std::abort();
    return 0;
}
