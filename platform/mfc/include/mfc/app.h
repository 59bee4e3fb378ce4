// The application: start-up and shutdown, the message pump over Qt's event
// loop, idle processing, profile settings in the registry (or an INI file
// before SetRegistryKey), and the document templates.
#pragma once

#include <memory>
#include <mfc/resource.h>
#include <mfc/wnd.h>
#include <string>
#include <vector>

class CDocTemplate;
class CDocument;
class CDC;
class CPrintDialog;

// What the program was started for, from its command line.
class MFC_API CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
    int m_nShellCommand = FileNew;
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
    CString m_strPrinterName;
    // One argument: flag says it began with '-' or '/' (taken off), last
    // that it is the final one.
    virtual void ParseParam(LPCSTR param, BOOL flag, BOOL last);
};

class MFC_API CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    LPCSTR m_pszAppName = nullptr;
    // Settings go to HKCU\Software\<m_pszRegistryKey>\<m_pszProfileName>\<section>
    // once a registry key is set, else to the INI file m_pszProfileName.
    // Both may be pointed elsewhere by the program, as MFC allows.
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;
    LPCSTR m_pszExeName = nullptr;
    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    HINSTANCE m_hInstance = nullptr;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs Qt's event loop, which drives the message queue, until WM_QUIT.
    virtual int Run();
    // Called while the queue is empty; answers whether more idle work waits.
    virtual BOOL OnIdle(LONG count);
    virtual BOOL PreTranslateMessage(MSG* msg);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    // Opens the help file (m_pszHelpFilePath) as WinHelp does, owned by the
    // main window.
    virtual void WinHelp(DWORD_PTR data, UINT command = 0x0001);

    // The arguments after the program's name (Qt's, in the active code page).
    void ParseCommandLine(CCommandLineInfo& info);
    void ParseCommandLine(CCommandLineInfo& info, const std::vector<CString>& arguments);
    // FALSE when the document asked for does not open.
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    void SetRegistryKey(LPCSTR key);
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
    // *data is allocated with new[] and the caller delete[]s it.
    BOOL GetProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE* data, UINT* bytes);
    BOOL WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes);
    virtual void LoadStdProfileSettings(UINT maxMru = 4);

    void AddDocTemplate(CDocTemplate* tmpl);
    size_t GetDocTemplateCount() const { return m_templates.size(); }
    CDocTemplate* GetDocTemplate(size_t index) const { return m_templates.at(index).get(); }
    // The document of the file, opened by the template that matches it best.
    virtual CDocument* OpenDocumentFile(LPCSTR fileName);
    virtual void OnFileNew();
    // Asks for a file with the templates' filters, then opens it.
    virtual void OnFileOpen();
    // Closes the main window, which ends the program.
    void OnAppExit();
    // The file dialog of the document templates; FALSE when cancelled.
    BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFileDialog, CDocTemplate* tmpl);
    // The most recent first, at most the count LoadStdProfileSettings set,
    // kept in the profile's "Recent File List".
    virtual void AddToRecentFileList(LPCSTR path);
    const std::vector<CString>& GetRecentFiles() const { return m_recent; }
    void CloseAllDocuments(BOOL endSession);
    virtual BOOL SaveAllModified();

    // The printer jobs go to (app_print.cpp): the one chosen in a print or
    // print set-up dialog, else the printer service's default.
    void OnFilePrintSetup();
    // Takes the service's default when forced, when nothing was chosen or
    // when the chosen printer has gone.
    void UpdatePrinterSelection(BOOL forceDefaults);
    // The selection into the dialog; FALSE when there is no printer.
    BOOL GetPrinterDeviceDefaults(CPrintDialog* dialog);
    BOOL CreatePrinterDC(CDC& dc);
    virtual INT_PTR DoPrintDialog(CPrintDialog* dialog);
    CString m_strPrinterName;
    short m_nPrinterOrientation = 1;

    DECLARE_MESSAGE_MAP()

private:
    std::string m_appName;
    std::string m_registryKey;
    std::string m_profileName;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<CString> m_recent;
    UINT m_maxRecent = 0;
};

MFC_API CWinApp* AfxGetApp();
MFC_API CWnd* AfxGetMainWnd();
MFC_API HINSTANCE AfxGetInstanceHandle();

// Puts the calling thread's message queue under Qt's event loop: posted
// messages and timers are dispatched from every loop, modal ones included.
MFC_API void AfxInstallMessagePump();
// Dispatches what the queue holds now; answers FALSE once WM_QUIT came.
MFC_API BOOL AfxPumpMessages();
// Runs PreTranslateMessage for a message as the pump does.
MFC_API BOOL AfxPreTranslateMessage(MSG* msg);
// Drops the temporary CWnds of foreign windows.
MFC_API void AfxDeleteTempMaps();
// The modal windows running, innermost last; idle time goes to the
// innermost as WM_KICKIDLE.
MFC_API void AfxPushModal(HWND hwnd);
MFC_API void AfxPopModal(HWND hwnd);
