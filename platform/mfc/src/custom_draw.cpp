// NM_CUSTOMDRAW for the list and tree views: a filter on the viewport asks
// at the start of each paint, and the item delegate asks per item and
// sub-item while Qt paints the cells.
#include "custom_draw.h"

#include "drawing_layer.h"
#include "gdi_internal.h"
#include "window_table.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <mfc/customdraw.h>

namespace {

class CustomDraw : public QStyledItemDelegate {
    struct Answer {
        LRESULT flags = CDRF_DODEFAULT;
        COLORREF text = 0;
        COLORREF back = 0;
        UINT state = 0;
    };

public:
    CustomDraw(HWND hwnd, QTreeWidget* view, bool tree)
        : QStyledItemDelegate(view), m_hwnd(hwnd), m_view(view), m_tree(tree)
    {
        view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_painting)
            return false;
        QRect all = m_view->viewport()->rect();
        {
            afx::PaintScope scope;
            NMLVCUSTOMDRAW draw{};
            draw.nmcd.hdr.code = NM_CUSTOMDRAW;
            draw.nmcd.dwDrawStage = CDDS_PREPAINT;
            draw.nmcd.rc = RECT{0, 0, all.width(), all.height()};
            m_paintFlags = Ask(draw.nmcd);
            m_rows.clear();
        }
        if (!(m_paintFlags & CDRF_NOTIFYPOSTPAINT))
            return false;
        // The view paints now, inside this paint, so that the parent can
        // draw over the whole of it afterwards.
        m_painting = true;
        QCoreApplication::sendEvent(watched, event);
        m_painting = false;
        afx::PaintScope scope;
        QPainter painter(m_view->viewport());
        afx::gdi::CPainterDC dc(&painter);
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.dwDrawStage = CDDS_POSTPAINT;
        draw.nmcd.hdc = dc.GetSafeHdc();
        draw.nmcd.rc = RECT{0, 0, all.width(), all.height()};
        Ask(draw.nmcd);
        return true;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        afx::PaintScope scope;
        if (!(m_paintFlags & CDRF_NOTIFYITEMDRAW)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QTreeWidgetItem* item = m_view->itemFromIndex(index);
        UINT state = (option.state & QStyle::State_Selected ? CDIS_SELECTED : 0) |
            (option.state & QStyle::State_HasFocus ? CDIS_FOCUS : 0) |
            (option.state & QStyle::State_Enabled ? 0 : CDIS_DISABLED);
        Answer answer;
        {
            // The handler's DC leaves the painter as Qt had it.
            painter->save();
            afx::gdi::CPainterDC dc(painter);
            auto row = m_rows.find(item);
            if (row == m_rows.end()) {
                answer = AskItem(dc, item, ItemRect(item, option.rect), state, CDDS_ITEMPREPAINT, 0);
                m_rows[item] = answer;
            } else {
                answer = row->second;
            }
            if (!m_tree && (answer.flags & CDRF_NOTIFYSUBITEMDRAW))
                answer = AskItem(dc, item, option.rect, answer.state, CDDS_ITEMPREPAINT | CDDS_SUBITEM, index.column());
            painter->restore();
        }
        if (answer.flags & CDRF_SKIPDEFAULT)
            return;
        PaintDefault(painter, option, index, answer);
        // After the default: the sub-item's post-paint when its answer asks
        // for one, the item's after its last column.
        const Answer& row = m_rows[item];
        bool subItemPost = !m_tree && (row.flags & CDRF_NOTIFYSUBITEMDRAW) && (answer.flags & CDRF_NOTIFYPOSTPAINT);
        bool itemPost = (row.flags & CDRF_NOTIFYPOSTPAINT) && index.column() == m_view->columnCount() - 1;
        if (!subItemPost && !itemPost)
            return;
        painter->save();
        afx::gdi::CPainterDC dc(painter);
        if (subItemPost)
            AskItem(dc, item, option.rect, answer.state, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM, index.column());
        if (itemPost)
            AskItem(dc, item, ItemRect(item, m_view->visualItemRect(item)), row.state, CDDS_ITEMPOSTPAINT, 0);
        painter->restore();
    }

private:
    // A tree item's rectangle is its whole line, indentation included; a
    // list item's is its cell.
    QRect ItemRect(QTreeWidgetItem*, const QRect& cell) const
    {
        return m_tree ? QRect(0, cell.top(), m_view->viewport()->width(), cell.height()) : cell;
    }

    // The view's own painting of the cell, in the colours the answer set.
    void PaintDefault(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                      const Answer& answer) const
    {
        QStyleOptionViewItem styled = option;
        // Colours apply to an item the handler leaves unselected, as on the system.
        if (!(answer.state & CDIS_SELECTED)) {
            styled.state &= ~QStyle::State_Selected;
            styled.palette.setColor(QPalette::Text, afx::gdi::ToQColor(answer.text));
            if (m_tree) {
                // A tree item's ground is its label's, not the rest of its line.
                painter->fillRect(LabelRect(option, index), afx::gdi::ToQColor(answer.back));
            } else {
                painter->fillRect(option.rect, afx::gdi::ToQColor(answer.back));
                styled.palette.setColor(QPalette::Base, afx::gdi::ToQColor(answer.back));
                styled.backgroundBrush = QBrush(afx::gdi::ToQColor(answer.back));
            }
        }
        QStyledItemDelegate::paint(painter, styled, index);
    }

    // Where the view sets an item's text, as wide as the text and its margins.
    QRect LabelRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem text = option;
        initStyleOption(&text, index);
        QStyle* style = m_view->style();
        QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &text, m_view);
        int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        int width = text.fontMetrics.horizontalAdvance(text.text) + 2 * margin;
        return QRect(area.left(), option.rect.top(), std::min(width, area.width()), option.rect.height());
    }

    LRESULT Ask(NMCUSTOMDRAW& header) const { return afx::NotifyParent(m_hwnd, header.hdr); }

    Answer AskItem(CDC& dc, QTreeWidgetItem* item, const QRect& rect, UINT state, DWORD stage, int subItem) const
    {
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.dwDrawStage = stage;
        draw.nmcd.hdc = dc.GetSafeHdc();
        draw.nmcd.rc = RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
        draw.nmcd.uItemState = state;
        if (m_tree)
            draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item->data(0, Qt::UserRole + 1).toULongLong());
        else
            draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(m_view->indexOfTopLevelItem(item));
        draw.nmcd.lItemlParam = static_cast<LPARAM>(item->data(0, Qt::UserRole).toLongLong());
        draw.clrText = GetSysColor(COLOR_WINDOWTEXT);
        draw.clrTextBk = GetSysColor(COLOR_WINDOW);
        draw.iSubItem = subItem;
        // The tree view's record has the level where the list view's has the
        // sub-item; both start with the same colours.
        if (m_tree) {
            int level = 0;
            for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
                ++level;
            draw.iSubItem = level;
        }
        Answer answer;
        answer.flags = Ask(draw.nmcd);
        answer.text = draw.clrText;
        answer.back = draw.clrTextBk;
        answer.state = draw.nmcd.uItemState;
        return answer;
    }

    HWND m_hwnd;
    QTreeWidget* m_view;
    bool m_tree;
    LRESULT m_paintFlags = CDRF_DODEFAULT;
    bool m_painting = false;
    mutable std::map<QTreeWidgetItem*, Answer> m_rows;
};

} // namespace

namespace afx {

void EnableCustomDraw(HWND hwnd, QTreeWidget* view, bool tree)
{
    view->setItemDelegate(new CustomDraw(hwnd, view, tree));
}

} // namespace afx
