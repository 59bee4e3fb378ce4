/*
 * Keeps the current application object and the work that hangs on it: running the event loop, idle
 * updates, a first look at messages, saved settings and the recent file list. The constructor
 * registers the object, InitInstance fills in names that are still null, and Run returns once the
 * loop has ended. The profile methods branch on m_pszRegistryKey: while it is null they use the
 * INI file, afterwards the registry. The recent file list is stored through the same methods, so
 * SetRegistryKey belongs before LoadStdProfileSettings if both are to use one store.
 */
#include "window_table.h"

#include <QCoreApplication>
#include <cstdio>
#include <mfc/app.h>
#include <mfc/doc.h>
#include <mfc/frame.h>
#include <win32/profile.h>
#include <win32/registry.h>
#include <mfc/shell.h>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {

CWinApp*& CurrentApp()
{
    static CWinApp* app = nullptr;
    return app;
}

// The key of a profile section once a registry key is set.
std::string SectionKey(const CWinApp& app, LPCSTR section)
{
    // Key "Vendor", profile "Editor" and section "View" give Software\Vendor\Editor\View; a null
    // or empty section gives the application's own key.
    std::string key = std::string("Software\\") + app.m_pszRegistryKey + "\\" + app.m_pszProfileName;
    if (section && *section)
        key += std::string("\\") + section;
    return key;
}

// Owns an open key for the length of a scope. Copying is ruled out because two copies would close
// the same handle.
class RegistryKey {
public:
    RegistryKey(const std::string& path, bool create)
    {
        if (create)
            m_ok = RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                                  nullptr) == ERROR_SUCCESS;
        else
            m_ok = RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &m_key) == ERROR_SUCCESS;
    }
    ~RegistryKey()
    {
        if (m_ok)
            RegCloseKey(m_key);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    explicit operator bool() const { return m_ok; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
    bool m_ok = false;
};

bool ReadValue(const CWinApp& app, LPCSTR section, LPCSTR entry, DWORD& type, std::vector<BYTE>& data)
{
    RegistryKey key(SectionKey(app, section), false);
    if (!key)
        return false;
    DWORD size = 0;
    // The first query passes no buffer and learns just the type and size; the second one below
    // fetches the bytes.
    if (RegQueryValueEx(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    data.resize(size);
    // The second query can report fewer bytes than the first, so the buffer is cut to what
    // arrived. The comma expression makes that step count as true.
    return RegQueryValueEx(key.get(), entry, nullptr, &type, data.data(), &size) == ERROR_SUCCESS &&
        (data.resize(size), true);
}

BOOL WriteValue(const CWinApp& app, LPCSTR section, LPCSTR entry, DWORD type, const BYTE* data, DWORD size)
{
    RegistryKey key(SectionKey(app, section), true);
    if (!key)
        return FALSE;
    // Nulls mean deletion, as with WritePrivateProfileString: a null entry removes the section's
    // key, null data removes the one value.
    if (entry == nullptr)
        return RegDeleteKey(HKEY_CURRENT_USER, SectionKey(app, section).c_str()) == ERROR_SUCCESS;
    if (data == nullptr)
        return RegDeleteValue(key.get(), entry) == ERROR_SUCCESS;
    return RegSetValueEx(key.get(), entry, 0, type, data, size) == ERROR_SUCCESS;
}

} // namespace

CWinApp::CWinApp(LPCSTR appName)
{
    if (appName != nullptr) {
        // The public pointer refers to this string's buffer, so it has to be set again whenever
        // the string is assigned.
        m_appName = appName;
        m_pszAppName = m_appName.c_str();
    }
    CurrentApp() = this;
}

CWinApp::~CWinApp()
{
    // Emptied before the pointer is reset, so whatever goes with the templates can still find the
    // application through AfxGetApp.
    m_templates.clear();
    // Another application object may have registered itself since; its entry is left alone.
    if (CurrentApp() == this)
        CurrentApp() = nullptr;
}

BOOL CWinApp::InitInstance()
{
    if (m_pszAppName == nullptr) {
        QString name = QCoreApplication::applicationName();
        m_appName = name.isEmpty() ? "App" : name.toStdString();
        m_pszAppName = m_appName.c_str();
    }
    // Names set earlier, by the constructor or by SetRegistryKey, are kept. An application
    // "Editor" without a profile name gets "Editor.INI".
    if (m_pszProfileName == nullptr) {
        m_profileName = std::string(m_pszAppName) + ".INI";
        m_pszProfileName = m_profileName.c_str();
    }
    return TRUE;
}

int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run()
{
    AfxInstallMessagePump();
    int code = QCoreApplication::exec();
    // ExitInstance runs whatever the loop returned, but its result counts only when the loop gave
    // 0: loop 0 and exit 3 return 3, loop 2 and exit 3 return 2.
    int exitCode = ExitInstance();
    return code != 0 ? code : exitCode;
}

BOOL CWinApp::OnIdle(LONG count)
{
    // Idle work takes two kinds of pass. Pass 0 updates the user interface and returns TRUE to ask
    // for another; later passes drop the temporary maps and return FALSE to end the round.
    if (count == 0) {
        // Only frames, control bars and views update their user interface,
        // so the pass visits those, not every window.
        if (CWnd* main = m_pMainWnd; main && main->m_hWnd) {
            // The handle is copied because a handler run by these messages may destroy the window.
            // The loop skips it, since it gets its own message first, and skips targets outside
            // its tree.
            HWND top = main->m_hWnd;
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            for (HWND target : afx::IdleTargets())
                if (target != top && ::IsChild(top, target))
                    ::SendMessageA(target, WM_IDLEUPDATECMDUI, TRUE, 0);
        }
        return TRUE;
    }
    AfxDeleteTempMaps();
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd == nullptr) {
        // Thread messages go to the application's map.
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), msg->message, 0, 0);
        if (entry) {
            // The handler is called directly, as a thread message has no window whose procedure
            // could find it. TRUE keeps the message from being dispatched again.
            AFX_MSGCALL call{msg->message, msg->wParam, msg->lParam, 0, nullptr};
            entry->pfn(this, call);
            return TRUE;
        }
        return FALSE;
    }
    // Stays null while there is no main window, and then the accelerator step at the end is
    // skipped.
    HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(main, msg))
        return TRUE;
    // A message of a window outside the main frame (a modeless dialog, a
    // floating bar) still passes the frame's accelerators.
    if (main && msg->hwnd != main && !::IsChild(main, msg->hwnd) &&
        (AfxPreTranslateFilter(main, msg) || m_pMainWnd->PreTranslateMessage(msg)))
        return TRUE;
    return FALSE;
}

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

