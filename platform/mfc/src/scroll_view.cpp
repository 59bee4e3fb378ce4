// Scroll views keep their sizes in pixels and move the window's contents by
// the difference whenever the position changes, so a view draws through
// OnPrepareDC's origin as if the whole total were on screen.
#include <algorithm>
#include <cstdlib>
#include <mfc/doc.h>
#include <mfc/gdi.h>
#include <mfc/scroll.h>

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

namespace {

// The wheel moves three lines a notch, as the desktop's setting has it.
constexpr int kWheelLines = 3;

// Measures through a memory DC set to the mapping mode. The metric modes have y pointing up, which
// can turn a height negative, so absolute values are taken. In MM_LOENGLISH at 96 dpi, 850 by 1100
// becomes 816 by 1056 pixels.
CSize ToDevice(int mapMode, SIZE logical)
{
    if (mapMode == MM_TEXT)
        return CSize(logical);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(mapMode);
    CSize size(logical);
    dc.LPtoDP(&size);
    return CSize(std::abs(size.cx), std::abs(size.cy));
}

} // namespace

void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line)
{
    m_nMapMode = mapMode;
    m_totalLog = CSize(std::max(0L, static_cast<long>(total.cx)), std::max(0L, static_cast<long>(total.cy)));
    m_totalDev = ToDevice(mapMode, m_totalLog);
    m_pageDev = ToDevice(mapMode, page);
    m_lineDev = ToDevice(mapMode, line);
    // A zero size, as in sizeDefault, asks for a default: a page is a tenth of the total and a
    // line a tenth of a page. Pages must be settled first because lines derive from them. A total
    // of 2000 gives 200 and 20.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // Before the window exists the sizes are only stored; OnSize sets up the bars from them later.
    if (m_hWnd != nullptr) {
        UpdateBars();
        Invalidate();
    }
}

// Gives the sizes in pixels, although SetScrollSizes took them in logical units.
void CScrollView::GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const
{
    mapMode = m_nMapMode;
    total = m_totalDev;
    page = m_pageDev;
    line = m_lineDev;
}

// The view keeps no position of its own; the scroll bars' state is the one record of it.
CPoint CScrollView::GetDeviceScrollPosition() const
{
    return CPoint(::GetScrollPos(m_hWnd, SB_HORZ), ::GetScrollPos(m_hWnd, SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const
{
    CPoint position = GetDeviceScrollPosition();
    // MM_TEXT needs no conversion, and 0 stands for no mode set, so in both cases the position
    // stays in pixels.
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SetMapMode(m_nMapMode);
        dc.DPtoLP(&position);
    }
    return position;
}

void CScrollView::ScrollToPosition(POINT logical)
{
    CPoint device(logical);
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SetMapMode(m_nMapMode);
        dc.LPtoDP(&device);
        // Where y points up, places below the origin have negative logical y. Taking the absolute
        // value accepts either sign, including the values GetScrollPosition returns.
        device.y = std::abs(device.y);
    }
    ScrollToDevicePosition(device);
}

BOOL CScrollView::ScrollToDevicePosition(CPoint device)
{
    CRect client;
    GetClientRect(&client);
    // The furthest position puts the end of the contents at the client's edge: a total of 1000 in
    // a client of 300 stops at 700. Contents smaller than the client give 0, which also keeps the
    // clamp's bounds in order.
    CPoint limit(std::max(0, static_cast<int>(m_totalDev.cx) - client.Width()),
                 std::max(0, static_cast<int>(m_totalDev.cy) - client.Height()));
    device.x = std::clamp(static_cast<int>(device.x), 0, static_cast<int>(limit.x));
    device.y = std::clamp(static_cast<int>(device.y), 0, static_cast<int>(limit.y));
    CPoint now = GetDeviceScrollPosition();
    if (device == now)
        return FALSE;
    ::SetScrollPos(m_hWnd, SB_HORZ, device.x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, device.y, TRUE);
    // Contents move opposite to the position: going from 100 to 160 shifts the pixels by -60. The
    // bars are set first, so painting the uncovered strip already gets the new origin from
    // OnPrepareDC.
    ScrollWindow(now.x - device.x, now.y - device.y);
    return TRUE;
}

void CScrollView::UpdateBars()
{
    // The bars take room from the client area, so a bar one direction needs
    // may make the other direction need one too.
    CRect client;
    GetClientRect(&client);
    // Say a client of 300 by 300 shows 290 by 500. The first pass brings up the vertical bar,
    // which leaves less than 290 across, and the second then brings up the horizontal one.
    for (int pass = 0; pass < 2; ++pass) {
        for (int bar : {SB_HORZ, SB_VERT}) {
            const int total = bar == SB_HORZ ? m_totalDev.cx : m_totalDev.cy;
            const int page = bar == SB_HORZ ? client.Width() : client.Height();
            // The range ends at total - 1 because both ends count. With a total of 500 and a page
            // of 300, the thumb stops at 499 - 299 = 200, the same limit ScrollToDevicePosition
            // works out.
            SCROLLINFO info{sizeof(SCROLLINFO),
                            SIF_RANGE | SIF_PAGE,
                            0,
                            std::max(0, total - 1),
                            static_cast<UINT>(std::max(0, page)),
                            0,
                            0};
            ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
        }
        CRect after;
        GetClientRect(&after);
        if (after == client)
            break;
        client = after;
    }
    // What lies past the end after a resize comes back into view.
    ScrollToDevicePosition(GetDeviceScrollPosition());
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    // Only screen drawing is shifted; with print info present the DC is left as it came. The
    // viewport origin is in device units, so the pixel position is used directly in every mapping
    // mode.
    if (dc != nullptr && info == nullptr && m_nMapMode != 0) {
        dc->SetMapMode(m_nMapMode);
        CPoint origin = GetDeviceScrollPosition();
        dc->SetViewportOrg(-origin.x, -origin.y);
    }
    CView::OnPrepareDC(dc, info);
}

void CScrollView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (m_nMapMode != 0)
        UpdateBars();
}

