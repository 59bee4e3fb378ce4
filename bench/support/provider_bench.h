// What the provider's benchmarks share: a sink that counts row
// notifications, and the provider's settings for a load from the host.
#pragma once

#include <com/atl.h>
#include <oledb/oledb.h>
#include <win32/paths.h>
#include <win32/registry.h>

#include <cstdint>
#include <string>

namespace benchprovider {

class CountingSink : public CComObjectRootEx<CComMultiThreadModel>, public IRowsetNotify {
public:
    BEGIN_COM_MAP(CountingSink)
    COM_INTERFACE_ENTRY(IRowsetNotify)
    END_COM_MAP()
    HRESULT OnFieldChange(IRowset*, HROW, DBORDINAL, DBORDINAL[], DBREASON, DBEVENTPHASE, BOOL) override
    {
        return S_OK;
    }
    HRESULT OnRowChange(IRowset*, DBCOUNTITEM, const HROW[], DBREASON, DBEVENTPHASE, BOOL) override
    {
        ++count;
        return S_OK;
    }
    HRESULT OnRowsetChange(IRowset*, DBREASON, DBEVENTPHASE, BOOL) override { return S_OK; }
    int64_t count = 0;
};

// No disk cache, a slow poll (a load asks for its pages itself), and table
// as the one permanent table, so the log-on loads it. The settings a first
// log-on writes are there already: the measured log-on is that of every day
// after the first, which writes nothing to the registry.
inline void SetLoadSettings(const char* table)
{
    const auto set = [](HKEY key, const char* name, DWORD value) {
        RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    };
    HKEY key = nullptr;
    RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Marrowfield\\Vog Data Provider", &key);
    set(key, "Data Cache", 0);
    set(key, "Poll Timeout", 1000);
    const std::string cachePath = win32::UserRootDir() + "/VogProvider";
    RegSetValueEx(key, "Data Cache Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(cachePath.c_str()),
                  static_cast<DWORD>(cachePath.size() + 1));
    HKEY tables = nullptr;
    RegCreateKey(key, "Permanent Tables", &tables);
    RegSetValueEx(tables, table, 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    RegCloseKey(tables);
    RegCloseKey(key);
}

} // namespace benchprovider
