/*
 * Turns a dialog's list box into one whose entries can be added, renamed in place, deleted and
 * moved. Initialize subclasses the control and creates the caption and buttons as its children;
 * button clicks, keys and double clicks then lead to NewItem, StartEditing, DeleteSelectedItem and
 * MoveSelectedItems. An open edit is held in m_edit and finished by EndEditing, either directly or
 * through the message that the edit posts. NewItem, DeleteSelectedItem and MoveSelectedItems first
 * end an open edit and keep its text, so they work on settled entries.
 */
#include <toolkit/listbox_editor.h>

#include "listbox_inplace_edit.h"

#include <win32/locale.h>

#include <QAbstractItemView>
#include <QListWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(SECListBoxEditor, CListBox)

BEGIN_MESSAGE_MAP(SECListBoxEditor, CListBox)
ON_WM_KEYDOWN()
ON_WM_SIZE()
ON_BN_CLICKED(SECLBE_ID_NEW, OnNewButton)
ON_BN_CLICKED(SECLBE_ID_DELETE, OnDeleteButton)
ON_BN_CLICKED(SECLBE_ID_UP, OnUpButton)
ON_BN_CLICKED(SECLBE_ID_DOWN, OnDownButton)
ON_MESSAGE(SECLBE_EDIT_ENDED, OnEditEnded)
END_MESSAGE_MAP()

namespace {

// The height of the strip above the entries that holds the caption and the buttons.
constexpr int kChromeHeight = 24;
constexpr int kButtonWidth = 54;

struct ButtonEntry {
    DWORD option;
    UINT id;
    const char* english;
    const char* hungarian;
};

// The order is fixed: m_buttons uses the same positions, and UpdateButtons addresses them by
// number, 0 for New to 3 for Down.
const ButtonEntry kButtons[4] = {
    {LBE_NEWBUTTON, SECLBE_ID_NEW, "New", "\xDAj"},
    {LBE_DELBUTTON, SECLBE_ID_DELETE, "Delete", "T\xF6rl\xE9s"},
    {LBE_UPBUTTON, SECLBE_ID_UP, "Up", "Fel"},
    {LBE_DOWNBUTTON, SECLBE_ID_DOWN, "Down", "Le"},
};

const char* ButtonText(const ButtonEntry& entry)
{
    // The low ten bits of a language id are the primary language, so 0x040E gives 0x0E, Hungarian,
    // whatever the sublanguage. Other languages get the English text.
    return (GetUserDefaultLangID() & 0x3FF) == 0x0E ? entry.hungarian : entry.english;
}

} // namespace

SECListBoxEditor::SECListBoxEditor() = default;

SECListBoxEditor::~SECListBoxEditor() = default;

// Must succeed before the caption and buttons exist. m_captionWnd stays null until MakeChrome, and
// the message handlers use that to leave the layout and the buttons alone while the control is
// still being set up.
BOOL SECListBoxEditor::Initialize(CWnd* parent, UINT listId, DWORD options)
{
    if (!SubclassDlgItem(listId, parent))
        return FALSE;
    m_options = options;
    MakeChrome();
    UpdateButtons();
    return TRUE;
}

void SECListBoxEditor::MakeChrome()
{
    RECT none{0, 0, 0, 0};
    m_captionWnd = std::make_unique<CStatic>();
    m_captionWnd->Create(m_caption, WS_CHILD | SS_LEFT, none, this, SECLBE_ID_CAPTION);
    for (int i = 0; i < 4; ++i) {
        // A button that was not asked for leaves its slot null, and the later loops over m_buttons
        // test for that.
        if (!(m_options & kButtons[i].option))
            continue;
        m_buttons[i] = std::make_unique<CButton>();
        // The list box itself is the parent, so the clicks arrive at its own message map and not
        // at the dialog's.
        m_buttons[i]->Create(ButtonText(kButtons[i]), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, none, this,
                             kButtons[i].id);
    }
    LayOutChrome();
}

