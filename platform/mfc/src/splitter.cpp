/*
 * Builds a grid of panes from nested Qt splitters: a vertical outer splitter holds one horizontal
 * splitter per row, and the panes sit in those. CreateStatic makes the grid, CreateView fills a
 * cell, and PlaceChildWidget finds that cell from the control id. RecalcLayout pushes the ideal
 * sizes kept per row and column into Qt, so a size set there shows only after it runs. A drag goes
 * from a handle's mouse press through StartTracking to StopTracking, which either stores the new
 * sizes as ideals or restores the saved ones.
 */
#include "window_table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitter>
#include <algorithm>
#include <functional>
#include <utility>
#include <mfc/doc.h>
#include <mfc/splitter.h>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

namespace {

// Rows stack vertically, each row a horizontal splitter of its columns.
QSplitter* RowSplitter(QWidget* widget, int row)
{
    auto* outer = qobject_cast<QSplitter*>(widget);
    return outer && row < outer->count() ? qobject_cast<QSplitter*>(outer->widget(row)) : nullptr;
}

// The last pane takes what the others leave, whatever its own ideal size:
// QSplitter would share the difference among all panes by their sizes, so
// a pane given its width would not keep it.
QList<int> FillWithLast(const QSplitter& splitter, QList<int> sizes)
{
    // back() below needs at least one element.
    if (sizes.isEmpty())
        return sizes;
    const bool horizontal = splitter.orientation() == Qt::Horizontal;
    int rest = horizontal ? splitter.width() : splitter.height();
    // Handles lie between panes, so there is one fewer than panes: a width of 500 with 5-pixel
    // handles and sizes 100, 150, 0 leaves 500 - 10 - 250 = 240 for the last.
    rest -= splitter.handleWidth() * static_cast<int>(sizes.size() - 1);
    for (qsizetype i = 0; i + 1 < sizes.size(); ++i)
        rest -= sizes[i];
    // Panes that ask for more than there is leave the last one 0, not a negative size.
    sizes.back() = std::max(rest, 0);
    return sizes;
}

// As the splitter grows or shrinks, the last pane alone changes.
void StretchLast(QSplitter& splitter)
{
    for (int i = 0; i < splitter.count(); ++i)
        splitter.setStretchFactor(i, i + 1 == splitter.count() ? 1 : 0);
}

// Null unless the window found for the widget is a CSplitterWnd, so callers test the result before
// use.
CSplitterWnd* OwnerOf(QSplitter* splitter)
{
    HWND hwnd = afx::HwndOfWidget(splitter);
    return hwnd ? dynamic_cast<CSplitterWnd*>(CWnd::FromHandlePermanent(hwnd)) : nullptr;
}

// Escape anywhere ends a drag the way it came: the keyboard belongs to the
// drag while the mouse holds a bar.
class EscapeWatch : public QObject {
public:
    explicit EscapeWatch(QObject* parent, std::function<void()> onEscape)
        : QObject(parent), m_onEscape(std::move(onEscape))
    {
        // Installed on the application, the filter sees the key whichever widget has the focus;
        // destroying this object removes it.
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        m_onEscape();
        // Swallows the key, so that the Escape which ends a drag does not also reach a dialog or
        // view.
        return true;
    }

private:
    std::function<void()> m_onEscape;
};

// A bar asks the splitter window before it moves: a derived splitter may
// refuse dragging.
class TrackedHandle : public QSplitterHandle {
public:
    TrackedHandle(Qt::Orientation orientation, QSplitter* parent) : QSplitterHandle(orientation, parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QSplitterHandle::mousePressEvent(event);
        // A refusal lasts for one press only.
        m_refused = false;
        CSplitterWnd* owner = OwnerOf(splitter());
        HWND hwnd = owner ? owner->m_hWnd : nullptr;
        // Qt's handle i lies before pane i, and handle 0 is never shown, so the bar between panes
        // 0 and 1 is handle 1 and becomes bar 0.
        int bar = splitter()->indexOf(this) - 1;
        if (owner != nullptr && bar >= 0) {
            int first = orientation() == Qt::Vertical ? CSplitterWnd::vSplitterBar1 : CSplitterWnd::hSplitterBar1;
            owner->StartTracking(first + bar);
            // StartTracking reports nothing back: a refusal shows as IsTracking still being false.
            // IsWindow is asked first, through the handle saved before the call, so that owner is
            // not touched if its window went away meanwhile.
            m_refused = !IsWindow(hwnd) || !owner->IsTracking();
        }
        if (m_refused) {
            event->accept();
            return;
        }
        if (owner != nullptr && owner->IsTracking())
            m_escape = new EscapeWatch(this, [this] { Cancel(); });
        QSplitterHandle::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_refused)
            return event->accept();
        QSplitterHandle::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Already null when Escape ended the drag and the watch has since been deleted; deleting
        // null does nothing.
        delete m_escape.data();
        if (m_refused) {
            m_refused = false;
            return event->accept();
        }
        QSplitterHandle::mouseReleaseEvent(event);
        // A column spans every row: the others follow the row dragged in.
        if (orientation() == Qt::Horizontal)
            if (auto* outer = qobject_cast<QSplitter*>(splitter()->parentWidget()))
                for (int r = 0; r < outer->count(); ++r)
                    if (auto* line = qobject_cast<QSplitter*>(outer->widget(r)); line && line != splitter())
                        line->setSizes(splitter()->sizes());
        // Comes after the rows are matched, because StopTracking reads the column sizes from row
        // 0, whichever row the bar was dragged in.
        if (event->button() == Qt::LeftButton)
            if (CSplitterWnd* owner = OwnerOf(splitter()); owner && owner->IsTracking())
                owner->StopTracking(TRUE);
    }

private:
    // The panes go back to their sizes, and the rest of the drag moves
    // nothing.
    void Cancel()
    {
        // Cancel runs inside the watch's own event filter, so the watch must outlive this call and
        // is deleted from the event loop.
        m_escape->deleteLater();
        // Makes later moves and the release skip Qt's handling, which would otherwise move the bar
        // away from the restored sizes.
        m_refused = true;
        if (CSplitterWnd* owner = OwnerOf(splitter()); owner && owner->IsTracking())
            owner->StopTracking(FALSE);
    }

