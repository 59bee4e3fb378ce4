// Windows' update regions. What a window invalidates waits in its record
// until the thread goes back to its event loop (or UpdateWindow), and only
// then goes to Qt to paint: ValidateRect takes back what the same handler
// invalidated, and paints come after the messages that wait, as on Windows.
// Qt paints a widget's children with it, so a window's children are always
// painted with the part of it they cover.
#include "drawing_layer.h"
#include "gdi_internal.h"
#include "window_table.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <vector>

namespace {

std::vector<HWND>& Waiting()
{
    static std::vector<HWND> waiting;
    return waiting;
}

bool& HandOverAsked()
{
    static bool asked = false;
    return asked;
}

QWidget* ClientWidget(HWND hwnd)
{
    CWnd* wnd = IsWindow(hwnd) ? CWnd::FromHandle(hwnd) : nullptr;
    return wnd ? wnd->GetContainerWidget() : nullptr;
}

QRegion ClientArea(HWND hwnd)
{
    QWidget* client = ClientWidget(hwnd);
    return client ? QRegion(client->rect()) : QRegion();
}

// Gives Qt what the window has waiting to be painted.
void HandOver(HWND hwnd)
{
    afx::WindowRecord* record = afx::Record(hwnd);
    if (record == nullptr)
        return;
    QRegion region = std::exchange(record->updateRegion, QRegion());
    bool frame = std::exchange(record->updateFrame, false);
    if (frame) {
        if (QWidget* widget = record->widget.data())
            widget->update();
    }
    if (QWidget* client = ClientWidget(hwnd); client && !region.isEmpty())
        client->update(region);
}

void HandOverAll()
{
    HandOverAsked() = false;
    std::vector<HWND> waiting = std::exchange(Waiting(), {});
    for (HWND hwnd : waiting)
        HandOver(hwnd);
}

void Invalidate(HWND hwnd, const QRegion& region, bool frame)
{
    afx::WindowRecord* record = afx::Record(hwnd);
    if (record == nullptr || (region.isEmpty() && !frame))
        return;
    bool waited = !record->updateRegion.isEmpty() || record->updateFrame;
    record->updateRegion += region;
    record->updateFrame = record->updateFrame || frame;
    if (waited)
        return;
    Waiting().push_back(hwnd);
    if (HandOverAsked())
        return;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        HandOverAsked() = true;
        QMetaObject::invokeMethod(app, HandOverAll, Qt::QueuedConnection);
    } else {
        HandOverAll();
    }
}

void Validate(HWND hwnd, const QRegion& region, bool frame)
{
    afx::WindowRecord* record = afx::Record(hwnd);
    if (record == nullptr)
        return;
    record->updateRegion -= region;
    if (frame)
        record->updateFrame = false;
}

QRegion Area(HWND hwnd, const RECT* rect, const CRgn* region)
{
    if (region)
        return region->Region();
    if (rect)
        return QRegion(afx::gdi::ToQRect(*rect).normalized());
    return ClientArea(hwnd);
}

void Descendants(HWND hwnd, std::vector<HWND>& into)
{
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        into.push_back(child);
        Descendants(child, into);
    }
}

// A region of the window's client area in a descendant's client coordinates.
QRegion InChild(HWND hwnd, HWND child, const QRegion& region)
{
    QWidget* from = ClientWidget(hwnd);
    QWidget* to = ClientWidget(child);
    if (from == nullptr || to == nullptr)
        return QRegion();
    return region.translated(to->mapFrom(from, QPoint(0, 0))) & to->rect();
}

} // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL)
{
    if (!IsWindow(hwnd))
        return FALSE;
    Invalidate(hwnd, Area(hwnd, rect, nullptr), false);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    if (!IsWindow(hwnd))
        return FALSE;
    Validate(hwnd, Area(hwnd, rect, nullptr), rect == nullptr);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    afx::WindowRecord* record = afx::Record(hwnd);
    if (record == nullptr)
        return FALSE;
    HandOver(hwnd);
    Waiting().erase(std::remove(Waiting().begin(), Waiting().end(), hwnd), Waiting().end());
    // Qt paints a top-level window's waiting parts in one go, whoever
    // asked for them; within a paint the rest follows that paint.
    if (QWidget* widget = record->widget.data(); widget && !afx::InsidePaint())
        QCoreApplication::sendPostedEvents(widget->window(), QEvent::UpdateRequest);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags)
{
    if (!IsWindow(hwnd))
        return FALSE;
    const QRegion area = Area(hwnd, rect, CRgn::FromHandle(region));
    const bool frame = (flags & RDW_FRAME) && rect == nullptr && region == nullptr;
    std::vector<HWND> windows{hwnd};
    if (flags & RDW_ALLCHILDREN)
        Descendants(hwnd, windows);
    for (HWND window : windows) {
        QRegion part = window == hwnd ? area : InChild(hwnd, window, area);
        if (flags & RDW_INVALIDATE)
            Invalidate(window, part, frame && window == hwnd);
        else if (flags & RDW_VALIDATE)
            Validate(window, part, frame && window == hwnd);
    }
    if (flags & RDW_UPDATENOW)
        for (HWND window : windows)
            UpdateWindow(window);
    return TRUE;
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }

void CWnd::InvalidateRgn(CRgn* region, BOOL)
{
    if (IsWindow(m_hWnd))
        ::Invalidate(m_hWnd, Area(m_hWnd, nullptr, region), false);
}

void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }

void CWnd::ValidateRgn(CRgn* region)
{
    if (IsWindow(m_hWnd))
        Validate(m_hWnd, Area(m_hWnd, nullptr, region), region == nullptr);
}

void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn* region, UINT flags)
{
    return ::RedrawWindow(m_hWnd, rect, region ? static_cast<HRGN>(region->GetSafeHandle()) : nullptr, flags);
}
