/*
 * Saves where a frame's bars are into a persistent tree node and puts them back from it. Each bar
 * is one string entry, named by its control id, holding the dock bar in hex and eight decimal
 * numbers. Saving reads the row and column that SECDockControlBarAt left on the dock widget;
 * loading checks the entries, sorts them and replays them through FloatControlBar or
 * SECDockControlBarAt. The bars must exist before loading, as an entry without its bar is skipped.
 */
#include <toolkit/dock_state.h>

#include "dock_place.h"
#include "screen_fit.h"

#include <QDockWidget>
#include <QMainWindow>
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <toolkit/docking_frame.h>
#include <vector>

namespace {

// One bar's entry: its dock bar (AFX_IDW_DOCKBAR_*, AFX_IDW_DOCKBAR_FLOAT
// when floating), row, column, shown, extent across its side, and its
// floating rectangle.
struct BarPlace {
    // Taken from the entry's name, not from its text.
    UINT id = 0;
    UINT dockBar = 0;
    int row = 0;
    int col = 0;
    int visible = 1;
    int extent = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

// Returns 0 for a dock widget that is on none of the four sides, which makes SECSaveDockState
// leave the bar out.
UINT DockBarOfArea(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::TopDockWidgetArea: return AFX_IDW_DOCKBAR_TOP;
    case Qt::LeftDockWidgetArea: return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea: return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomDockWidgetArea: return AFX_IDW_DOCKBAR_BOTTOM;
    default: return 0;
    }
}

// The limit of 1 << 20 keeps sums such as x + cx far from overflowing an int. A floating bar needs
// a position and a size above zero, a docked one only an extent above zero. The range test on
// dockBar relies on the four side ids being consecutive, top first and bottom last.
bool Valid(const BarPlace& p)
{
    constexpr int far = 1 << 20;
    const bool coordinates = p.x > -far && p.x < far && p.y > -far && p.y < far;
    if (p.row < 0 || p.col < 0 || (p.visible != 0 && p.visible != 1))
        return false;
    if (p.dockBar == AFX_IDW_DOCKBAR_FLOAT)
        return coordinates && p.cx > 0 && p.cy > 0 && p.cx < far && p.cy < far;
    return p.dockBar >= AFX_IDW_DOCKBAR_TOP && p.dockBar <= AFX_IDW_DOCKBAR_BOTTOM && p.extent > 0 && p.extent < far;
}

// The final %c catches trailing text: nine numbers alone give a count of 9, nine followed by "x"
// give 10, and a short line gives less. On failure place may be partly filled, so the caller must
// drop it.
bool Parse(const CString& text, BarPlace& place)
{
    char tail = 0;
    const int read =
        std::sscanf(text.GetString(), "%x %d %d %d %d %d %d %d %d%c", &place.dockBar, &place.row, &place.col,
                    &place.visible, &place.extent, &place.x, &place.y, &place.cx, &place.cy, &tail);
    return read == 9 && Valid(place);
}

} // namespace

void SECSaveDockState(const CFrameWnd& frame, SECPersistentTreeNode& node)
{
    auto* window = qobject_cast<QMainWindow*>(frame.GetWidget());
    if (window == nullptr)
        return;
    for (CWnd* child = frame.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        auto* bar = dynamic_cast<CControlBar*>(child);
        auto* dock = bar ? qobject_cast<QDockWidget*>(bar->GetWidget()) : nullptr;
        if (dock == nullptr)
            continue;
        BarPlace p;
        p.dockBar = dock->isFloating() ? AFX_IDW_DOCKBAR_FLOAT : DockBarOfArea(window->dockWidgetArea(dock));
        if (p.dockBar == 0)
            continue;
        p.row = dock->property(toolkit::kDockRow).toInt();
        p.col = dock->property(toolkit::kDockCol).toInt();
        p.visible = bar->IsVisible() ? 1 : 0;
        // A bar 300 wide and 40 high saves 40 at the top or bottom and 300 at the left or right.
        const bool horizontalSide = p.dockBar == AFX_IDW_DOCKBAR_TOP || p.dockBar == AFX_IDW_DOCKBAR_BOTTOM;
        p.extent = horizontalSide ? dock->height() : dock->width();
        // The frame's corner, as the bar is floated at it.
        p.x = dock->pos().x();
        p.y = dock->pos().y();
        p.cx = dock->width();
        p.cy = dock->height();
        CString name, text;
        name.Format("Bar%u", static_cast<unsigned>(bar->GetDlgCtrlID()));
        text.Format("%x %d %d %d %d %d %d %d %d", p.dockBar, p.row, p.col, p.visible, p.extent, p.x, p.y, p.cx, p.cy);
        node.SetStringValue(name, text);
    }
}

// Returns how many bars were restored; entries that are malformed or name no dockable bar are
// skipped without stopping the rest.
int SECLoadDockState(CFrameWnd& frame, const SECPersistentTreeNode& node)
{
    std::vector<BarPlace> places;
    for (const SECPTNEntry& entry : node.GetEntries()) {
        BarPlace p;
        unsigned id = 0;
        char tail = 0;
        // "Bar12" converts one item and passes, while "Bar12x" converts two and is refused.
        if (entry.type != SECPTNEntry::String || std::sscanf(entry.name.GetString(), "Bar%u%c", &id, &tail) != 1 ||
            id == 0 || id > 0xFFFF)
            continue;
        p.id = id;
        auto* bar = frame.GetControlBar(p.id);
        if (bar == nullptr || qobject_cast<QDockWidget*>(bar->GetWidget()) == nullptr ||
            !Parse(CString(entry.bytes.c_str()), p))
            continue;
        places.push_back(p);
    }
    // Floating bars leave their sides first; then lines are rebuilt from the
    // frame's edge outwards, each from its first column, so every bar finds
    // the bars before it in place and takes its extent among them.
    const auto key = [](const BarPlace& p) {
        // False sorts before true, which puts floating bars first. On one side, row 0 column 1
        // comes before row 1 column 0.
        return std::tuple(p.dockBar != AFX_IDW_DOCKBAR_FLOAT, p.dockBar, p.row, p.col);
    };
    std::sort(places.begin(), places.end(), [&key](const BarPlace& a, const BarPlace& b) { return key(a) < key(b); });
    for (const BarPlace& p : places) {
        // Neither pointer needs a test here, as only bars that passed both lookups were added to
        // places.
        CControlBar* bar = frame.GetControlBar(p.id);
        auto* dock = qobject_cast<QDockWidget*>(bar->GetWidget());
        if (p.dockBar == AFX_IDW_DOCKBAR_FLOAT) {
            const RECT r = toolkit::OntoAScreen(RECT{p.x, p.y, p.x + p.cx, p.y + p.cy});
            frame.FloatControlBar(bar, CPoint(r.left, r.top), bar->GetBarStyle() & CBRS_ALIGN_ANY);
            dock->resize(r.right - r.left, r.bottom - r.top);
        } else {
            // The share of 1.0 skips the resize along the row; only the saved extent across the
            // side is asked for.
            SECDockControlBarAt(&frame, bar, p.dockBar, p.col, p.row, 1.0f, p.extent);
        }
        // Done before the next bar is placed, because SECDockControlBarAt ignores hidden bars when
        // it looks for a neighbour.
        frame.ShowControlBar(bar, p.visible, FALSE);
    }
    return static_cast<int>(places.size());
}
