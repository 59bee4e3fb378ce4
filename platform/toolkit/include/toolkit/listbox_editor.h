// The list-box editor: takes over a dialog's list box and adds a caption, a
// row of buttons and in-place editing of its entries, as the option bits ask.
// The editor is the list box's window (subclassed), so the dialog keeps its
// notifications (selection change, double click) and addresses it by its id.
//
// Option bits (others are accepted and change nothing):
//   LBE_NEWBUTTON     0x0002  button "New": appends an empty entry and edits it
//   LBE_UPBUTTON      0x0004  button "Up": moves the selected entries up one
//   LBE_DOWNBUTTON    0x0008  button "Down": moves the selected entries down one
//   LBE_DELBUTTON     0x0010  button "Delete": deletes the selected entry
//   LBE_DBLCLKEDIT    0x0100  a double click edits the entry in place (the
//                             dialog is told of the double click as well)
//   LBE_KEYS          0x0200  Insert adds, Delete deletes, F2 edits in place
// The buttons are windows of the list box with the ids SECLBE_ID_* below.
// An in-place edit ends with Enter or by losing the focus (the text is kept)
// or with Escape (the entry keeps its text). A new entry that ends empty, or
// whose edit does not start, is removed again.
#pragma once

#include <mfc/controls.h>
#include <toolkit/toolkit_export.h>

#include <memory>
#include <vector>

constexpr DWORD LBE_NEWBUTTON = 0x0002;
constexpr DWORD LBE_UPBUTTON = 0x0004;
constexpr DWORD LBE_DOWNBUTTON = 0x0008;
constexpr DWORD LBE_DELBUTTON = 0x0010;
constexpr DWORD LBE_DBLCLKEDIT = 0x0100;
constexpr DWORD LBE_KEYS = 0x0200;

constexpr UINT SECLBE_ID_CAPTION = 0x7F10;
constexpr UINT SECLBE_ID_NEW = 0x7F11;
constexpr UINT SECLBE_ID_DELETE = 0x7F12;
constexpr UINT SECLBE_ID_UP = 0x7F13;
constexpr UINT SECLBE_ID_DOWN = 0x7F14;
constexpr UINT SECLBE_ID_EDIT = 0x7F15;

class SECListBoxInPlaceEdit;

class TOOLKIT_API SECListBoxEditor : public CListBox {
    DECLARE_DYNAMIC(SECListBoxEditor)
public:
    SECListBoxEditor();
    ~SECListBoxEditor() override;

    // Takes over parent's list box listId; FALSE when parent has none.
    virtual BOOL Initialize(CWnd* parent, UINT listId, DWORD options);
    DWORD GetOptions() const { return m_options; }

    void SetCaption(LPCSTR caption);
    CString GetCaption() const { return m_caption; }

    CListBox* GetListBoxPtr() { return this; }

    // Starts editing entry index in place; FALSE when there is no such entry
    // or the editor refuses. A derived editor that must never edit in place
    // overrides it to answer FALSE.
    virtual BOOL StartEditing(int index);
    // Whether an in-place edit is open.
    BOOL IsEditing() const;
    // Ends an in-place edit that is still open, keeping its text, and leaves
    // the entry edited last as the selected one.
    void CompleteEditing();

    // The buttons' operations, also reachable by the keys.
    void NewItem();
    void DeleteSelectedItem();
    void MoveSelectedItems(int step);

protected:
    // An entry's text was changed in place from oldText to newText (a new
    // entry's oldText is empty).
    virtual void OnItemRenamed(int index, const CString& oldText, const CString& newText);
    // Entry index is to be deleted; TRUE lets the editor delete it, FALSE
    // keeps it (the override may have rebuilt the list itself).
    virtual BOOL OnItemDeleting(int index, const CString& text);

    // Keeps the buttons in step with the entries and the selection, whoever changes them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnSize(UINT type, int width, int height);
    void OnNewButton();
    void OnDeleteButton();
    void OnUpButton();
    void OnDownButton();
    LRESULT OnEditEnded(WPARAM keep, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    friend class SECListBoxInPlaceEdit;
    void MakeChrome();
    void LayOutChrome();
    void UpdateButtons();
    void EndEditing(bool keep);
    std::vector<int> SelectedIndices() const;
    void SelectOnly(int index);

    DWORD m_options = 0;
    CString m_caption;
    std::unique_ptr<CStatic> m_captionWnd;
    std::unique_ptr<CButton> m_buttons[4];
    std::unique_ptr<SECListBoxInPlaceEdit> m_edit;
    int m_editIndex = -1;
    bool m_editingNew = false;
    int m_lastEdited = -1;
};
