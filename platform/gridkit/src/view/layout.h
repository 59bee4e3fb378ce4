// Where the shown rows and columns of a grid lie in its viewport: the
// frozen ones first, then the scrolled ones from the top row and the left
// column until the viewport is full. Painting and repaint requests walk it
// once per frame instead of asking the model for every cell's rectangle.
#pragma once

#include <QRegion>
#include <gridkit/model/gridcore.h>
#include <vector>

namespace gxview {

struct Band {
    ROWCOL index;
    int start;
    int size;
    int end() const { return start + size; }
};

// While the grid prints, its header rows (columns) are left out when the
// print settings say not to print them.
BOOL OmittedInPrint(CGXGridCore& grid, ROWCOL index, BOOL column);

// The region a paint of the viewport is for, while the view paints it; a
// grid painted elsewhere (printed, or by a hand-made DC) has none.
class PaintRegion {
public:
    explicit PaintRegion(const QRegion& region);
    ~PaintRegion();
    PaintRegion(const PaintRegion&) = delete;
    PaintRegion& operator=(const PaintRegion&) = delete;
    // Whether a rectangle of viewport pixels is to be painted now.
    static bool Meets(const CRect& rect);

private:
    const QRegion* m_outer;
};

class GridLayout {
public:
    // The bands of the grid's viewport as the model has it now.
    static GridLayout Of(CGXGridCore& grid);

    const std::vector<Band>& Rows() const { return m_rows; }
    const std::vector<Band>& Cols() const { return m_cols; }
    // The band of a row (column) or null when it is not shown.
    const Band* Row(ROWCOL row) const { return Find(m_rows, row); }
    const Band* Col(ROWCOL col) const { return Find(m_cols, col); }
    // Where the shown cells end.
    int Right() const { return m_cols.empty() ? 0 : m_cols.back().end(); }
    int Bottom() const { return m_rows.empty() ? 0 : m_rows.back().end(); }

private:
    static const Band* Find(const std::vector<Band>& bands, ROWCOL index);
    std::vector<Band> m_rows;
    std::vector<Band> m_cols;
};

} // namespace gxview
