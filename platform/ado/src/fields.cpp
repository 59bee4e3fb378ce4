/*
 * Hands out a recordset's columns as COM objects that keep no data of their own. A lookup by name
 * or number is resolved to a column index once, and each field object stores that index beside the
 * recordset, to which it passes every read.
 */
#include "fields.h"

namespace ado {

HRESULT CFields::Create(CComObject<CRecordset>* recordset, ADOFields** out)
{
    CComObject<CFields>* fields = nullptr;
    HRESULT hr = CComObject<CFields>::CreateInstance(&fields);
    if (FAILED(hr))
        return hr;
    fields->recordset_ = recordset;
    // CreateInstance gives back an object with no references yet. This query takes the first one,
    // which belongs to the caller.
    return fields->QueryInterface(IID_ADOFields, reinterpret_cast<void**>(out));
}

HRESULT CFields::get_Count(LONG* c) { return recordset_->FieldCount(c); }

HRESULT CFields::get_Item(VARIANT Index, ADOField** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    size_t field = 0;
    HRESULT hr = recordset_->FieldIndex(Index, field);
    if (FAILED(hr))
        return hr;
    return CField::Create(recordset_, field, ppvObject);
}

HRESULT CField::Create(CComObject<CRecordset>* recordset, size_t field, ADOField** out)
{
    CComObject<CField>* object = nullptr;
    HRESULT hr = CComObject<CField>::CreateInstance(&object);
    if (FAILED(hr))
        return hr;
    object->recordset_ = recordset;
    object->field_ = field;
    return object->QueryInterface(IID_ADOField, reinterpret_cast<void**>(out));
}

HRESULT CField::get_Name(BSTR* pbstr) { return recordset_->FieldName(field_, pbstr); }

HRESULT CField::get_Value(VARIANT* pvar) { return recordset_->FieldValue(field_, pvar); }

} // namespace ado
