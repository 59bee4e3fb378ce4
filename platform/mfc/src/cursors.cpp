// Cursors: the system's shapes as handles of their own (odd numbers, so
// they never meet an icon's), shown on the widget of the window under the
// mouse. A shape set through SetCursor lasts until the mouse moves again:
// each move takes it back before WM_SETCURSOR asks the windows afresh, so
// the window under the mouse (or its class cursor) decides, as on Windows.
#include "window_table.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <mfc/mouse.h>
#include <win32/error.h>
#include <win32/message.h>

namespace {

struct Shape {
    UINT id;
    Qt::CursorShape shape;
};

constexpr Shape kShapes[] = {
    {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},   {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},   {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor},   {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},      {32651, Qt::WhatsThisCursor},
};

HCURSOR HandleOf(UINT id) { return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(id) << 4 | 1); }

const Shape* ShapeOf(HCURSOR cursor)
{
    auto value = reinterpret_cast<uintptr_t>(cursor);
    if ((value & 0xF) != 1)
        return nullptr;
    for (const Shape& shape : kShapes)
        if (shape.id == value >> 4)
            return &shape;
    return nullptr;
}

struct CursorState {
    HCURSOR current = nullptr;
    // The widget whose cursor SetCursor set, taken back at the next move.
    QPointer<QWidget> shownOn;
};

CursorState& State()
{
    thread_local CursorState state;
    return state;
}

// The widget the mouse is over for the layer: the capturing window's, else
// the window's under the cursor.
QWidget* UnderMouse()
{
    if (HWND capture = afx::CaptureWindow())
        if (afx::WindowRecord* record = afx::Record(capture))
            return record->widget.data();
    QWidget* widget = QApplication::widgetAt(afx::CursorPos());
    return widget && afx::HwndOfWidget(widget) ? widget : nullptr;
}

} // namespace

namespace afx {

void TakeBackCursor()
{
    if (QWidget* widget = State().shownOn.data())
        widget->unsetCursor();
    State().shownOn = nullptr;
}

HCURSOR ClassCursor(HWND hwnd)
{
    char name[256] = {};
    WNDCLASSA info{};
    if (GetClassNameA(hwnd, name, sizeof name) == 0 || !GetClassInfoA(nullptr, name, &info))
        return nullptr;
    return info.hCursor;
}

} // namespace afx

HCURSOR LoadCursorA(HINSTANCE module, LPCSTR id)
{
    auto number = reinterpret_cast<uintptr_t>(id);
    if (module == nullptr && number < 0x10000)
        for (const Shape& shape : kShapes)
            if (shape.id == number)
                return HandleOf(shape.id);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR GetCursor() { return State().current; }

HCURSOR SetCursor(HCURSOR cursor)
{
    CursorState& state = State();
    HCURSOR previous = state.current;
    state.current = cursor;
    QWidget* widget = UnderMouse();
    if (widget == nullptr)
        return previous;
    if (state.shownOn && state.shownOn != widget)
        state.shownOn->unsetCursor();
    const Shape* shape = ShapeOf(cursor);
    widget->setCursor(cursor == nullptr ? Qt::BlankCursor : shape ? shape->shape : Qt::ArrowCursor);
    state.shownOn = widget;
    return previous;
}
