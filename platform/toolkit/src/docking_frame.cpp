#include <toolkit/docking_frame.h>

#include "dock_place.h"

#include <QDockWidget>
#include <QMainWindow>
#include <algorithm>

IMPLEMENT_DYNCREATE(SECFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(SECMDIFrameWnd, CMDIFrameWnd)

using toolkit::kDockCol;
using toolkit::kDockRow;

void SECDockControlBarAt(CFrameWnd* frame, CControlBar* bar, UINT dockBarId, int col, int row, float pctWidth,
                         int height)
{
    if (frame == nullptr || bar == nullptr)
        return;
    frame->DockControlBar(bar, dockBarId);
    auto* window = qobject_cast<QMainWindow*>(frame->GetWidget());
    auto* dock = qobject_cast<QDockWidget*>(bar->GetWidget());
    if (window == nullptr || dock == nullptr || dock->isFloating())
        return;
    const Qt::DockWidgetArea area = window->dockWidgetArea(dock);
    const bool horizontalSide = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    const Qt::Orientation along = horizontalSide ? Qt::Horizontal : Qt::Vertical;
    const Qt::Orientation across = horizontalSide ? Qt::Vertical : Qt::Horizontal;
    // A bar of the same row goes beside the last one of lower column; a bar
    // of a row of its own starts a new line.
    QDockWidget* before = nullptr;
    for (QDockWidget* other : window->findChildren<QDockWidget*>()) {
        if (other == dock || other->isFloating() || other->isHidden() || window->dockWidgetArea(other) != area)
            continue;
        if (other->property(kDockRow).toInt() == row && other->property(kDockCol).toInt() <= col &&
            (before == nullptr || before->property(kDockCol).toInt() < other->property(kDockCol).toInt()))
            before = other;
    }
    dock->setProperty(kDockRow, row);
    dock->setProperty(kDockCol, col);
    if (before)
        window->splitDockWidget(before, dock, along);
    else
        window->addDockWidget(area, dock, across);
    // The main window sizes only the docks it lays out; a hidden bar takes
    // its extent now so that it has it when it is shown.
    const bool hidden = dock->isHidden();
    if (hidden)
        dock->show();
    const int length = horizontalSide ? window->width() : window->height();
    const float share = std::clamp(pctWidth, 0.0f, 1.0f);
    if (before && share > 0.0f && share < 1.0f)
        window->resizeDocks({dock}, {static_cast<int>(share * static_cast<float>(length))}, along);
    if (height > 0)
        window->resizeDocks({dock}, {height}, across);
    if (hidden)
        dock->hide();
}

UINT SECFreeControlBarID(const CFrameWnd* frame, UINT start)
{
    UINT id = start;
    while (frame && id != 0 && frame->GetDlgItem(static_cast<int>(id)) != nullptr)
        ++id;
    return id;
}

void SECFrameWnd::DockControlBarEx(CControlBar* bar, UINT dockBarId, int col, int row, float pctWidth, int height)
{
    SECDockControlBarAt(this, bar, dockBarId, col, row, pctWidth, height);
}

void SECMDIFrameWnd::DockControlBarEx(CControlBar* bar, UINT dockBarId, int col, int row, float pctWidth, int height)
{
    SECDockControlBarAt(this, bar, dockBarId, col, row, pctWidth, height);
}

BOOL SECFrameWnd::ActivateMenu(UINT menuId) { return SECActivateMenu(*this, m_menuTable, menuId); }

BOOL SECMDIFrameWnd::ActivateMenu(UINT menuId) { return SECActivateMenu(*this, m_menuTable, menuId); }
