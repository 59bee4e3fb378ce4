// Any bytes read as the standard font's stream, as a dialog's persisted
// Font hands them over: the load either fails and leaves the font as it was,
// or the font saves a stream that loads into an equal font and saves again
// to the same bytes.
#include <activex/font.h>
#include <com/atl.h>
#include <com/stream.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

CComPtr<IFont> NewFont()
{
    static const bool ready = [] {
        return SUCCEEDED(CoInitialize(nullptr)) && SUCCEEDED(activex::RegisterStandardFont());
    }();
    CComPtr<IFont> font;
    if (!ready ||
        FAILED(CoCreateInstance(CLSID_StdFont, nullptr, CLSCTX_INPROC_SERVER, IID_IFont,
                                reinterpret_cast<void**>(&font.p))))
        std::abort();
    return font;
}

HRESULT Load(IFont* font, const void* bytes, size_t size)
{
    CComPtr<IStream> stream;
    if (FAILED(com::CreateMemoryStream(bytes, size, &stream)))
        std::abort();
    return CComQIPtr<IPersistStream>(font)->Load(stream);
}

std::string Saved(IFont* font)
{
    CComPtr<IStream> stream;
    std::string bytes;
    if (FAILED(com::CreateMemoryStream(nullptr, 0, &stream)) ||
        FAILED(CComQIPtr<IPersistStream>(font)->Save(stream, TRUE)) || FAILED(com::StreamContents(stream, bytes)))
        std::abort();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CComPtr<IFont> font = NewFont();
    CComPtr<IFont> untouched = NewFont();
    if (FAILED(Load(font, data, size))) {
        if (font->IsEqual(untouched) != S_OK)
            std::abort();
        return 0;
    }
    const std::string saved = Saved(font);
    CComPtr<IFont> again = NewFont();
    if (FAILED(Load(again, saved.data(), saved.size())) || again->IsEqual(font) != S_OK || Saved(again) != saved)
        std::abort();
    return 0;
}
