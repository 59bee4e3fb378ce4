// The command: its text names one table (bare, or as a trivial
// "select * from" statement) and its parameters supply that table's request
// parameters, so that executing it opens the rowset of one parameter
// combination of a parameterised table.
#pragma once

#include "accessor.h"

#include <optional>
#include <string>

namespace vogprovider {

class CDPCommand : public CComObjectRootEx<CComMultiThreadModel>,
                   public CRowsetHelper,
                   public ICommandText,
                   public ICommandProperties,
                   public ICommandWithParameters {
public:
    BEGIN_COM_MAP(CDPCommand)
    COM_INTERFACE_ENTRY(ICommandText)
    COM_INTERFACE_ENTRY(ICommand)
    COM_INTERFACE_ENTRY(ICommandProperties)
    COM_INTERFACE_ENTRY(ICommandWithParameters)
    COM_INTERFACE_ENTRY(IAccessor)
    COM_INTERFACE_ENTRY(IColumnsInfo)
    COM_INTERFACE_ENTRY(IColumnsRowset)
    COM_INTERFACE_ENTRY(IConvertType)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    HRESULT FinalConstruct() { return CreateConvert(); }
    void FinalRelease() { ReleaseHelper(); }

    static HRESULT Create(CComPtr<CComObject<CDPCommand>>& out);
    // The table name a command text names; DB_E_ERRORSINCOMMAND for a
    // statement with words after the name.
    static HRESULT ParseTableName(const std::string& text, std::string& name);

    // ICommand
    HRESULT Cancel() override { return E_NOTIMPL; }
    HRESULT Execute(IUnknown* pUnkOuter, REFIID riid, DBPARAMS* pParams, DBROWCOUNT* pcRowsAffected,
                    IUnknown** ppRowset) override;
    HRESULT GetDBSession(REFIID riid, IUnknown** ppSession) override;
    // ICommandText
    HRESULT GetCommandText(GUID* pguidDialect, LPOLESTR* ppwszCommand) override;
    HRESULT SetCommandText(REFGUID rguidDialect, LPCOLESTR pwszCommand) override;
    // ICommandProperties
    HRESULT GetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                          DBPROPSET** prgPropertySets) override;
    HRESULT SetProperties(ULONG cPropertySets, DBPROPSET rgPropertySets[]) override;
    // ICommandWithParameters
    HRESULT GetParameterInfo(DB_UPARAMS* pcParams, DBPARAMINFO** prgParamInfo, OLECHAR** ppNamesBuffer) override;
    HRESULT MapParameterNames(DB_UPARAMS cParamNames, const OLECHAR* rgParamNames[],
                              DB_LPARAMS rgParamOrdinals[]) override;
    HRESULT SetParameterInfo(DB_UPARAMS, const DB_UPARAMS[], const DBPARAMBINDINFO[]) override { return S_OK; }

protected:
    HRESULT EnsureMeta() override { return Prepare(); }
    IUnknown* Identity() override { return GetUnknown(); }

private:
    HRESULT Prepare();
    HRESULT BindParameters(DBPARAMS* params);

    std::optional<std::string> text_;
    bool prepared_ = false;
};

} // namespace vogprovider