void CScrollView::OnScroll(int bar, UINT code)
{
    const bool horizontal = bar == SB_HORZ;
    const int line = horizontal ? m_lineDev.cx : m_lineDev.cy;
    const int page = horizontal ? m_pageDev.cx : m_pageDev.cy;
    const int total = horizontal ? m_totalDev.cx : m_totalDev.cy;
    CPoint position = GetDeviceScrollPosition();
    int& at = horizontal ? position.x : position.y;
    switch (code) {
    // At least one pixel, so that a line or page size of zero still moves the view.
    case SB_LINEUP: at -= std::max(line, 1); break;
    case SB_LINEDOWN: at += std::max(line, 1); break;
    case SB_PAGEUP: at -= std::max(page, 1); break;
    case SB_PAGEDOWN: at += std::max(page, 1); break;
    case SB_TOP: at = 0; break;
    // Past the real end on purpose; ScrollToDevicePosition cuts it back to total minus client.
    case SB_BOTTOM: at = total; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The scroll message carries just 16 bits of position, so the full thumb position is asked
        // of the bar.
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        ::GetScrollInfo(m_hWnd, bar, &info);
        at = info.nTrackPos;
        break;
    }
    default: return;
    }
    ScrollToDevicePosition(position);
}

void CScrollView::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    // A non-null bar is a control in the view, whose messages say nothing about the view's own
    // position.
    if (bar != nullptr)
        return CView::OnHScroll(code, 0, bar);
    OnScroll(SB_HORZ, code);
}

void CScrollView::OnVScroll(UINT code, UINT, CScrollBar* bar)
{
    if (bar != nullptr)
        return CView::OnVScroll(code, 0, bar);
    OnScroll(SB_VERT, code);
}

BOOL CScrollView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // Up and down when there is somewhere to go, else left and right.
    const bool vertical = m_totalDev.cy > client.Height();
    if (!vertical && m_totalDev.cx <= client.Width())
        return CView::OnMouseWheel(flags, delta, point);
    const int line = std::max(1, static_cast<int>(vertical ? m_lineDev.cy : m_lineDev.cx));
    // Multiplying before dividing lets part of a notch count: with a 20-pixel line, a delta of 120
    // gives -60 and a delta of 40 gives -20. A positive delta moves toward the start.
    const int step = -delta * kWheelLines * line / WHEEL_DELTA;
    CPoint position = GetDeviceScrollPosition();
    (vertical ? position.y : position.x) += step;
    return ScrollToDevicePosition(position);
}
