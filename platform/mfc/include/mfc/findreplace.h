// The find and replace dialog: a modeless dialog that tells its owner each
// request by the registered message "commdlg_FindReplace" (FINDMSGSTRING)
// with its FINDREPLACE record; GetNotifier finds the dialog from it. Made
// with new, it deletes itself once its window is gone, as MFC's does.
#pragma once

#include <mfc/dialog.h>

#define FINDMSGSTRING "commdlg_FindReplace"

constexpr DWORD FR_DOWN = 0x00000001;
constexpr DWORD FR_WHOLEWORD = 0x00000002;
constexpr DWORD FR_MATCHCASE = 0x00000004;
constexpr DWORD FR_FINDNEXT = 0x00000008;
constexpr DWORD FR_REPLACE = 0x00000010;
constexpr DWORD FR_REPLACEALL = 0x00000020;
constexpr DWORD FR_DIALOGTERM = 0x00000040;

// The dialog's templates and controls, as the system numbers them.
constexpr UINT IDD_FINDDLGORD = 1540;
constexpr UINT IDD_REPLACEDLGORD = 1541;
constexpr int IDC_FR_FINDWHAT = 0x0480;
constexpr int IDC_FR_REPLACEWITH = 0x0481;
constexpr int IDC_FR_WHOLEWORD = 0x0410;
constexpr int IDC_FR_MATCHCASE = 0x0411;
constexpr int IDC_FR_UP = 0x0420;
constexpr int IDC_FR_DOWN = 0x0421;
constexpr int IDC_FR_REPLACE = 0x0400;
constexpr int IDC_FR_REPLACEALL = 0x0401;

struct FINDREPLACEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    DWORD Flags;
    LPSTR lpstrFindWhat;
    LPSTR lpstrReplaceWith;
    WORD wFindWhatLen;
    WORD wReplaceWithLen;
    LPARAM lCustData;
};
using FINDREPLACE = FINDREPLACEA;

class MFC_API CFindReplaceDialog : public CDialog {
    DECLARE_DYNAMIC(CFindReplaceDialog)
public:
    CFindReplaceDialog();
    BOOL Create(BOOL findDialogOnly, LPCSTR findWhat, LPCSTR replaceWith = nullptr, DWORD flags = FR_DOWN,
                CWnd* parent = nullptr);
    static CFindReplaceDialog* GetNotifier(LPARAM lParam);

    CString GetFindString() const { return m_findWhat; }
    CString GetReplaceString() const { return m_replaceWith; }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

    FINDREPLACEA m_fr{};

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void OnReplace();
    void OnReplaceAll();
    DECLARE_MESSAGE_MAP()

private:
    // Reads the controls into the record and tells the owner of the request.
    void Tell(DWORD request);
    CString m_findWhat;
    CString m_replaceWith;
    BOOL m_findOnly = TRUE;
    CWnd* m_owner = nullptr;
};
