// The data-binding interfaces between a data source control and the
// consumers bound to it: a consumer asks the source for a data member (a
// rowset or its row position object) by interface and registers as a
// listener, which the source tells when a member changed, so the consumer
// binds again.
#pragma once

#include <com/bstr.h>
#include <com/data_binding.h>
#include <com/unknown.h>

// A data member's name; sources with one member ignore it.
using DataMember = BSTR;

COM_BIND_INTERFACE_IID(DataSourceListener, IID_DataSourceListener);
struct DataSourceListener : IUnknown {
    // The member's content was replaced (a null name: the only member).
    STDMETHOD(dataMemberChanged)(DataMember bstrDM) = 0;
    STDMETHOD(dataMemberAdded)(DataMember bstrDM) = 0;
    STDMETHOD(dataMemberRemoved)(DataMember bstrDM) = 0;

protected:
    ~DataSourceListener() = default;
};

COM_BIND_INTERFACE_IID(DataSource, IID_DataSource);
struct DataSource : IUnknown {
    STDMETHOD(getDataMember)(DataMember bstrDM, REFIID riid, IUnknown** ppunk) = 0;
    STDMETHOD(getDataMemberName)(LONG lIndex, DataMember* pbstrDM) = 0;
    STDMETHOD(getDataMemberCount)(LONG* plCount) = 0;
    // Listeners are kept without a reference: each removes itself before it goes.
    STDMETHOD(addDataSourceListener)(DataSourceListener* pDSL) = 0;
    STDMETHOD(removeDataSourceListener)(DataSourceListener* pDSL) = 0;

protected:
    ~DataSource() = default;
};
