// The colour dialogs of a grid. The value-colour dialog edits the list of a
// field's values that the grid's colour command fills (their colours,
// compare operators and row flags), or, in whole-column mode, one colour for
// whole columns; the grid turns the changed values into rules after it. The
// colours dialog edits the named shared colours the grid registered and
// changes them at once on OK.
#pragma once

#include <Matrel/Matrel_export.h>
#include <matrel/valuecolor.h>
#include <mfc/dialog.h>
#include <toolkit/color_listbox.h>

class COLEMatrel;

inline constexpr UINT IDD_COLORS = 1008;
inline constexpr UINT IDD_FILTER_COLORS = 1018;
inline constexpr int IDC_COLOR_LIST = 1014;
inline constexpr int IDC_FILTERCOLOR_FOREGROUND = 1042;
inline constexpr int IDC_FILTERCOLOR_BACKGROUND = 1043;
inline constexpr int IDC_FILTERCOLOR_EQUALS = 1044;
inline constexpr int IDC_FILTERCOLOR_GREATER = 1045;
inline constexpr int IDC_FILTERCOLOR_LESS = 1046;
inline constexpr int IDC_FILTERCOLOR_ROW = 1047;
inline constexpr int IDC_FILTERCOLOR_COLUMN = 1048;
inline constexpr int IDC_FILTERCOLOR_NEWVALUE = 1065;
inline constexpr int IDC_FILTERCOLOR_DEFAULTALL = 3;
inline constexpr int IDC_FILTERCOLOR_DEFAULTSELECTION = 4;
inline constexpr int IDC_FILTERCOLOR_ADDNEW = 5;
// "Filter %s Color", with the column's description.
inline constexpr UINT IDS_FILTERCOLOR_CAPTION = 6006;

class MATREL_API CFilterColorDlg : public CDialog {
public:
    CFilterColorDlg(COLEMatrel* grid, CValueColorList* list, BOOL wholeColumn, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnForeground();
    void OnBackground();
    void OnOperator();
    void OnColorRow();
    void OnColorColumn();
    void OnSelchangeList();
    void OnDefaultSelection();
    void OnDefaultAll();
    void OnAddNew();
    DECLARE_MESSAGE_MAP()

    SECColorListBox m_colorList;
    CValueColorList* m_pList;
    COLEMatrel* m_pGrid;
    BOOL m_bWholeColumn;

private:
    bool ShowsForeground() const;
    // The values the colour list shows: only the first in column mode.
    INT_PTR ShownCount() const;
    // The entry's colour into the value's present foreground or background.
    void TakeShownColor(int index, bool asForeground);
    void ShowSettings(int index);
    void ShowAll();
    void SelectEntry(int index);
    void EnterColumnMode();
    void LeaveColumnMode();
    void EnableValueControls(BOOL enable);
    void Switch(bool toForeground);
};

class MATREL_API CColorDlg : public CDialog {
public:
    CColorDlg(COLEMatrel* grid, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    SECColorListBox m_colorList;
    COLEMatrel* m_pGrid;
};
