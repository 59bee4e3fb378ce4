/*
 * Turns a column name into an ordinal, builds a one-value accessor on it, and gives accessor and
 * row handles back to their rowset when released.
 */
#include "rowset_helpers.h"

#include <oledb/helpers.h>

namespace tessaron {

HRESULT Accessor::Create(DBORDINAL ordinal, DBTYPE type, DBLENGTH maxLength)
{
    DBBINDING binding{};
    binding.iOrdinal = ordinal;
    // With the value at offset 0 and no status or length part, the caller's buffer is the value
    // itself.
    binding.obValue = 0;
    binding.dwPart = DBPART_VALUE;
    binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
    binding.eParamIO = DBPARAMIO_NOTPARAM;
    binding.cbMaxLen = maxLength;
    binding.wType = type;
    return accessor_->CreateAccessor(DBACCESSOR_ROWDATA, 1, &binding, maxLength, &handle_, nullptr);
}

void Accessor::Release()
{
    if (handle_)
        accessor_->ReleaseAccessor(handle_, nullptr);
    // Zeroing the handle makes the destructor harmless after an explicit Release.
    handle_ = 0;
}

void HeldRow::Release()
{
    if (row_ != DB_NULL_HROW)
        rowset_->ReleaseRows(1, &row_, nullptr, nullptr, nullptr);
    row_ = DB_NULL_HROW;
}

HRESULT MapColumn(IUnknown* object, BSTR name, DBORDINAL& ordinal)
{
    CComPtr<IColumnsInfo> info;
    if (FAILED(object->QueryInterface(IID_IColumnsInfo, reinterpret_cast<void**>(&info))))
        return E_NOINTERFACE;
    DBID id = oledb::NameId(name);
    ordinal = DB_INVALIDCOLUMN;
    return info->MapColumnIDs(1, &id, &ordinal);
}

} // namespace tessaron
