// The grid's display-properties dialog and its title dialog. The first is
// the kit's display-properties dialog with the library's colour list in
// place of the kit's list and sample, and a preview grid that shows the
// colours as the grids will; a caller that may cancel passes copies of the
// properties and styles. The second asks for a window title and whether the
// title shows the number of rows.
#pragma once

#include <Matrel/Matrel_export.h>
#include <gridkit/view/propdlg.h>
#include <mfc/dialog.h>
#include <toolkit/color_listbox.h>

inline constexpr UINT IDD_SET_TITLE = 1064;
inline constexpr int IDC_SETTITLE_TITLE = 1059;
inline constexpr int IDC_SETTITLE_DISPLAYROWS = 1060;
inline constexpr int kSetTitleMaxChars = 200;
// "Color changes require reopening of existing windows"
inline constexpr UINT IDS_COLORS_REOPEN = 5970;
// The preview follows the colour list at this pace.
inline constexpr UINT_PTR kPropDialogTimer = 101;
inline constexpr UINT kPropDialogTimerMs = 1000;

class MATREL_API CSetTitleDlg : public CDialog {
public:
    CSetTitleDlg(CWnd* parent, CString title, BOOL displayRows);
    ~CSetTitleDlg() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    BOOL m_bDisplayRows;
    CString m_strTitle;

protected:
    DECLARE_MESSAGE_MAP()
};

class MATREL_API CPropDialog : public CGXDisplayPropertiesDialog {
public:
    CPropDialog(CGXProperties* properties, CGXStylesMap* styles, int* saveDefault, int flags, UINT templateId,
                CWnd* parent);
    ~CPropDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The shared colours the preview shows as the grids will: negative
    // numbers in "Negative", row 3 as a changed row flashes.
    virtual void ApplyColors();

    void OnTimer(UINT_PTR id);
    void OnSelchangeIdcListcolors();
    void OnDblclkIdcListcolors();

protected:
    DECLARE_MESSAGE_MAP()

    SECColorListBox m_colorList;
    BOOL m_bColorsChanged = FALSE;

private:
    // The list's colours, by position, into the properties' colour table.
    void TakeListColors();
};
