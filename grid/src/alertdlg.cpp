// The alert dialog: the base chooser's lists for the watched columns, the
// text with its placeholders, the sound through the file dialog and the
// sound service.
#include <matrel/alertdlg.h>

#include <algorithm>
#include <iterator>
#include <matrel/matrel.h>
#include <mfc/shell.h>
#include <mfc/winconst.h>
#include <win32/directory.h>
#include <win32/environment.h>

namespace {

// Two literal percent signs. CAlert::GetAlertText searches for the same text, so the two must
// change together.
constexpr const char* kPlaceholder = "%%";
constexpr const char* kNoWaveDevice = "No wave device found";
constexpr const char* kNoSound = "No sound selected";
constexpr const char* kCannotPlay = "Could not play sound, device may be busy or file not found";
constexpr const char* kSoundTitle = "Select a Sound File";
constexpr const char* kSoundFilter = "Sound Files (*.wav)|*.wav||";
constexpr DWORD kSoundFlags =
    OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_NONETWORKBUTTON;
// The beep that stands in for a sound where nothing can play one.
constexpr DWORD kBeepHz = 256;
constexpr DWORD kBeepMs = 500;

// The position in this table is the value kept in m_nDisplayType, so reordering it would change
// the meaning of stored rules.
constexpr int kDisplayTypes[] = {IDC_ALERT_NONDISPLAY, IDC_ALERT_REGULAR, IDC_ALERT_URGENT};

// The file's name and extension, without drive or folder.
CString FileTitle(const CString& path)
{
    // Without a separator both searches give -1, and the whole path is returned from position 0.
    int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(cut + 1);
}

void PlayWave(const CString& path)
{
    if (path.IsEmpty()) {
        AfxMessageBox(kNoSound, MB_ICONEXCLAMATION);
        return;
    }
    if (waveOutGetNumDevs() == 0) {
        Beep(kBeepHz, kBeepMs);
        return;
    }
    // SND_ASYNC returns while the sound plays. With SND_NOSTOP a sound still playing is not cut
    // off: the call fails and the message appears, hence its "device may be busy".
    if (!PlaySound(path, nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP))
        AfxMessageBox(kCannotPlay, MB_ICONEXCLAMATION);
}

} // namespace

BEGIN_MESSAGE_MAP(CAlertDlg, CBaseChooserDlg)
ON_BN_CLICKED(IDC_ALERT_INSERTCOLUMN, OnInsertColumn)
ON_BN_CLICKED(IDC_ALERT_PREVIEW, OnPreview)
ON_BN_CLICKED(IDC_ALERT_CLEAR, OnClear)
ON_BN_CLICKED(IDC_ALERT_PLAYSOUND, OnPlaySound)
ON_BN_CLICKED(IDC_ALERT_SELECTSOUND, OnSelectSound)
ON_BN_CLICKED(IDC_ALERT_CLEARSOUND, OnClearSound)
END_MESSAGE_MAP()

CAlertDlg::CAlertDlg(COLEMatrel* grid, CWnd* parent, CAlert* rule)
    : CBaseChooserDlg(IDD_ALERT, parent), m_bNewAlert(rule == nullptr), m_pGrid(grid)
{
    // The dialog edits its own copy; the caller's rule stays as it was, whatever the user does.
    if (rule)
        m_alert = *rule;
}

BOOL CAlertDlg::OnInitDialog()
{
    if (!InitChooser(kChooserEditorStyle))
        return FALSE;
    // The columns are added one by one, in placeholder order.
    for (int id : {IDC_CHOOSER_ADDALL, IDC_CHOOSER_REMOVEALL})
        if (CWnd* button = GetDlgItem(id))
            button->ShowWindow(SW_HIDE);
    CString caption;
    caption.LoadString(m_bNewAlert ? IDS_ALERT_CREATE : IDS_ALERT_MODIFY);
    SetWindowText(caption);

    m_pLeft->ResetContent();
    m_pRight->ResetContent();
    const CStringArray& watched = m_alert.m_arrColumns;
    // The left list offers the columns not yet watched, matched by exact description. Without a
    // grid it stays empty.
    if (m_pGrid)
        for (ROWCOL c = 1, count = m_pGrid->GetColCount(); c <= count; ++c) {
            if (m_pGrid->IsSystemCol(c))
                continue;
            CString description = m_pGrid->GetColumnDescription(c);
            bool isWatched = false;
            for (INT_PTR i = 0; i < watched.GetSize() && !isWatched; ++i)
                isWatched = watched.GetAt(i) == description;
            if (!isWatched)
                m_pLeft->AddString(description);
        }
    // Filled from the rule and not from the grid, so a watched column the grid no longer has is
    // kept, and the order still matches the placeholders.
    for (INT_PTR i = 0; i < watched.GetSize(); ++i)
        m_pRight->AddString(watched.GetAt(i));
    UpdateButtons();

    CheckDlgButton(IDC_ALERT_HIDEVIEW, m_alert.m_bHidden ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_ALERT_TEXT, m_alert.m_strText);
    for (int type = 0; type < static_cast<int>(std::size(kDisplayTypes)); ++type)
        CheckDlgButton(kDisplayTypes[type], m_alert.m_nDisplayType == type ? BST_CHECKED : BST_UNCHECKED);

    // A working copy for the sound buttons; it enters m_alert only in OnOK.
    m_strSound = m_alert.m_strSound;
    SetDlgItemText(IDC_ALERT_SOUNDFILE, FileTitle(m_strSound));
    GetDlgItem(IDC_ALERT_CLEARSOUND)->EnableWindow(!m_strSound.IsEmpty());
    if (waveOutGetNumDevs() == 0)
        SetDlgItemText(IDC_ALERT_WAVEDEVICE, kNoWaveDevice);
    BuildPreview();
    return TRUE;
}

