/*
 * Gives item rows enough height for accented capitals. The delegate leaves drawing and sizing to
 * another delegate, or to the styled item's own, and then raises the height to the minimum
 * measured for the row's font.
 */
#include "accent_room.h"

#include <QFontMetrics>
#include <QHash>
#include <algorithm>

namespace afx {

int AccentRoomHeight(const QFont& font)
{
    // Zeros are kept too, so a font that needs no extra room is not measured again.
    static QHash<QString, int> measured;
    const QString key = font.key();
    if (auto it = measured.constFind(key); it != measured.cend())
        return *it;
    static const QString capitals = QString::fromUtf8("ÁÉÍÓÖŐÚÜŰ");
    const QFontMetrics metrics(font);
    // The rectangle's top is negative above the baseline, so this is how far the ink passes the
    // ascent. Top -15 with ascent 12 gives 3, and a height of 16 becomes 16 + 2 * 4 = 24.
    const int above = -metrics.tightBoundingRect(capitals).top() - metrics.ascent();
    // The text stands in the middle of its row, so the room goes on both
    // sides.
    const int height = above < 0 ? 0 : metrics.height() + 2 * (above + 1);
    measured.insert(key, height);
    return height;
}

AccentRoom::AccentRoom(QObject* parent, QAbstractItemDelegate* drawing)
    : QStyledItemDelegate(parent), m_drawing(drawing)
{
}

void AccentRoom::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_drawing)
        m_drawing->paint(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

QSize AccentRoom::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = m_drawing ? m_drawing->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), AccentRoomHeight(option.font)));
    return size;
}

} // namespace afx
