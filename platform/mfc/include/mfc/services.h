// Everything that would wait for a person or reach outside the program goes
// through one service object: message boxes, file dialogs, modal dialogs,
// sound, the shell and processes. The program uses the real one; a test
// installs a scripted one, so no test waits for anybody.
#pragma once

#include <deque>
#include <functional>
#include <mfc/cstring.h>
#include <mfc/geometry.h>
#include <optional>
#include <string>
#include <vector>

class CWnd;
class CDialog;
class CMenu;
struct LOGFONTA;

struct AFX_FILEDIALOG {
    BOOL bOpen = TRUE;
    CString defaultExt;
    CString fileName;
    DWORD flags = 0;
    CString filter; // "Text (*.txt)|*.txt||" as MFC writes it
    CString title;
    // Where the dialog opens; empty: where the platform chooses.
    CString initialDir;
};

// One screen of the desktop: its whole rectangle and the part windows may
// use (without task bars and docks), in desktop coordinates.
struct AFX_SCREEN {
    RECT rect;
    RECT workArea;
};

class MFC_API CAfxServices {
public:
    virtual ~CAfxServices() = default;
    // Answers IDOK, IDYES, IDNO, IDCANCEL ... as the type offers them.
    virtual int MessageBox(CWnd* owner, LPCSTR text, LPCSTR caption, UINT type) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<CString> FileDialog(CWnd* owner, const AFX_FILEDIALOG& request) = 0;
    // A test may answer a modal dialog or property sheet itself once it is
    // initialised (controls made, OnInitDialog run): the answer presses
    // that button. No answer runs the dialog's own loop.
    virtual std::optional<int> ModalAnswer(CWnd& dialog) = 0;
    // The command chosen from a pop-up menu, 0 when none was.
    virtual UINT TrackPopupMenu(CMenu& menu, UINT flags, int x, int y, CWnd* owner) = 0;
    virtual BOOL PlaySound(LPCSTR sound, DWORD flags) = 0;
    virtual BOOL Beep(DWORD frequency, DWORD duration) = 0;
    virtual BOOL MessageBeep(UINT type) = 0;
    // How many devices can play sound (waveOutGetNumDevs).
    virtual UINT SoundDevices() = 0;
    // The colour chosen (0x00bbggrr), offered color first; FALSE when the
    // user cancelled.
    virtual BOOL ChooseColor(CWnd* owner, DWORD& color) = 0;
    // The font and its colour chosen, offered font first; FALSE when the
    // user cancelled.
    virtual BOOL ChooseFont(CWnd* owner, LOGFONTA& font, DWORD& color) = 0;
    // Opens a document or address with the desktop's handler.
    virtual BOOL ShellExecute(CWnd* owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                              int show) = 0;
    // Starts a program from a command line; FALSE when it could not start.
    virtual BOOL StartProcess(LPCSTR commandLine, int show) = 0;
    // The desktop's screens, the primary one first.
    virtual std::vector<AFX_SCREEN> Screens() = 0;
};

// The screens the platform reports, the primary one first.
MFC_API std::vector<AFX_SCREEN> AfxPlatformScreens();

constexpr UINT SPI_GETWORKAREA = 0x0030;
// SPI_GETWORKAREA only: the work area of the primary screen of the screens
// service into parameter (a RECT).
MFC_API BOOL SystemParametersInfoA(UINT action, UINT uiParam, LPVOID parameter, UINT winIni);
inline BOOL SystemParametersInfo(UINT action, UINT uiParam, LPVOID parameter, UINT winIni)
{
    return SystemParametersInfoA(action, uiParam, parameter, winIni);
}

// The services in force (the real ones unless a test installed others).
MFC_API CAfxServices& AfxServices();
// Installs services for the calling program; null restores the real ones.
// The caller keeps ownership.
MFC_API void AfxSetServices(CAfxServices* services);

// What a test scripts: queued answers, taken in order, and a log of what
// was asked. An unscripted message box answers its default button; an
// unscripted modal dialog runs.
class MFC_API CScriptedServices : public CAfxServices {
public:
    struct Call {
        std::string kind;
        CString text;
        CString caption;
        UINT type = 0;
    };
    std::deque<int> messageBoxAnswers;
    std::deque<std::optional<CString>> fileAnswers;
    std::deque<UINT> menuAnswers;
    // Called with a pop-up menu as it would show; its answer is the command
    // chosen (0 for none), before any menuAnswers.
    std::function<UINT(CMenu&)> onMenu;
    // Called when a dialog is initialised; its answer, if any, ends it.
    std::function<std::optional<int>(CWnd&)> onModal;
    BOOL processesStart = TRUE;
    // The desktop a test sets up; none: the platform's screens.
    std::vector<AFX_SCREEN> screens;
    UINT soundDevices = 1;
    // A colour, or nothing for a cancel, per colour dialog.
    std::deque<std::optional<DWORD>> colorAnswers;
    // Per font dialog: changes the offered font and colour, or answers FALSE
    // for a cancel.
    std::deque<std::function<BOOL(LOGFONTA&, DWORD&)>> fontAnswers;
    std::vector<Call> calls;
    // Every file dialog asked for, whole.
    std::vector<AFX_FILEDIALOG> fileRequests;

    int MessageBox(CWnd* owner, LPCSTR text, LPCSTR caption, UINT type) override;
    std::optional<CString> FileDialog(CWnd* owner, const AFX_FILEDIALOG& request) override;
    std::optional<int> ModalAnswer(CWnd& dialog) override;
    UINT TrackPopupMenu(CMenu& menu, UINT flags, int x, int y, CWnd* owner) override;
    BOOL PlaySound(LPCSTR sound, DWORD flags) override;
    BOOL Beep(DWORD frequency, DWORD duration) override;
    BOOL MessageBeep(UINT type) override;
    UINT SoundDevices() override { return soundDevices; }
    BOOL ChooseColor(CWnd* owner, DWORD& color) override;
    BOOL ChooseFont(CWnd* owner, LOGFONTA& font, DWORD& color) override;
    BOOL ShellExecute(CWnd* owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                      int show) override;
    BOOL StartProcess(LPCSTR commandLine, int show) override;
    std::vector<AFX_SCREEN> Screens() override;
};

// Installs scripted services for a scope.
class MFC_API CScopedServices {
public:
    explicit CScopedServices(CAfxServices& services);
    ~CScopedServices();
    CScopedServices(const CScopedServices&) = delete;
    CScopedServices& operator=(const CScopedServices&) = delete;

private:
    CAfxServices* m_previous;
};

MFC_API int AfxMessageBox(LPCSTR text, UINT type = 0, UINT helpId = 0);
MFC_API int AfxMessageBox(UINT stringId, UINT type = 0, UINT helpId = 0);
