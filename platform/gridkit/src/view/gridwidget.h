// The widget of a grid window or grid view: a scrolling area whose viewport
// the grid paints from its model. It holds no state of the grid's; it finds
// the grid through its window each time, so a window subclassed by another
// grid object paints that one.
#pragma once

#include "layout.h"

#include <QAbstractScrollArea>
#include <gridkit/view/paint.h>

class CScrollBar;

namespace gxview {

class GridWidget : public QAbstractScrollArea {
public:
    explicit GridWidget(QWidget* parent);

    // The grid of the widget's window, null while there is none.
    CGXGridCore* Grid() const;
    // A repaint request of the model: painted before returning for
    // GX_UPDATENOW, else together with every other request of this turn of
    // the event loop, one rectangle per dirty row.
    void RequestRepaint(UINT flags);
    CGXFaultReport& Faults() { return m_faults; }
    // The scroll bars follow the grid's rows, columns and scroll position.
    void SyncScrollBars();
    // The grid's viewport takes the widget's size, unless the grid locks
    // its resizing.
    void ApplyViewportSize();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Which of the widget's own bars show.
    struct Bars {
        bool vertical = false;
        bool horizontal = false;
    };
    // The range, page and position of one bar, in scrolled rows or columns.
    struct Axis {
        int last = 0;
        int page = 1;
        int value = 0;
    };
    static Qt::ScrollBarPolicy PolicyOf(CGXGridCore& grid, int which);
    static Axis AxisOf(ROWCOL count, ROWCOL frozen, ROWCOL first, const std::vector<Band>& bands, LONG limit);
    static Axis RowsAxis(CGXGridCore& grid, const GridLayout& layout);
    static Axis ColsAxis(CGXGridCore& grid, const GridLayout& layout);
    // Chooses the bars for the viewport they leave, and gives the grid that
    // viewport unless it keeps its own.
    Bars ChooseBars(CGXGridCore& grid);
    // Sets the bars' ranges and shows the chosen ones: the area is laid out
    // at most once.
    void ApplyBars(CGXGridCore& grid, const Bars& bars);
    void Flush(bool now);
    // Moves what the viewport shows to where the grid now has it, when
    // only the first row or only the first column in view changed, and
    // answers whether it did, adding what that uncovers to `uncovered`.
    bool MoveShown(const GridLayout& now, QRegion& uncovered);
    // The other grids that share the parent's bar scroll along with this.
    void FollowSiblings(int which, CScrollBar* shared, ROWCOL first);
    // The first scrolled column and row the shared bars were last set to.
    ROWCOL m_synced[2] = {GX_INVALID, GX_INVALID};
    CGXFaultReport m_faults;
    // Where the cells lay when the view last asked Qt for a paint; what
    // the viewport shows matches it unless m_shownValid is false.
    GridLayout m_shown;
    bool m_shownValid = false;
    bool m_posted = false;
    bool m_flushing = false;
    bool m_syncing = false;
    // The viewport was resized while the bars were being set.
    bool m_resized = false;
};

// The widget of a grid's window, or null.
GridWidget* WidgetOf(CGXGridCore& grid);

} // namespace gxview
