// The two-list choosers: the user moves entries between a sorted list on the
// left and an ordered list on the right and confirms. The column chooser
// lets the user pick which columns a grid shows and in which order (the
// right list, top to bottom); its pair form lays out two grids alike or one
// mirrored; the column-id list names the grid's columns for support work.
// The alert dialog is a chooser too (alertdlg.h).
#pragma once

#include <Matrel/Matrel_export.h>
#include <mfc/controls.h>
#include <mfc/dialog.h>
#include <toolkit/listbox_editor.h>

class COLEMatrel;

// Templates and controls.
inline constexpr UINT IDD_BASE_CHOOSER = 1012;
inline constexpr UINT IDD_COLUMN_CHOOSER = 1013;
inline constexpr UINT IDD_COLUMN_IDS = 1014;
inline constexpr UINT IDD_COLUMN_CHOOSER_EX = 20011;
inline constexpr int IDC_CHOOSER_ADD = 1021;
inline constexpr int IDC_CHOOSER_ADDALL = 1022;
inline constexpr int IDC_CHOOSER_REMOVE = 1023;
inline constexpr int IDC_CHOOSER_REMOVEALL = 1024;
inline constexpr int IDC_CHOOSER_RIGHT = 1026;
inline constexpr int IDC_CHOOSER_LEFT = 1027;
inline constexpr int IDC_CHOOSER_APPLY = 3;
inline constexpr int IDC_CHOOSER_RESTOREDEFAULT = 4;
inline constexpr int IDC_CHOOSER_COLUMNIDS = 1032;
inline constexpr int IDC_COLUMNIDS_LIST = 1033;
inline constexpr int IDC_CHOOSER_SAVEDEFAULT = 1034;
inline constexpr int IDC_CHOOSER_BOTHSIDE = 1062;
inline constexpr int IDC_CHOOSER_MIRROR = 1063;
// "Visible:", the caption of the right list.
inline constexpr UINT IDS_CHOOSER_VISIBLE = 5987;
// The editor style every chooser gives its right list: moving entries up
// and down, never editing them.
inline constexpr DWORD kChooserEditorStyle = 3180;

// The list-box editor, read-only: its entries are moved, never edited.
class MATREL_API CReadOnlyListBox : public SECListBoxEditor {
public:
    BOOL StartEditing(int index) override;
};

class MATREL_API CBaseChooserDlg : public CDialog {
public:
    CBaseChooserDlg(UINT templateId, CWnd* parent);

    // Called by a derived dialog from its own initialisation: the standard
    // initialisation, the editor over the right list with that style, its
    // caption, the buttons.
    virtual BOOL InitChooser(DWORD editorStyle);

    CListBox* GetLeftList() const { return m_pLeft; }
    CListBox* GetRightList() const { return m_pRight; }

protected:
    void UpdateButtons();
    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnRemoveAll();
    void OnListChange();
    DECLARE_MESSAGE_MAP()

    CReadOnlyListBox m_lbEditor;
    CButton* m_pOK = nullptr;
    CButton* m_pRemoveAll = nullptr;
    CButton* m_pRemove = nullptr;
    CButton* m_pAddAll = nullptr;
    CButton* m_pAdd = nullptr;
    CListBox* m_pLeft = nullptr;
    CListBox* m_pRight = nullptr;

private:
    // Moves the entries (all, or the selected ones) from one list to the
    // end of the other, the clicked button's focus going to OK.
    void Move(CListBox* from, CListBox* to, bool all, CButton* button);
};

class MATREL_API CColumnChooserDlg : public CBaseChooserDlg {
public:
    CColumnChooserDlg(COLEMatrel* grid, CWnd* parent);
    CColumnChooserDlg(UINT templateId, COLEMatrel* grid, CWnd* parent);

    BOOL OnInitDialog() override;
    // Hidden columns on the left, sorted; shown ones on the right in their
    // order. System columns in neither.
    void FillLists();
    // Shows the right list's columns in its order and hides the others.
    void Apply(COLEMatrel* grid);
    void OnOK() override;

protected:
    // Hides what the right list does not name and places its columns in its
    // order, or in the reverse order.
    void Lay(COLEMatrel* grid, bool reversed);
    void OnApply();
    void OnRestoreDefault();
    void OnSaveDefault();
    void OnColumnIds();
    DECLARE_MESSAGE_MAP()

    COLEMatrel* m_pGrid;
};

class MATREL_API CColChooserEx : public CColumnChooserDlg {
public:
    CColChooserEx(COLEMatrel* first, COLEMatrel* second, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnCheckbothside();
    void OnCheckmirror();
    // Both grids alike, the second one mirrored, or the first one only, as
    // the check boxes say.
    void OnApply();
    // The same columns shown and hidden, placed in the right list's reverse
    // order.
    void Mirror(COLEMatrel* grid);

protected:
    DECLARE_MESSAGE_MAP()

    COLEMatrel* m_pSecondGrid;
    CButton m_chkMirror;
    CButton m_chkBothSide;
};

// The names (not the descriptions) of the grid's columns, sorted.
class MATREL_API CColumnIdDisplay : public CDialog {
public:
    CColumnIdDisplay(COLEMatrel* grid, CWnd* parent);
    BOOL OnInitDialog() override;

protected:
    COLEMatrel* m_pGrid;
    CListBox m_list;
};
