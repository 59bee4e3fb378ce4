// The table manager: everything one log-on owns. The transport connection,
// the user id, the host's statistics, the provider's settings, the display
// name map, the column separator and the catalogue of tables; log-on and
// log-off, the download of the permanent tables, and the poll period.
#pragma once

#include "stringmap.h"
#include "tablemeta.h"

#include <comwrel/comwrel.h>
#include <com/atl.h>
#include <vogmsg/VOG.h>

#include <memory>
#include <string>
#include <vector>

namespace vogprovider {

class CDataTable;
class CWrelEventSink;

struct ProviderSettings {
    std::string configFile;
    DWORD pollTimeout = 1000;
    bool cacheEnabled = true;
    std::string cachePath;
    // Table name -> static flag.
    std::vector<std::pair<std::string, bool>> permanentTables;
};

class CTableMgr {
public:
    CTableMgr();
    virtual ~CTableMgr();
    CTableMgr(const CTableMgr&) = delete;
    CTableMgr& operator=(const CTableMgr&) = delete;

    // Creates the transport object and advises the connection sink.
    HRESULT CreateWrel();
    IWrel* GetWrel() const { return wrel_; }

    HRESULT Logon(const std::string& userId, const std::string& password, const std::string& location);
    HRESULT Connect();
    void Disconnect();
    HRESULT RequestStatistics();

    void SetDataSourceName(const std::string& name) { dataSourceName_ = name; }
    void ParseExtendedProperties(const std::string& text);
    HRESULT BeginLoad(CDataTable* table);
    HRESULT EndLoad(CDataTable* table);
    void AbortLoad(HRESULT status);
    CDataTable* LoadingTable() const { return loading_; }
    void GetProgress(ULONG& loaded, ULONG& toLoad) const
    {
        loaded = loaded_;
        toLoad = toLoad_;
    }
    bool IsLoading() const { return isLoading_; }
    bool IsConnected() const { return connected_; }

    size_t GetTableCount() const { return catalogue_.size(); }
    CTableMeta* GetTable(size_t i) const { return catalogue_[i].get(); }
    CTableMeta* FindTable(const std::string& name) const;
    CTableMeta* FindTableByType(const AsnTypeDesc* desc) const;
    // Builds the catalogue from the query reply choice; Connect does it
    // after the statistics arrived.
    void BuildCatalogue();
    void ClearCatalogue();

    std::string DescribeName(const std::string& id) const;
    const char* LookupName(std::string_view key) const { return nameMap_.Lookup(key); }
    CStringMap& NameMap() { return nameMap_; }
    const std::string& Separator() const { return separator_; }
    const std::string& UserId() const { return userId_; }
    const std::string& UserRole() const { return userRole_; }
    int32_t StatsVersion() const { return statsVersion_; }
    const ProviderSettings& Settings() const { return settings_; }
    // The disk cache's directory for the logged-on user (ends with '/').
    std::string CacheDirectory() const;
    bool CacheEnabled() const { return settings_.cacheEnabled; }

    HRESULT SendQuery(Vog::VogQueryReq& request, IWrelTarget* target, bool blocking);

    // The statistics target's messages.
    void OnStatsReceive(LONG type, const char* bytes, size_t length);

    virtual void OnLoadProgress(ULONG loaded, ULONG toLoad, const std::string& text) {}
    virtual void OnLoadComplete(HRESULT status, const std::string& text) {}
    virtual void OnUnexpectedReply(LONG type, const char* bytes, size_t length) {}
    virtual void OnCriticalError(LONG code, const std::string& text) {}
    // A reply row of the table that could not be read or stored; the table
    // stays as it was. A table that is loading ends its load with the failure.
    virtual void OnBadReply(CDataTable& table, HRESULT hr);

    // The key under HKEY_LOCAL_MACHINE that holds the settings.
    std::string SettingsKey() const;
    void ReadSettings();

private:
    std::string ChooseConfigFile(const std::string& location) const;
    void WarnConfigFile(const std::string& file) const;

    std::vector<std::unique_ptr<CTableMeta>> catalogue_;
    CComPtr<IWrel> wrel_;
    CComPtr<IUnknown> wrelSink_;
    DWORD wrelCookie_ = 0;
    std::string userId_;
    int32_t statsVersion_ = 0;
    int32_t accessVersion_ = 0;
    bool statsReceived_ = false;
    bool connected_ = false;
    ProviderSettings settings_;
    std::string dataSourceName_;
    CStringMap nameMap_;
    std::string prefix_ = "Vog";
    std::string suffix_ = "Rep";
    std::string separator_ = ".";
    std::string userRole_;
    bool isLoading_ = false;
    ULONG loaded_ = 0;
    ULONG toLoad_ = 0;
    CDataTable* loading_ = nullptr;
    HRESULT pendingAbort_ = S_OK;
};

} // namespace vogprovider