void CWinApp::SetRegistryKey(LPCSTR key)
{
    m_registryKey = key ? key : "";
    m_pszRegistryKey = m_registryKey.c_str();
    if (m_pszAppName == nullptr)
        InitInstance();
    // In the registry the profile is a key named after the application, so this replaces the
    // ".INI" name that InitInstance may just have made.
    m_profileName = m_pszAppName;
    m_pszProfileName = m_profileName.c_str();
}

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    if (m_pszRegistryKey == nullptr)
        return GetPrivateProfileIntA(section, entry, defaultValue, m_pszProfileName);
    DWORD type = 0;
    std::vector<BYTE> data;
    // A missing value, another type and a wrong size all lead to the default. A stored -1 comes
    // back as 4294967295, because the result is unsigned.
    if (!ReadValue(*this, section, entry, type, data) || type != REG_DWORD || data.size() != sizeof(DWORD))
        return static_cast<UINT>(defaultValue);
    DWORD value = 0;
    std::memcpy(&value, data.data(), sizeof value);
    return value;
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    if (m_pszRegistryKey == nullptr) {
        // The longest int, -2147483648, takes 11 characters and a terminator, so 16 bytes are
        // enough.
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        return WritePrivateProfileStringA(section, entry, text, m_pszProfileName);
    }
    DWORD raw = static_cast<DWORD>(value);
    return WriteValue(*this, section, entry, REG_DWORD, reinterpret_cast<const BYTE*>(&raw), sizeof raw);
}

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue)
{
    if (m_pszRegistryKey == nullptr) {
        // A value from the INI file is limited to 4095 characters and the terminator; n counts the
        // characters without it.
        std::vector<char> buffer(4096);
        DWORD n = GetPrivateProfileStringA(section, entry, defaultValue ? defaultValue : "", buffer.data(),
                                           static_cast<DWORD>(buffer.size()), m_pszProfileName);
        return CString(buffer.data(), static_cast<int>(n));
    }
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadValue(*this, section, entry, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return CString(defaultValue);
    std::string text(data.begin(), data.end());
    // Registry strings usually include their terminator, as WriteProfileString stores it, so the
    // text ends at the first zero byte. Data without one is taken whole.
    if (size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return CString(text);
}

BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    if (m_pszRegistryKey == nullptr)
        return WritePrivateProfileStringA(section, entry, value, m_pszProfileName);
    // The length includes the terminator. A null value passes through as null data, which makes
    // WriteValue delete the entry.
    return WriteValue(*this, section, entry, REG_SZ, reinterpret_cast<const BYTE*>(value),
                      value ? static_cast<DWORD>(std::strlen(value) + 1) : 0);
}

// On success the caller owns the buffer and must free it with delete[]; on failure the outputs are
// null and 0. An empty registry value still gets a one-byte buffer, so its pointer is not null.
BOOL CWinApp::GetProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE* data, UINT* bytes)
{
    *data = nullptr;
    *bytes = 0;
    std::vector<BYTE> raw;
    if (m_pszRegistryKey == nullptr) {
        // INI files keep binary values as hex pairs of 'A'-based digits, as
        // MFC writes them.
        CString text = GetProfileString(section, entry, nullptr);
        if (text.IsEmpty() || text.GetLength() % 2 != 0)
            return FALSE;
        for (int i = 0; i < text.GetLength(); i += 2) {
            // "PB" gives 15 and 1, which join to 0xF1. A character outside 'A' to 'P' rejects the
            // whole value.
            int high = text[i] - 'A', low = text[i + 1] - 'A';
            if (high < 0 || high > 15 || low < 0 || low > 15)
                return FALSE;
            raw.push_back(static_cast<BYTE>(high << 4 | low));
        }
    } else {
        DWORD type = 0;
        if (!ReadValue(*this, section, entry, type, raw) || type != REG_BINARY)
            return FALSE;
    }
    *bytes = static_cast<UINT>(raw.size());
    *data = new BYTE[raw.size() ? raw.size() : 1];
    std::copy(raw.begin(), raw.end(), *data);
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes)
{
    if (m_pszRegistryKey == nullptr) {
        std::string text;
        for (UINT i = 0; i < bytes; ++i) {
            // The high half goes first, the order GetProfileBinary expects: 0x3F becomes "DP".
            text += static_cast<char>('A' + (data[i] >> 4));
            text += static_cast<char>('A' + (data[i] & 15));
        }
        return WriteProfileString(section, entry, text.c_str());
    }
    // WriteValue takes null data as a request to delete, so null with 0 bytes is replaced by a
    // real pointer and stores an empty value.
    return WriteValue(*this, section, entry, REG_BINARY, data ? data : reinterpret_cast<const BYTE*>(""), bytes);
}