// The strip sits above the entries inside the list box's frame: the caption
// on the left, the buttons on the right, or the buttons on a row of their own
// below the caption when both do not fit. The entries move down by its height
// only while it has something to show.
void SECListBoxEditor::LayOutChrome()
{
    auto* list = qobject_cast<QListWidget*>(GetWidget());
    if (!list)
        return;
    int buttons = 0;
    for (const auto& button : m_buttons)
        if (button)
            ++buttons;
    bool hasCaption = !m_caption.IsEmpty();
    // The caption's own widget knows its text's width in the widget's font.
    QWidget* captionWidget = m_captionWnd->GetWidget();
    int captionWidth = hasCaption && captionWidget ? captionWidget->sizeHint().width() + 8 : 0;
    int width = list->width();
    // With three buttons and a caption 48 wide, 48 + 162 + 4 = 214: a list 200 wide needs two
    // rows, one 300 wide needs only one.
    bool twoRows = hasCaption && buttons > 0 && captionWidth + buttons * kButtonWidth + 4 > width;
    int rows = (hasCaption || buttons > 0 ? 1 : 0) + (twoRows ? 1 : 0);
    QString style = rows ? QString("QListWidget { padding-top: %1px; }").arg(rows * kChromeHeight) : QString();
    // Setting a style sheet makes Qt restyle the widget, so an unchanged one is not set again on
    // every resize.
    if (list->styleSheet() != style)
        list->setStyleSheet(style);
    int buttonTop = twoRows ? kChromeHeight + 2 : 2;
    int right = width - 2;
    // Placed from the right edge inwards, last button first, so that missing ones leave no gap. In
    // a list 300 wide, three buttons start at 244, 190 and 136.
    for (int i = 3; i >= 0; --i) {
        if (!m_buttons[i])
            continue;
        right -= kButtonWidth;
        m_buttons[i]->MoveWindow(right, buttonTop, kButtonWidth, kChromeHeight - 4);
    }
    // On a shared row the caption ends 4 pixels before the leftmost button: with that button at
    // 136 it starts at 4 and is 128 wide. The max keeps a very narrow list from giving a negative
    // width.
    m_captionWnd->MoveWindow(4, 2, std::max((twoRows ? width - 2 : right) - 8, 0), kChromeHeight - 4);
    m_captionWnd->ShowWindow(hasCaption ? SW_SHOW : SW_HIDE);
}

void SECListBoxEditor::SetCaption(LPCSTR caption)
{
    m_caption = caption;
    if (m_captionWnd) {
        m_captionWnd->SetWindowText(m_caption);
        LayOutChrome();
    }
}

// Gives the selection in ascending order for both kinds of list box, so callers may take front()
// as the topmost entry and back() as the lowest.
std::vector<int> SECListBoxEditor::SelectedIndices() const
{
    std::vector<int> indices;
    int count = GetSelCount();
    // A single-selection list box answers LB_ERR to the count query; its current entry, if there
    // is one, is then the whole selection.
    if (count == LB_ERR) {
        int current = GetCurSel();
        if (current != LB_ERR)
            indices.push_back(current);
        return indices;
    }
    indices.resize(static_cast<size_t>(count));
    if (count > 0)
        GetSelItems(count, indices.data());
    std::sort(indices.begin(), indices.end());
    return indices;
}

// An index of -1 clears the selection in either kind of list box, which is what callers pass when
// the list has become empty.
void SECListBoxEditor::SelectOnly(int index)
{
    if (GetSelCount() == LB_ERR) {
        SetCurSel(index);
        return;
    }
    SetSel(-1, FALSE);
    if (index >= 0)
        SetSel(index, TRUE);
}

void SECListBoxEditor::UpdateButtons()
{
    std::vector<int> selected = SelectedIndices();
    int count = GetCount();
    bool editing = m_edit != nullptr;
    auto enable = [](std::unique_ptr<CButton>& button, bool on) {
        if (button)
            button->EnableWindow(on);
    };
    enable(m_buttons[0], !editing);
    enable(m_buttons[1], !editing && selected.size() == 1);
    // The outermost entries decide for the whole selection. With entries 1 and 3 of four selected,
    // Up is enabled, but Down is not, since 3 < 3 fails.
    enable(m_buttons[2], !editing && !selected.empty() && selected.front() > 0);
    enable(m_buttons[3], !editing && !selected.empty() && selected.back() < count - 1);
}