    bool m_refused = false;
    QPointer<EscapeWatch> m_escape;
};

class TrackedSplitter : public QSplitter {
public:
    TrackedSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
    {
        setChildrenCollapsible(false);
    }

protected:
    // QSplitter calls this for its handles, which is how the bars of both the outer splitter and
    // the rows come to ask the owner.
    QSplitterHandle* createHandle() override { return new TrackedHandle(orientation(), this); }
};

// Where the bar after the pane at index lies, in the splitter's coordinates.
int BarPosition(const QSplitter& splitter, int index)
{
    QList<int> sizes = splitter.sizes();
    int at = 0;
    // Adds a handle's width for each pane after the first: with sizes 100 and 200 and a handle of
    // 5, index 0 gives 100 and index 1 gives 305.
    for (int i = 0; i <= index && i < sizes.size(); ++i)
        at += sizes[i] + (i > 0 ? splitter.handleWidth() : 0);
    return at;
}

} // namespace

QWidget* CSplitterWnd::CreateWidget(const CREATESTRUCT&, QWidget* parent)
{
    auto* outer = new TrackedSplitter(Qt::Vertical, parent);
    outer->setChildrenCollapsible(false);
    return outer;
}

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id)
{
    // A pane's id holds its column in the low four bits, so a 17th column would run into the next
    // row's ids.
    if (parent == nullptr || rows < 1 || columns < 1 || rows > 16 || columns > 16)
        return FALSE;
    m_rows = rows;
    m_columns = columns;
    // The vectors have exactly one entry per column or row, so elsewhere a check against m_columns
    // or m_rows is enough before indexing them. An ideal of 0 means none was set.
    m_idealColumns.assign(static_cast<size_t>(columns), 0);
    m_minColumns.assign(static_cast<size_t>(columns), 0);
    m_idealRows.assign(static_cast<size_t>(rows), 0);
    m_minRows.assign(static_cast<size_t>(rows), 0);
    if (!CreateEx(0, AFX_WND_CLASS, nullptr, style | WS_CHILD, 0, 0, 0, 0, parent->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id))))
        return FALSE;
    auto* outer = qobject_cast<QSplitter*>(GetWidget());
    // The row splitters are made at once, in order, since RowSplitter finds a row by its index in
    // the outer splitter.
    for (int r = 0; r < rows; ++r) {
        outer->addWidget(new TrackedSplitter(Qt::Horizontal, outer));
    }
    return TRUE;
}

void CSplitterWnd::PlaceChildWidget(HWND child, QWidget* widget, const CREATESTRUCT& cs)
{
    // Undoes IdFromRowCol: an offset of 18 from the first pane id is row 1, column 2. Ids below
    // the first pane or outside the grid belong to ordinary children and go to the base class.
    int id = static_cast<int>(reinterpret_cast<uintptr_t>(cs.hMenu)) - static_cast<int>(AFX_IDW_PANE_FIRST);
    int row = id / 16, column = id % 16;
    QSplitter* line = id >= 0 && row < m_rows && column < m_columns ? RowSplitter(GetWidget(), row) : nullptr;
    if (line == nullptr)
        return CWnd::PlaceChildWidget(child, widget, cs);
    // Panes keep their column order whatever order they are made in.
    int at = 0;
    // Stops at the first pane with a higher id: with columns 0 and 2 present, column 1 goes in at
    // index 1.
    while (at < line->count()) {
        HWND existing = afx::HwndOfWidget(line->widget(at));
        if (existing && ::GetDlgCtrlID(existing) > IdFromRowCol(row, column))
            break;
        ++at;
    }
    line->insertWidget(at, widget);
}