void CWinApp::LoadStdProfileSettings(UINT maxMru)
{
    m_maxRecent = maxMru;
    m_recent.clear();
    // Entries count from File1. Empty ones are skipped, so a path's place in the list can be lower
    // than its number.
    for (UINT i = 1; i <= maxMru; ++i) {
        CString entry;
        entry.Format("File%u", i);
        CString path = GetProfileString("Recent File List", entry);
        if (!path.IsEmpty())
            m_recent.push_back(path);
    }
}

void CWinApp::AddToRecentFileList(LPCSTR path)
{
    if (m_maxRecent == 0 || path == nullptr || *path == '\0')
        return;
    // Removing the known path first moves a reopened file to the front instead of listing it
    // twice: A, B, C with "b" added becomes b, A, C.
    std::erase_if(m_recent, [path](const CString& known) { return known.CompareNoCase(path) == 0; });
    m_recent.insert(m_recent.begin(), CString(path));
    if (m_recent.size() > m_maxRecent)
        m_recent.resize(m_maxRecent);
    // Slots beyond the list's end are written as null, which deletes entries left from a longer
    // list.
    for (UINT i = 0; i < m_maxRecent; ++i) {
        CString entry;
        entry.Format("File%u", i + 1);
        WriteProfileString("Recent File List", entry, i < m_recent.size() ? m_recent[i].GetString() : nullptr);
    }
}

void CWinApp::OnAppExit()
{
    // Exit asks the main window to close instead of ending the loop, so the window's own WM_CLOSE
    // handling decides.
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

CWinApp* AfxGetApp() { return CurrentApp(); }

CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_hInstance : nullptr;
}