BOOL SECListBoxEditor::StartEditing(int index)
{
    auto* list = qobject_cast<QListWidget*>(GetWidget());
    if (!list || index < 0 || index >= GetCount())
        return FALSE;
    if (m_edit)
        EndEditing(true);
    SelectOnly(index);
    // Scrolled into view first, because the rectangle read next depends on the scroll position.
    list->scrollToItem(list->item(index));
    // The item's rectangle is relative to the viewport, while the edit is a child of the list box,
    // so the viewport's offset is added.
    QRect cell = list->visualItemRect(list->item(index)).translated(list->viewport()->pos());
    m_edit = std::make_unique<SECListBoxInPlaceEdit>(m_hWnd);
    // Two pixels higher and lower than the entry to make room for the border: a cell at 40 with
    // height 16 gives an edit from 38 to 58.
    RECT rect{cell.left(), cell.top() - 2, cell.left() + cell.width(), cell.top() + cell.height() + 2};
    if (!m_edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, this, SECLBE_ID_EDIT)) {
        m_edit.reset();
        return FALSE;
    }
    CString text;
    GetText(index, text);
    m_edit->SetWindowText(text);
    m_edit->SetSel(0, -1);
    m_edit->SetFocus();
    m_editIndex = index;
    UpdateButtons();
    return TRUE;
}

BOOL SECListBoxEditor::IsEditing() const { return m_edit != nullptr; }

// Keeps the text of an open edit at once, without waiting for the posted message, and selects the
// entry edited last if its index still exists.
void SECListBoxEditor::CompleteEditing()
{
    if (m_edit)
        EndEditing(true);
    if (m_lastEdited >= 0 && m_lastEdited < GetCount())
        SelectOnly(m_lastEdited);
}

LRESULT SECListBoxEditor::OnEditEnded(WPARAM keep, LPARAM)
{
    // Another method may have finished the edit before the posted message arrives; with no edit
    // open the message has no effect.
    if (m_edit)
        EndEditing(keep != 0);
    return 0;
}

// The common end of an edit. The edit and its state are moved into locals first, so that
// UpdateButtons sees no edit in progress and a nested call finds m_edit null.
void SECListBoxEditor::EndEditing(bool keep)
{
    std::unique_ptr<SECListBoxInPlaceEdit> edit = std::move(m_edit);
    int index = m_editIndex;
    bool isNew = m_editingNew;
    m_editIndex = -1;
    m_editingNew = false;
    CString newText;
    // The text has to be read before the window that holds it is destroyed.
    edit->GetWindowText(newText);
    edit->DestroyWindow();
    if (index < 0 || index >= GetCount())
        return UpdateButtons();
    CString oldText;
    GetText(index, oldText);
    // A new entry that was cancelled or left empty vanishes again without a call to OnItemRenamed.
    // An existing entry can still be renamed to empty text.
    if (isNew && (!keep || newText.IsEmpty())) {
        DeleteString(static_cast<UINT>(index));
        // The entry that moved into the gap is selected, or the last one: after removing index 3
        // of four, min(3, 2) selects 2.
        SelectOnly(std::min(index, GetCount() - 1));
        m_lastEdited = -1;
        SetFocus();
        return UpdateButtons();
    }
    m_lastEdited = index;
    SetFocus();
    if (keep && newText != oldText) {
        // A list box cannot change an entry's text in place, so the entry is deleted and inserted
        // again, and its item data has to be carried over by hand.
        DWORD_PTR data = GetItemData(index);
        DeleteString(static_cast<UINT>(index));
        InsertString(index, newText);
        SetItemData(index, data);
        SelectOnly(index);
        UpdateButtons();
        // Called last, when the list and the buttons already show the new state. A new entry is
        // reported with an empty old text.
        OnItemRenamed(index, isNew ? CString() : oldText, newText);
        return;
    }
    UpdateButtons();
}

void SECListBoxEditor::NewItem()
{
    if (m_edit)
        EndEditing(true);
    int index = AddString("");
    if (index < 0)
        return;
    if (!StartEditing(index)) {
        DeleteString(static_cast<UINT>(index));
        return UpdateButtons();
    }
    // Set only once the edit is open, so that a failed start leaves no mark behind for the next
    // edit.
    m_editingNew = true;
}

