/*
 * Lets a cell hold a set of checked items as a decimal bit mask, picked from a drop-down list that
 * stays open while items are switched. The first line of the choice list is the title shown in the
 * closed box, and the following lines are the items. LoadEditor turns the cell's mask into check
 * marks, ItemToggler changes them and notifies the parent window, and GetCurrentText builds the
 * mask again. Bits follow item positions, so reordering the choice list changes the meaning of
 * stored values.
 */
#include "editor.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <cstdlib>
#include <gridkit/model/gridcore.h>
#include <gridkit/view/checklist.h>
#include <gridkit/view/combobox.h>
#include <gridkit/view/paint.h>
#include <mfc/controls.h>

namespace {

// Null when the editor's widget is no QComboBox or its model is of another kind; callers must test
// for it.
QStandardItemModel* ItemsOf(CWnd& editor)
{
    auto* combo = qobject_cast<QComboBox*>(editor.GetWidget());
    return combo ? qobject_cast<QStandardItemModel*>(combo->model()) : nullptr;
}

// Checks or clears items where the list is clicked or the space bar is
// pressed, keeping the list open; the box tells its parent as a pick does.
class ItemToggler : public QObject {
public:
    // The combo box is the QObject parent, so it deletes the filter along with itself.
    ItemToggler(QComboBox* combo, HWND box) : QObject(combo), m_combo(combo), m_box(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        QAbstractItemView* view = m_combo->view();
        QModelIndex index;
        if (event->type() == QEvent::MouseButtonRelease)
            index = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
            index = view->currentIndex();
        else
            return false;
        auto* model = qobject_cast<QStandardItemModel*>(m_combo->model());
        // A click beside the items is swallowed too, so it neither changes a mark nor reaches the
        // list.
        if (!model || !index.isValid())
            return true;
        QStandardItem* item = model->itemFromIndex(index);
        // The mark changes before the message goes out: SendMessage returns only after the parent
        // has handled it, and a handler reading the mask must find the new state.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        SendMessageA(GetParent(m_box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_box), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(m_box));
        return true;
    }

private:
    QComboBox* m_combo;
    HWND m_box;
};

} // namespace

CGXCheckListComboBox::CGXCheckListComboBox(CGXGridCore* grid, UINT editId, UINT listId)
    : CGXWndControl(grid, editId), m_nListId(listId)
{
}

// Choices drops empty lines before the title is removed, so an empty line takes up no bit.
std::vector<CString> CGXCheckListComboBox::Items(const CGXStyle& style)
{
    std::vector<CString> lines = CGXComboBox::Choices(style);
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

BOOL CGXCheckListComboBox::GetControlText(CString& text, ROWCOL, ROWCOL, LPCSTR, const CGXStyle& style)
{
    std::vector<CString> lines = CGXComboBox::Choices(style);
    text = lines.empty() ? CString() : lines.front();
    return TRUE;
}

void CGXCheckListComboBox::Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                                const CGXStyle* standardStyle)
{
    // The closed box looks as the drop-down list does, with its title.
    CGXComboBox face(Grid());
    CGXStyle shown = style;
    CString title;
    GetControlText(title, row, col, nullptr, style);
    // The title replaces the mask as the value, and the style's format is switched off because it
    // is meant for the value, not the title.
    shown.SetValue(title).SetIncludeFormat(FALSE);
    face.Draw(dc, rect, row, col, shown, standardStyle);
}

CComboBox* CGXCheckListComboBox::GetComboBoxWnd() const { return static_cast<CComboBox*>(GetEditorWnd()); }

std::unique_ptr<CWnd> CGXCheckListComboBox::CreateEditor(CWnd& parent, UINT id)
{
    auto combo = std::make_unique<gxview::EditorWnd<CComboBox>>(*Grid());
    if (!combo->Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 1, 1), &parent, id))
        return nullptr;
    // Clicks reach the list's viewport, keys the list itself.
    if (auto* box = qobject_cast<QComboBox*>(combo->GetWidget())) {
        auto* toggler = new ItemToggler(box, combo->m_hWnd);
        box->view()->viewport()->installEventFilter(toggler);
        box->view()->installEventFilter(toggler);
    }
    return combo;
}

BOOL CGXCheckListComboBox::LoadEditor(CWnd& editor, const CString& text, const CGXStyle& style)
{
    auto& combo = static_cast<CComboBox&>(editor);
    combo.ResetContent();
    std::vector<CString> items = Items(style);
    for (const CString& item : items)
        combo.AddString(item);
    QStandardItemModel* model = ItemsOf(editor);
    auto* box = qobject_cast<QComboBox*>(editor.GetWidget());
    if (!model || !box)
        return FALSE;
    CString title;
    GetControlText(title, 0, 0, nullptr, style);
    // Qt shows the placeholder while no item is current, which is why the index is set to -1
    // below.
    box->setPlaceholderText(QString::fromLatin1(title.GetString()));
    // Text that does not begin with a number gives 0, so no item is checked.
    unsigned long mask = std::strtoul(text.GetString(), nullptr, 10);
    for (int i = 0; i < model->rowCount(); ++i) {
        QStandardItem* item = model->item(i);
        // Leaving out ItemIsSelectable keeps an item from being selected as in a plain list; it
        // can just be checked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // A value of "5" is binary 101 and checks items 0 and 2. The test of i comes first because
        // shifting by the full width of the type or more is undefined.
        item->setCheckState(i < 32 && (mask >> i) & 1 ? Qt::Checked : Qt::Unchecked);
    }
    box->setCurrentIndex(-1);
    return TRUE;
}

BOOL CGXCheckListComboBox::GetCurrentText(CString& text)
{
    CWnd* editor = ActiveEditor();
    QStandardItemModel* model = editor ? ItemsOf(*editor) : nullptr;
    if (!model)
        return FALSE;
    unsigned long mask = 0;
    // Items from position 32 on have no bit and are left out, matching LoadEditor. Items 0 and 2
    // checked give 1 + 4, stored as "5".
    for (int i = 0; i < model->rowCount() && i < 32; ++i)
        if (model->item(i)->checkState() == Qt::Checked)
            mask |= 1ul << i;
    text.Format("%lu", mask);
    return TRUE;
}

BOOL CGXCheckListComboBox::IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam)
{
    // ItemToggler sends this same code, so a switched mark counts as a change just as a pick does.
    return IsEditorNotification(message, wParam, lParam, CBN_SELCHANGE);
}

void CGXCheckListComboBox::ShowDropDown(BOOL show)
{
    if (auto* combo = static_cast<CComboBox*>(ActiveEditor()))
        combo->ShowDropDown(show);
}
