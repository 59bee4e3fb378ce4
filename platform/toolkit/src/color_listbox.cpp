#include <toolkit/color_listbox.h>

#include <QListWidget>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

IMPLEMENT_DYNAMIC(SECColorListBox, CListBox)

namespace {

// The entry's colour lives on the entry itself, so that it moves and goes
// with it whatever the dialog does to the list.
constexpr int kColorRole = Qt::UserRole + 0x7F;

QListWidgetItem* Item(const CWnd& wnd, int index)
{
    auto* list = qobject_cast<QListWidget*>(wnd.GetWidget());
    return list && index >= 0 && index < list->count() ? list->item(index) : nullptr;
}

QIcon Swatch(COLORREF color, int height)
{
    int side = std::max(height - 4, 8);
    QPixmap pixmap(side * 2, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    painter.drawRect(0, 0, side * 2 - 1, side - 1);
    painter.end();
    // The same picture when the entry is selected: the swatch shows the
    // colour itself, never one tinted by the selection.
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

} // namespace

SECColorListBox::SECColorListBox() = default;

SECColorListBox::~SECColorListBox() = default;

BOOL SECColorListBox::Initialize(CWnd* parent, UINT listId)
{
    if (!SubclassDlgItem(listId, parent))
        return FALSE;
    if (auto* list = qobject_cast<QListWidget*>(GetWidget())) {
        int side = list->fontMetrics().height();
        list->setIconSize(QSize(side * 2, side));
    }
    return TRUE;
}

int SECColorListBox::AddColorItem(LPCSTR text, COLORREF color)
{
    int index = AddString(text);
    if (index >= 0)
        SetItemColor(index, color);
    return index;
}

BOOL SECColorListBox::GetItemText(int index, CString& text) const
{
    if (!Item(*this, index))
        return FALSE;
    GetText(index, text);
    return TRUE;
}

BOOL SECColorListBox::SetItemText(int index, LPCSTR text)
{
    if (!Item(*this, index))
        return FALSE;
    // Through the list box's own messages, so that the text is converted
    // from the active code page as every other entry's is.
    bool selected = GetSel(index) > 0;
    COLORREF color = GetItemColor(index);
    DWORD_PTR data = GetItemData(index);
    DeleteString(static_cast<UINT>(index));
    InsertString(index, text);
    SetItemData(index, data);
    SetItemColor(index, color);
    if (selected)
        GetSelCount() == LB_ERR ? static_cast<void>(SetCurSel(index)) : static_cast<void>(SetSel(index, TRUE));
    return TRUE;
}

COLORREF SECColorListBox::GetItemColor(int index) const
{
    QListWidgetItem* item = Item(*this, index);
    return item ? static_cast<COLORREF>(item->data(kColorRole).toUInt()) : 0;
}

BOOL SECColorListBox::SetItemColor(int index, COLORREF color)
{
    QListWidgetItem* item = Item(*this, index);
    if (!item)
        return FALSE;
    item->setData(kColorRole, static_cast<uint>(color));
    item->setIcon(Swatch(color, item->listWidget()->iconSize().height() + 4));
    return TRUE;
}

BOOL SECColorListBox::EditItemColor(int index)
{
    if (!Item(*this, index))
        return FALSE;
    CColorDialog dialog(GetItemColor(index), CC_FULLOPEN, GetParent());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    return SetItemColor(index, dialog.GetColor());
}

BOOL SECColorListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The dialog keeps the double click as well; the list box only acts on it.
    if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK)
        EditItemColor(GetCurSel());
    return CListBox::OnChildNotify(message, wParam, lParam, result);
}