void SECListBoxEditor::DeleteSelectedItem()
{
    if (m_edit)
        EndEditing(true);
    // Works on exactly one selected entry; with none or several it does nothing. OnItemDeleting
    // can refuse, and the list then stays as it was.
    std::vector<int> selected = SelectedIndices();
    if (selected.size() != 1)
        return;
    int index = selected.front();
    CString text;
    GetText(index, text);
    if (OnItemDeleting(index, text)) {
        DeleteString(static_cast<UINT>(index));
        if (GetCount() > 0)
            SelectOnly(std::min(index, GetCount() - 1));
        m_lastEdited = -1;
    }
    UpdateButtons();
}

// The selection moves as a whole or not at all: if its first or last entry would leave the list,
// no entry moves.
void SECListBoxEditor::MoveSelectedItems(int step)
{
    if (m_edit)
        EndEditing(true);
    std::vector<int> selected = SelectedIndices();
    int count = GetCount();
    if (selected.empty() || step == 0 || selected.front() + step < 0 || selected.back() + step >= count)
        return UpdateButtons();
    // Moved one by one from the end they move towards, so none overtakes another.
    if (step > 0)
        std::reverse(selected.begin(), selected.end());
    bool single = GetSelCount() == LB_ERR;
    for (int index : selected) {
        CString text;
        GetText(index, text);
        DWORD_PTR data = GetItemData(index);
        DeleteString(static_cast<UINT>(index));
        // After the deletion, index + step is the final position in both directions: moving B down
        // in A, B, C leaves A, C, and inserting at 2 gives A, C, B.
        InsertString(index + step, text);
        SetItemData(index + step, data);
    }
    // Deleting an entry drops its selection, so the selection is set again at the new positions.
    if (single) {
        SetCurSel(selected.front() + step);
    } else {
        SetSel(-1, FALSE);
        for (int index : selected)
            SetSel(index + step, TRUE);
    }
    UpdateButtons();
}

// Hooks for derived classes; by default a rename needs no further work and every deletion is
// allowed.
void SECListBoxEditor::OnItemRenamed(int, const CString&, const CString&) {}

BOOL SECListBoxEditor::OnItemDeleting(int, const CString&) { return TRUE; }

LRESULT SECListBoxEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class goes first so that UpdateButtons sees the changed list. The queries
    // UpdateButtons sends are not among the messages below, so it does not call itself again.
    LRESULT result = CListBox::WindowProc(message, wParam, lParam);
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETSEL:
    case LB_SELECTSTRING:
        if (m_captionWnd)
            UpdateButtons();
        break;
    default: break;
    }
    return result;
}

BOOL SECListBoxEditor::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The dialog keeps every notification; the editor only looks at them.
    if (message == WM_COMMAND) {
        UINT code = HIWORD(wParam);
        // A selection made by the user arrives as this notification and not as one of the messages
        // that WindowProc watches.
        if (code == LBN_SELCHANGE)
            UpdateButtons();
        else if (code == LBN_DBLCLK && (m_options & LBE_DBLCLKEDIT))
            StartEditing(GetCurSel());
    }
    return CListBox::OnChildNotify(message, wParam, lParam, result);
}

void SECListBoxEditor::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    if (m_options & LBE_KEYS) {
        if (ch == VK_INSERT)
            return NewItem();
        if (ch == VK_DELETE)
            return DeleteSelectedItem();
        // With no current entry GetCurSel gives -1, which StartEditing refuses. The keys taken
        // here do not reach the list box.
        if (ch == VK_F2)
            return static_cast<void>(StartEditing(GetCurSel()));
    }
    CListBox::OnKeyDown(ch, repeat, flags);
}

void SECListBoxEditor::OnSize(UINT type, int width, int height)
{
    CListBox::OnSize(type, width, height);
    if (m_captionWnd)
        LayOutChrome();
}

void SECListBoxEditor::OnNewButton() { NewItem(); }

void SECListBoxEditor::OnDeleteButton() { DeleteSelectedItem(); }

void SECListBoxEditor::OnUpButton() { MoveSelectedItems(-1); }

void SECListBoxEditor::OnDownButton() { MoveSelectedItems(1); }
