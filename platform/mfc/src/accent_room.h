// Item rows with room for the accents of capitals. Qt makes a row as high as
// the font's ascent and descent, which cuts the accents of capitals ("Ü",
// "Ő") in some fonts; the system's rows count the font's internal leading,
// so the rows of list boxes and of combo boxes' lists keep room for them.
#pragma once

#include <QStyledItemDelegate>

namespace afx {

// The height of a row that holds the font's accented capitals with a pixel
// between them and the row's edges; 0 when the font's own rows do. Measured
// once per font: a long list asks for every row.
int AccentRoomHeight(const QFont& font);

// Rows at least AccentRoomHeight high, drawn as the given delegate draws
// them (a styled item's when none).
class AccentRoom : public QStyledItemDelegate {
public:
    explicit AccentRoom(QObject* parent, QAbstractItemDelegate* drawing = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QAbstractItemDelegate* m_drawing;
};

} // namespace afx
