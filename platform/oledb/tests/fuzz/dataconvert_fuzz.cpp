// Texts from any bytes converted into every type the conversion service
// offers, into a buffer at any offset: each conversion ends with a status,
// and what it hands out is freed.
#include <oledb/components.h>
#include <oledb/oledb.h>

#include <com/atl.h>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CComPtr<IDataConvert> convert = [] {
        CComPtr<IDataConvert> c;
        oledb::CreateDataConvert(&c);
        return c;
    }();
    static const DBTYPE targets[] = {DBTYPE_I1,     DBTYPE_I2,      DBTYPE_I4,          DBTYPE_I8,     DBTYPE_UI1,
                                     DBTYPE_UI2,    DBTYPE_UI4,     DBTYPE_UI8,         DBTYPE_R4,     DBTYPE_R8,
                                     DBTYPE_CY,     DBTYPE_DECIMAL, DBTYPE_NUMERIC,     DBTYPE_BOOL,   DBTYPE_DATE,
                                     DBTYPE_DBDATE, DBTYPE_DBTIME,  DBTYPE_DBTIMESTAMP, DBTYPE_GUID,   DBTYPE_BYTES,
                                     DBTYPE_STR,    DBTYPE_WSTR,    DBTYPE_BSTR,        DBTYPE_VARIANT};
    // The output lies at an offset of the input's length, as a consumer's
    // packed row may bind it.
    const size_t offset = size % 8;
    for (DBTYPE target : targets) {
        alignas(16) unsigned char buffer[64 + 8];
        unsigned char* out = buffer + offset;
        DBLENGTH length = 0;
        DBSTATUS status = 0;
        HRESULT hr = convert->DataConvert(DBTYPE_STR, target, size, &length, const_cast<uint8_t*>(data), out, 64,
                                          DBSTATUS_S_OK, &status, 10, 2, DBDATACONVERT_DEFAULT);
        if (hr != S_OK || status == DBSTATUS_S_ISNULL)
            continue;
        if (target == DBTYPE_BSTR) {
            BSTR text;
            std::memcpy(&text, out, sizeof text);
            SysFreeString(text);
        } else if (target == DBTYPE_VARIANT) {
            VARIANT value;
            std::memcpy(&value, out, sizeof value);
            VariantClear(&value);
        }
    }
    return 0;
}
