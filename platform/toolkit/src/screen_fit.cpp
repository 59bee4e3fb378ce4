/*
 * Brings a window rectangle back into view when it touches no current screen. OntoAScreen returns
 * it unchanged at the first screen it overlaps, and otherwise moves it onto the work area with the
 * smallest Distance.
 */
#include "screen_fit.h"

#include <mfc/services.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace toolkit {

namespace {

// Squared gap between the rectangles, 0 on an axis where they overlap: gaps of 30 and 40 give
// 2500. The 64-bit arithmetic keeps far-off coordinates from overflowing.
long long Distance(const RECT& area, const RECT& r)
{
    const long long dx =
        std::max({0LL, static_cast<long long>(area.left) - r.right, static_cast<long long>(r.left) - area.right});
    const long long dy =
        std::max({0LL, static_cast<long long>(area.top) - r.bottom, static_cast<long long>(r.top) - area.bottom});
    return dx * dx + dy * dy;
}

} // namespace

RECT OntoAScreen(RECT r)
{
    const std::vector<AFX_SCREEN> screens = AfxServices().Screens();
    const RECT* nearest = nullptr;
    long long best = std::numeric_limits<long long>::max();
    for (const AFX_SCREEN& screen : screens) {
        const RECT& s = screen.rect;
        if (r.left < s.right && r.right > s.left && r.top < s.bottom && r.bottom > s.top)
            return r;
        if (const long long d = Distance(screen.workArea, r); d < best) {
            best = d;
            nearest = &screen.workArea;
        }
    }
    if (nearest == nullptr)
        return r;
    // The size is cut first so that clamp gets a valid range. In a work area from 0 to 1920, a
    // window from 2000 to 2400 keeps its width of 400 and moves to x = 1520.
    const LONG cx = std::min(r.right - r.left, nearest->right - nearest->left);
    const LONG cy = std::min(r.bottom - r.top, nearest->bottom - nearest->top);
    const LONG x = std::clamp(r.left, nearest->left, nearest->right - cx);
    const LONG y = std::clamp(r.top, nearest->top, nearest->bottom - cy);
    return RECT{x, y, x + cx, y + cy};
}

} // namespace toolkit
