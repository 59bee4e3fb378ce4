// The fields collection of a recordset and its fields: each holds the
// recordset and asks it, so a field read after a move reads the record
// that is current then.
#pragma once

#include "recordset.h"

namespace ado {

class CFields : public CComObjectRootEx<CComSingleThreadModel>, public ADOFields {
public:
    BEGIN_COM_MAP(CFields)
    COM_INTERFACE_ENTRY(ADOFields)
    END_COM_MAP()

    static HRESULT Create(CComObject<CRecordset>* recordset, ADOFields** out);

    HRESULT get_Count(LONG* c) override;
    HRESULT get_Item(VARIANT Index, ADOField** ppvObject) override;

private:
    CComPtr<CComObject<CRecordset>> recordset_;
};

class CField : public CComObjectRootEx<CComSingleThreadModel>, public ADOField {
public:
    BEGIN_COM_MAP(CField)
    COM_INTERFACE_ENTRY(ADOField)
    END_COM_MAP()

    static HRESULT Create(CComObject<CRecordset>* recordset, size_t field, ADOField** out);

    HRESULT get_Name(BSTR* pbstr) override;
    HRESULT get_Value(VARIANT* pvar) override;

private:
    CComPtr<CComObject<CRecordset>> recordset_;
    size_t field_ = 0;
};

} // namespace ado
