// Any text converts to every scalar type or fails cleanly, and the text of
// what converts is stable: read back and written again, it is the same text.
#include <com/atl/base.h>
#include <com/variant.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CComBSTR text(static_cast<UINT>(size), nullptr);
    for (size_t i = 0; i < size; ++i)
        text.m_str[i] = static_cast<OLECHAR>(data[i]);
    CComVariant source(text);
    // Not R4: seven digits do not always survive a float.
    const VARTYPE targets[] = {VT_I1,  VT_I2,   VT_I4, VT_I8, VT_UI1,     VT_UI2,  VT_UI4, VT_UI8,
                               VT_INT, VT_UINT, VT_R8, VT_CY, VT_DECIMAL, VT_BOOL, VT_DATE};
    for (VARTYPE vt : targets) {
        CComVariant value, written, back, rewritten;
        if (FAILED(VariantChangeType(&value, &source, 0, vt)))
            continue;
        if (FAILED(VariantChangeType(&written, &value, 0, VT_BSTR)) ||
            FAILED(VariantChangeType(&back, &written, 0, vt)) ||
            FAILED(VariantChangeType(&rewritten, &back, 0, VT_BSTR)) || !(written == rewritten))
            std::abort();
    }
    return 0;
}
