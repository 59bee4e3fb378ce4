/*
 * Exposes the Windows shell, sound and help calls as thin wrappers that turn handles into CWnd
 * objects and forward to AfxServices(), so an installed substitute receives them too. The wrappers
 * also translate its plain success flags into the odd return codes those calls use. CFileDialog
 * collects a request, passes it to the same services and derives name parts from the returned
 * path, while CWaitCursor works directly on Qt's cursor stack.
 */
#include <QApplication>
#include <QCursor>
#include <mfc/app.h>
#include <mfc/shell.h>
#include <win32/error.h>

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return AfxServices().MessageBox(CWnd::FromHandle(owner), text, caption ? caption : "Error", type);
}

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) { return AfxServices().PlaySound(sound, flags); }

BOOL MessageBeep(UINT type) { return AfxServices().MessageBeep(type); }

BOOL Beep(DWORD frequency, DWORD duration) { return AfxServices().Beep(frequency, duration); }

BOOL sndPlaySoundA(LPCSTR sound, UINT flags) { return AfxServices().PlaySound(sound, flags); }

UINT waveOutGetNumDevs() { return AfxServices().SoundDevices(); }

// Opens a help file as an HTML page. Context 12 in "guide.hlp>main" opens "guide.html#12".
// HELP_QUIT succeeds at once, since no help window is tracked here.
BOOL WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data)
{
    if (command == HELP_QUIT)
        return TRUE;
    if (helpFile == nullptr || *helpFile == '\0' ||
        (command != HELP_CONTEXT && command != HELP_CONTEXTPOPUP && command != HELP_INDEX && command != HELP_FINDER &&
         command != HELP_HELPONHELP)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CString file(helpFile);
    // A window's name after ">" in the file name picks no window here.
    if (int window = file.Find('>'); window >= 0)
        file = file.Left(window);
    int dot = file.ReverseFind('.');
    int slash = std::max(file.ReverseFind('/'), file.ReverseFind('\\'));
    // A dot before the last slash belongs to a directory, so "docs.v1/guide" has no extension. The
    // window name must be gone by now, or ".hlp>main" would not match.
    CString extension = dot > slash ? file.Mid(dot) : CString();
    if (extension.CompareNoCase(".hlp") == 0 || extension.CompareNoCase(".chm") == 0)
        file = file.Left(dot) + ".html";
    if (command == HELP_CONTEXT || command == HELP_CONTEXTPOPUP) {
        CString anchor;
        anchor.Format("#%lu", static_cast<unsigned long>(data));
        file += anchor;
    }
    return AfxServices().ShellExecute(CWnd::FromHandle(owner), "open", file, nullptr, nullptr, SW_SHOWNORMAL);
}

HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show)
{
    BOOL ok = AfxServices().ShellExecute(CWnd::FromHandle(owner), operation, file, parameters, directory, show);
    // Callers of the Windows function test for a value above 32, so 42 means success and the error
    // code, 2, failure.
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(ok ? 42 : ERROR_FILE_NOT_FOUND));
}

UINT WinExec(LPCSTR commandLine, UINT show)
{
    // WinExec reports success with a value above 31.
    return AfxServices().StartProcess(commandLine, static_cast<int>(show)) ? 33u
                                                                           : static_cast<UINT>(ERROR_FILE_NOT_FOUND);
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExt, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : m_pParentWnd(parent)
{
    m_request.bOpen = openFileDialog;
    m_request.defaultExt = defaultExt;
    m_request.fileName = fileName;
    m_request.flags = flags;
    m_request.filter = filter;
}

INT_PTR CFileDialog::DoModal()
{
    std::optional<CString> chosen = AfxServices().FileDialog(m_pParentWnd, m_request);
    if (!chosen)
        return IDCANCEL;
    // Stored before the extension check because GetFileExt reads m_path. On cancel the earlier
    // path stays.
    m_path = *chosen;
    // A save without an extension gets the default one.
    if (!m_request.bOpen && !m_request.defaultExt.IsEmpty() && GetFileExt().IsEmpty())
        m_path += "." + m_request.defaultExt;
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    // Without a separator ReverseFind gives -1, so Mid(0) returns the whole path.
    int cut = std::max(m_path.ReverseFind('/'), m_path.ReverseFind('\\'));
    return m_path.Mid(cut + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    // Searching the bare name keeps dots in directories out. "archive.tar.gz" gives "gz", and
    // GetFileTitle gives "archive.tar".
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

// Pushes onto Qt's override stack and the destructor pops, so nested wait cursors need balanced
// lifetimes.
CWaitCursor::CWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

CWaitCursor::~CWaitCursor() { QApplication::restoreOverrideCursor(); }

// Replaces the top of the stack without pushing, so the destructor's single pop still balances.
void CWaitCursor::Restore() { QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor)); }
