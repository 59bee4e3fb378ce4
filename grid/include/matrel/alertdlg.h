// The alert dialog: the user creates, changes or clears a grid's alert rule
// (alert.h): the watched columns on the right in placeholder order, the
// alert text with a "%%" per watched column and its preview, the display
// type, whether the grid's window is hidden, and a wave sound with its own
// preview. It works on its own copy of the rule; the grid's alert command
// applies the result.
#pragma once

#include <Matrel/Matrel_export.h>
#include <matrel/alert.h>
#include <matrel/choosers.h>

inline constexpr UINT IDD_ALERT = 1019;
inline constexpr int IDC_ALERT_TEXT = 1050;
inline constexpr int IDC_ALERT_INSERTCOLUMN = 1051;
inline constexpr int IDC_ALERT_PREVIEW = 1052;
inline constexpr int IDC_ALERT_HIDEVIEW = 1053;
inline constexpr int IDC_ALERT_NONDISPLAY = 1054;
inline constexpr int IDC_ALERT_REGULAR = 1055;
inline constexpr int IDC_ALERT_URGENT = 1056;
inline constexpr int IDC_ALERT_CLEAR = 1057;
inline constexpr int IDC_ALERT_PREVIEWLINE = 1058;
inline constexpr int IDC_ALERT_PLAYSOUND = 1059;
inline constexpr int IDC_ALERT_SOUNDFILE = 1069;
inline constexpr int IDC_ALERT_SELECTSOUND = 1070;
inline constexpr int IDC_ALERT_CLEARSOUND = 1071;
inline constexpr int IDC_ALERT_WAVEDEVICE = 1072;
// DoModal's answer when the user cleared the alert.
inline constexpr INT_PTR IDALERTCLEAR = 6008;
inline constexpr UINT IDS_ALERT_TITLE = 6007; // "(Alert)"
inline constexpr UINT IDS_ALERT_DELETE = 6009;
inline constexpr UINT IDS_ALERT_CREATE = 6010;
inline constexpr UINT IDS_ALERT_MODIFY = 6011;
inline constexpr UINT IDS_ALERT_EMPTY = 6012;

class MATREL_API CAlertDlg : public CBaseChooserDlg {
public:
    // Without a rule the dialog starts from a new rule's defaults.
    CAlertDlg(COLEMatrel* grid, CWnd* parent, CAlert* rule);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The rule as the user confirmed it.
    CAlert m_alert;
    BOOL m_bNewAlert;
    CString m_strSound;
    COLEMatrel* m_pGrid;

protected:
    void OnInsertColumn();
    void OnPreview();
    void OnClear();
    void OnPlaySound();
    void OnSelectSound();
    void OnClearSound();
    DECLARE_MESSAGE_MAP()

private:
    void BuildPreview();
    // Where the sound dialog opens: the current directory, else the
    // user's home.
    static CString InitialDirectory();
};