// Pairs the n-th placeholder with the n-th entry of the right list, as the alert text does with
// the rule's columns. "%% fell below %%" with Price and Limit listed shows "<Price> fell below
// <Limit>"; a placeholder beyond the list shows nothing.
void CAlertDlg::BuildPreview()
{
    CString text;
    GetDlgItemText(IDC_ALERT_TEXT, text);
    CString preview;
    int from = 0;
    int column = 0;
    for (int at = text.Find(kPlaceholder, from); at >= 0; at = text.Find(kPlaceholder, from)) {
        preview += text.Mid(from, at - from);
        if (column < m_pRight->GetCount()) {
            CString name;
            m_pRight->GetText(column, name);
            preview += "<" + name + ">";
        }
        ++column;
        from = at + 2;
    }
    preview += text.Mid(from);
    SetDlgItemText(IDC_ALERT_PREVIEWLINE, preview);
}

void CAlertDlg::OnInsertColumn()
{
    // Inserts the bare placeholder at the cursor or over the selection. Which column it stands for
    // follows from its position among the placeholders, not from anything inserted here.
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_ALERT_TEXT)))
        edit->ReplaceSel(kPlaceholder, FALSE);
}

void CAlertDlg::OnPreview() { BuildPreview(); }

void CAlertDlg::OnClear()
{
    // Nothing is deleted here: the result IDALERTCLEAR tells the caller that the user confirmed
    // removing the rule.
    if (AfxMessageBox(IDS_ALERT_DELETE, MB_YESNO | MB_ICONQUESTION) == IDYES)
        EndDialog(static_cast<int>(IDALERTCLEAR));
}

void CAlertDlg::OnPlaySound() { PlayWave(m_strSound); }

CString CAlertDlg::InitialDirectory()
{
    char directory[MAX_PATH] = {};
    DWORD length = GetCurrentDirectoryA(MAX_PATH, directory);
    // The call gives 0 on failure and the size it needs when the buffer is too short; in both
    // cases HOME is used, or "/" without it.
    if (length > 0 && length < MAX_PATH)
        return directory;
    return win32::GetEnv("HOME").value_or("/").c_str();
}

void CAlertDlg::OnSelectSound()
{
    CFileDialog dialog(TRUE, nullptr, m_strSound, kSoundFlags, kSoundFilter, this);
    dialog.m_request.title = kSoundTitle;
    dialog.m_request.initialDir = InitialDirectory();
    // Cancelling leaves the previous sound and its controls untouched.
    if (dialog.DoModal() != IDOK)
        return;
    m_strSound = dialog.GetPathName();
    GetDlgItem(IDC_ALERT_CLEARSOUND)->EnableWindow(TRUE);
    SetDlgItemText(IDC_ALERT_SOUNDFILE, dialog.GetFileName());
    PlayWave(m_strSound);
}

// Clears the working copy only, so the rule keeps its sound until the dialog is confirmed.
void CAlertDlg::OnClearSound()
{
    GetDlgItem(IDC_ALERT_CLEARSOUND)->EnableWindow(FALSE);
    SetDlgItemText(IDC_ALERT_SOUNDFILE, "");
    m_strSound.Empty();
}

void CAlertDlg::OnOK()
{
    CString text;
    GetDlgItemText(IDC_ALERT_TEXT, text);
    m_alert.m_strText = text;
    // An empty text keeps the dialog open, because the return comes before the base class's OnOK.
    if (text.IsEmpty()) {
        AfxMessageBox(IDS_ALERT_EMPTY, MB_OK);
        return;
    }
    // If no button is checked, the type the rule had before remains.
    for (int type = 0; type < static_cast<int>(std::size(kDisplayTypes)); ++type)
        if (IsDlgButtonChecked(kDisplayTypes[type]) == BST_CHECKED) {
            m_alert.m_nDisplayType = type;
            break;
        }
    m_alert.m_bHidden = IsDlgButtonChecked(IDC_ALERT_HIDEVIEW) == BST_CHECKED;
    // Rebuilt from the right list from top to bottom, which fixes the column each placeholder
    // takes.
    m_alert.m_arrColumns.RemoveAll();
    for (int i = 0, n = m_pRight->GetCount(); i < n; ++i) {
        CString column;
        m_pRight->GetText(i, column);
        m_alert.m_arrColumns.Add(column);
    }
    m_alert.m_strSound = m_strSound;
    // Comes last, once m_alert holds everything the dialog shows.
    CBaseChooserDlg::OnOK();
}