BOOL CSplitterWnd::CreateView(int row, int column, CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns || GetPane(row, column) != nullptr)
        return FALSE;
    // The view class is set in a copy, so the caller's context stays as it was.
    CCreateContext local;
    if (context)
        local = *context;
    local.m_pNewViewClass = viewClass;
    CObject* object = viewClass ? viewClass->CreateObject() : nullptr;
    auto* view = dynamic_cast<CWnd*>(object);
    if (view == nullptr) {
        delete object;
        return FALSE;
    }
    HMENU id = reinterpret_cast<HMENU>(static_cast<uintptr_t>(IdFromRowCol(row, column)));
    if (!view->CreateEx(0, AFX_FRAME_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, initialSize.cx, initialSize.cy,
                        m_hWnd, id, &local))
        return FALSE;
    // A size of 0 or less keeps the ideal set earlier. A positive one also resets the minimum to
    // 0, so a minimum has to be set after the view is created.
    if (initialSize.cx > 0)
        SetColumnInfo(column, initialSize.cx, 0);
    if (initialSize.cy > 0)
        SetRowInfo(row, initialSize.cy, 0);
    RecalcLayout();
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return nullptr;
    return FromHandlePermanent(::GetDlgItem(m_hWnd, IdFromRowCol(row, column)));
}

// On FALSE, row and column are left untouched; SetActivePane relies on this.
BOOL CSplitterWnd::IsChildPane(CWnd* window, int* row, int* column) const
{
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if (window && GetPane(r, c) == window) {
                if (row)
                    *row = r;
                if (column)
                    *column = c;
                return TRUE;
            }
    return FALSE;
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column < 0 || column >= m_columns)
        return;
    m_idealColumns[static_cast<size_t>(column)] = ideal;
    m_minColumns[static_cast<size_t>(column)] = minimum;
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    // Both results are 0 for a column outside the grid.
    current = minimum = 0;
    QSplitter* line = RowSplitter(GetWidget(), 0);
    if (column < 0 || column >= m_columns)
        return;
    minimum = m_minColumns[static_cast<size_t>(column)];
    QList<int> sizes = line ? line->sizes() : QList<int>();
    // Row 0 speaks for all rows. Until Qt has given the pane a width, the ideal stands in for it.
    current = column < sizes.size() && sizes[column] > 0 ? sizes[column] : m_idealColumns[static_cast<size_t>(column)];
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= m_rows)
        return;
    m_idealRows[static_cast<size_t>(row)] = ideal;
    m_minRows[static_cast<size_t>(row)] = minimum;
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    current = minimum = 0;
    auto* outer = qobject_cast<QSplitter*>(GetWidget());
    if (row < 0 || row >= m_rows)
        return;
    minimum = m_minRows[static_cast<size_t>(row)];
    QList<int> sizes = outer ? outer->sizes() : QList<int>();
    current = row < sizes.size() && sizes[row] > 0 ? sizes[row] : m_idealRows[static_cast<size_t>(row)];
}

// Sets the rows' heights, then gives every row the same column widths so the bars line up. The
// last row and column fill what is left, whatever their ideals say.
void CSplitterWnd::RecalcLayout()
{
    auto* outer = qobject_cast<QSplitter*>(GetWidget());
    if (outer == nullptr)
        return;
    QList<int> rows(m_idealRows.begin(), m_idealRows.end());
    StretchLast(*outer);
    outer->setSizes(FillWithLast(*outer, rows));
    QList<int> columns(m_idealColumns.begin(), m_idealColumns.end());
    for (int r = 0; r < m_rows; ++r)
        if (QSplitter* line = RowSplitter(outer, r)) {
            StretchLast(*line);
            line->setSizes(FillWithLast(*line, columns));
            for (int c = 0; c < line->count() && c < m_columns; ++c)
                line->widget(c)->setMinimumWidth(m_minColumns[static_cast<size_t>(c)]);
        }
}

// Accepts only bars that exist: three columns have bars 0 and 1. Any other hit returns with
// m_bTracking unchanged, which the handle's press takes as a refusal.
void CSplitterWnd::StartTracking(int hitTest)
{
    bool rowBar = hitTest >= vSplitterBar1 && hitTest <= vSplitterBar15 && hitTest - vSplitterBar1 < m_rows - 1;
    bool columnBar = hitTest >= hSplitterBar1 && hitTest <= hSplitterBar15 && hitTest - hSplitterBar1 < m_columns - 1;
    if (!rowBar && !columnBar)
        return;
    auto* outer = qobject_cast<QSplitter*>(GetWidget());
    QSplitter* bar = rowBar ? outer : RowSplitter(outer, 0);
    if (bar == nullptr)
        return;
    m_htTrack = hitTest;
    // Kept for StopTracking(FALSE); for a column bar, row 0's widths serve for every row.
    m_sizesBeforeTracking = bar->sizes();
    m_bTracking = TRUE;
}

void CSplitterWnd::StopTracking(BOOL accept)
{
    if (!m_bTracking)
        return;
    m_bTracking = FALSE;
    auto* outer = qobject_cast<QSplitter*>(GetWidget());
    if (outer == nullptr)
        return;
    bool rowBar = m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15;
    if (!accept) {
        if (rowBar)
            outer->setSizes(m_sizesBeforeTracking);
        else
            for (int r = 0; r < m_rows; ++r)
                if (QSplitter* line = RowSplitter(outer, r))
                    line->setSizes(m_sizesBeforeTracking);
        return;
    }
    // The panes keep the sizes they have now; the tracked one takes the
    // bar's place.
    QList<int> sizes =
        rowBar ? outer->sizes() : (RowSplitter(outer, 0) ? RowSplitter(outer, 0)->sizes() : QList<int>());
    std::vector<int>& ideal = rowBar ? m_idealRows : m_idealColumns;
    // All panes' sizes are stored, not just the tracked one's, or RecalcLayout below would put the
    // others back to older ideals.
    for (int i = 0; i < sizes.size() && static_cast<size_t>(i) < ideal.size(); ++i)
        ideal[static_cast<size_t>(i)] = sizes[i];
    if (rowBar) {
        int row = m_htTrack - vSplitterBar1;
        // Must precede RecalcLayout, as both the bar's position and the pane's start are read from
        // the splitter's present sizes.
        TrackRowSize(BarPosition(*outer, row), row);
    } else if (QSplitter* line = RowSplitter(outer, 0)) {
        int column = m_htTrack - hSplitterBar1;
        TrackColumnSize(BarPosition(*line, column), column);
    }
    m_htTrack = noHit;
    RecalcLayout();
}

void CSplitterWnd::TrackRowSize(int y, int row)
{
    auto* outer = qobject_cast<QSplitter*>(GetWidget());
    if (outer == nullptr || row < 0 || row >= m_rows)
        return;
    // The pane starts after the previous bar: with heights 100 and 200 and a handle of 5, row 1
    // has top 105, and y 305 gives 200.
    int top = row > 0 ? BarPosition(*outer, row - 1) + outer->handleWidth() : 0;
    m_idealRows[static_cast<size_t>(row)] = std::max(y - top, 0);
}

void CSplitterWnd::TrackColumnSize(int x, int column)
{
    QSplitter* line = RowSplitter(GetWidget(), 0);
    if (line == nullptr || column < 0 || column >= m_columns)
        return;
    int left = column > 0 ? BarPosition(*line, column - 1) + line->handleWidth() : 0;
    m_idealColumns[static_cast<size_t>(column)] = std::max(x - left, 0);
}

void CSplitterWnd::SetActivePane(int row, int column, CWnd* window)
{
    CWnd* pane = window ? window : GetPane(row, column);
    if (pane == nullptr)
        return;
    // A window that is not a pane still gets the focus below, but the recorded row and column stay
    // as they were.
    IsChildPane(pane, &m_activeRow, &m_activeColumn);
    pane->SetFocus();
    if (CFrameWnd* frame = GetParentFrame())
        if (pane->IsKindOf(RUNTIME_CLASS(CView)))
            frame->SetActiveView(static_cast<CView*>(pane));
}

// Answers from what SetActivePane last recorded, not from the focus; null if that cell has no
// pane.
CWnd* CSplitterWnd::GetActivePane(int* row, int* column) const
{
    if (row)
        *row = m_activeRow;
    if (column)
        *column = m_activeColumn;
    return GetPane(m_activeRow, m_activeColumn);
}

CSplitterWnd* CView::GetParentSplitter(const CWnd* window, BOOL)
{
    CWnd* parent = window ? window->GetParent() : nullptr;
    // Only the immediate parent counts: a view nested deeper inside a pane gets null.
    return parent && parent->IsKindOf(RUNTIME_CLASS(CSplitterWnd)) ? static_cast<CSplitterWnd*>(parent) : nullptr;
}
