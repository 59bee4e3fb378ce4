/*
 * Shows a row of command buttons inside a dock widget, built from m_buttons, a list of command ids
 * in which 0 marks a separator. Changes to the list lead to Rebuild, which makes the row's actions
 * anew and lets FitDock limit the dock to their length. Clicks are posted to the frame as
 * commands, and event filters on the buttons supply tips and, while customising, drags. A drag
 * ends in DropButton on the bar that takes it and then in EndButtonDrag on the bar it came from.
 * Filters and click handlers keep the window handle and look the bar up when needed.
 */
#include <toolkit/custom_toolbar.h>

#include "qt_text.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDrag>
#include <QMouseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QEvent>
#include <QHelpEvent>
#include <QLayout>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionDockWidget>
#include <QToolBar>
#include <QToolButton>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <utility>
#include <mfc/frame.h>
#include <mfc/tooltips.h>
#include <toolkit/control_bar_manager.h>

IMPLEMENT_DYNAMIC(SECCustomToolBar, SECControlBar)

namespace {

constexpr const char* kToolsName = "sec_toolbar_buttons";
constexpr int kLargeFactor = 2;
constexpr int kDefaultPicture = 16;

// The gripper of a docked bar is its title turned on its side: a title
// longer than the bar gives way to a tool bar's handle rather than being cut
// to a letter and dots.
class GripperStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* title =
            element == CE_DockWidgetTitle ? qstyleoption_cast<const QStyleOptionDockWidget*>(option) : nullptr;
        if (title == nullptr || title->title.isEmpty())
            return QProxyStyle::drawControl(element, option, painter, widget);
        QStyleOptionDockWidget shown(*title);
        const QRect room = subElementRect(SE_DockWidgetTitleBarText, title, widget);
        const int length = title->verticalTitleBar ? room.height() : room.width();
        // elidedText returns the text unchanged when it fits, so equality tells whether the whole
        // title can be shown.
        const bool whole = title->fontMetrics.elidedText(title->title, Qt::ElideRight, length) == title->title;
        // Only the text is dropped; the base style still paints the rest of the title bar below.
        if (!whole)
            shown.title.clear();
        QProxyStyle::drawControl(element, &shown, painter, widget);
        if (whole)
            return;
        // A tool bar's handle marks where the bar is taken to be moved.
        QStyleOption handle(*title);
        handle.rect = room;
        // A title turned on its side stands at the start of a horizontal row, so the handle is
        // drawn as for a horizontal tool bar, and the other way round.
        handle.state = title->verticalTitleBar ? (title->state | State_Horizontal) : (title->state & ~State_Horizontal);
        proxy()->drawPrimitive(PE_IndicatorToolBarHandle, &handle, painter, widget);
    }
};

// Asks the frame for a button's tip each time one is about to show, or
// keeps tips away while the bar shows none.
class TipFilter : public QObject {
public:
    TipFilter(HWND bar, UINT id, QObject* parent) : QObject(parent), m_bar(bar), m_id(id) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* bar = dynamic_cast<SECCustomToolBar*>(CWnd::FromHandlePermanent(m_bar));
        const CString tip = bar && bar->ShowsToolTips() ? bar->GetButtonTip(m_id) : CString();
        if (tip.IsEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), toolkit::ToQt(tip.str()),
                               static_cast<QWidget*>(watched));
        // The event is consumed even without a tip, otherwise Qt would show the action's own text.
        return true;
    }

private:
    HWND m_bar;
    UINT m_id;
};

constexpr const char* kButtonMime = "application/x-vog-toolbar-button";
// The bar and place a button was dragged from: "<bar id> <index>".
constexpr const char* kFromMime = "application/x-vog-toolbar-button-from";

// Drags a button of the bar while its manager customises; a click goes on
// being a click otherwise.
class ButtonDrag : public QObject {
public:
    ButtonDrag(HWND bar, int index, UINT id, QObject* parent) : QObject(parent), m_bar(bar), m_index(index), m_id(id) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
            return false;
        // The bar is looked up each time: its widgets may outlive it.
        auto* bar = dynamic_cast<SECCustomToolBar*>(CWnd::FromHandlePermanent(m_bar));
        if (bar == nullptr || !bar->IsCustomizing())
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_pressed = mouse->position().toPoint();
            m_armed = true;
            // The button never sees the press, so customising a bar does not set off its commands.
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            m_armed = false;
            return true;
        }
        if (type == QEvent::MouseMove && m_armed && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - m_pressed).manhattanLength() >= QApplication::startDragDistance()) {
            // Disarmed before exec, which runs an event loop of its own, so that further mouse
            // moves cannot start a second drag.
            m_armed = false;
            // The drag belongs to the row, which outlives this button.
            const int index = m_index;
            // Copied because the button, and this filter with it, can be destroyed while exec
            // runs; the members are not read after that.
            const UINT id = m_id;
            auto* drag = new QDrag(bar->GetToolsWidget());
            drag->setMimeData(SECCustomToolBar::ButtonDragData(id, static_cast<UINT>(bar->GetDlgCtrlID()), index));
            const Qt::DropAction done = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
            // A drop that nobody takes ends as IgnoreAction, so keep is FALSE and the button
            // leaves the bar: dragging it off removes it.
            bar->EndButtonDrag(index, id, done == Qt::CopyAction);
            return true;
        }
        return false;
    }

private:
    HWND m_bar;
    int m_index;
    UINT m_id;
    QPoint m_pressed;
    bool m_armed = false;
};

// Takes the buttons dragged onto the bar's row of buttons.
class DropTarget : public QObject {
public:
    DropTarget(HWND bar, QObject* parent) : QObject(parent), m_bar(bar) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        // Drags without a button in them are left to Qt's own handling.
        if (!drop->mimeData() || !drop->mimeData()->hasFormat(kButtonMime))
            return false;
        // A button of another bar moves here: that bar lets it go.
        Qt::DropAction action = drop->mimeData()->hasFormat(kFromMime) ? Qt::MoveAction : Qt::CopyAction;
        // Entering and moving only announce the action; the bar's list is touched on the drop
        // alone.
        if (type == QEvent::Drop) {
            auto* bar = dynamic_cast<SECCustomToolBar*>(CWnd::FromHandlePermanent(m_bar));
            BOOL within = FALSE;
            if (bar == nullptr || !bar->DropButton(*drop->mimeData(), drop->position().toPoint(), &within))
                return false;
            // A button dropped on its own bar reports a copy, so that the source does not take it
            // for one that has left.
            if (within)
                action = Qt::CopyAction;
        }
        drop->setDropAction(action);
        drop->accept();
        return true;
    }

private:
    HWND m_bar;
};

// Carries the result of a command's update handler to its QAction. SetText does nothing, so the
// label stays as Rebuild made it.
class CustomToolCmdUI : public CCmdUI {
public:
    QToolBar* tools = nullptr;
    QAction* action = nullptr;
    void Enable(BOOL on) override
    {
        // Tells DoUpdate that a handler has chosen the state, so the default for commands without
        // a handler is not put over it.
        m_bEnableChanged = TRUE;
        if (action)
            action->setEnabled(on);
    }
    void SetCheck(int check) override
    {
        if (action) {
            // A QAction ignores setChecked until it is checkable, so the order matters.
            action->setCheckable(true);
            action->setChecked(check != 0);
        }
    }
    void SetText(LPCSTR) override {}
};

// The parts of the command's string "prompt\ntip"; a button without a
// picture shows its tip, else its number.
void TextsOf(UINT id, CString& prompt, CString& label)
{
    CString text;
    // The number is put in first and stays when there is no string or no tip part: "Opens a
    // file\nOpen" gives the label "Open", while "Opens a file" keeps the number.
    label.Format("%u", id);
    if (!text.LoadString(id))
        return;
    const int cut = text.Find('\n');
    prompt = cut >= 0 ? text.Left(cut) : text;
    if (cut >= 0 && cut + 1 < text.GetLength())
        label = text.Mid(cut + 1);
}

} // namespace

SECCustomToolBar::SECCustomToolBar() = default;

SECCustomToolBar::~SECCustomToolBar() = default;

BOOL SECCustomToolBar::CreateToolBar(CFrameWnd* frame, LPCSTR title, UINT id, DWORD alignment, DWORD exStyle,
                                     SECToolBarManager* manager)
{
    m_pManager = manager;
    m_strTitle = title ? title : "";
    if (!Create(frame, m_strTitle, WS_CHILD | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, exStyle, id))
        return FALSE;
    // The row and the window handle exist only once Create has succeeded, so the drop filter is
    // added after it.
    if (QToolBar* tools = GetToolsWidget()) {
        tools->setAcceptDrops(true);
        tools->installEventFilter(new DropTarget(m_hWnd, tools));
    }
    EnableDocking(alignment);
    return TRUE;
}

QWidget* SECCustomToolBar::CreateWidget(const CREATESTRUCT& cs, QWidget* parent)
{
    QWidget* dock = SECControlBar::CreateWidget(cs, parent);
    auto* dockWidget = qobject_cast<QDockWidget*>(dock);
    if (QWidget* client = dockWidget ? dockWidget->widget() : nullptr; client && client->layout()) {
        auto* tools = new QToolBar(client);
        // GetToolsWidget finds the row again by this name among the client's direct children.
        tools->setObjectName(kToolsName);
        // The dock does the moving and floating, so the inner row must not offer its own.
        tools->setMovable(false);
        tools->setFloatable(false);
        tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
        client->layout()->addWidget(tools);
    }
    return dock;
}

QToolBar* SECCustomToolBar::GetToolsWidget() const
{
    QWidget* client = GetContainerWidget();
    return client ? client->findChild<QToolBar*>(kToolsName, Qt::FindDirectChildrenOnly) : nullptr;
}

void SECCustomToolBar::SetTitle(LPCSTR title)
{
    m_strTitle = title ? title : "";
    if (QWidget* widget = GetWidget())
        widget->setWindowTitle(toolkit::ToQt(m_strTitle.str()));
}

UINT SECCustomToolBar::GetItemID(int index) const
{
    // Out of range gives 0, the same as a separator; a caller that must tell them apart has to
    // check the index too.
    return index >= 0 && index < GetButtonCount() ? m_buttons[static_cast<size_t>(index)] : 0;
}

int SECCustomToolBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] == id)
            return static_cast<int>(i);
    return -1;
}

BOOL SECCustomToolBar::SetButtons(const UINT* ids, int count)
{
    if (count < 0 || (ids == nullptr && count > 0))
        return FALSE;
    m_buttons.assign(ids, ids + count);
    Rebuild();
    return TRUE;
}

BOOL SECCustomToolBar::InsertButton(int index, UINT id)
{
    // An index outside the list, such as -1, means the end.
    if (index < 0 || index > GetButtonCount())
        index = GetButtonCount();
    m_buttons.insert(m_buttons.begin() + index, id);
    Rebuild();
    return TRUE;
}

BOOL SECCustomToolBar::RemoveButton(int index)
{
    if (index < 0 || index >= GetButtonCount())
        return FALSE;
    m_buttons.erase(m_buttons.begin() + index);
    Rebuild();
    return TRUE;
}

QMimeData* SECCustomToolBar::ButtonDragData(UINT id, UINT fromBar, int fromIndex)
{
    auto* data = new QMimeData;
    data->setData(kButtonMime, QByteArray::number(id));
    // The source is written only when both parts are known. Button 3 of bar 200 becomes "200 3";
    // data without a source is treated as a copy by the drop target.
    if (fromBar != 0 && fromIndex >= 0)
        data->setData(kFromMime, QByteArray::number(fromBar) + ' ' + QByteArray::number(fromIndex));
    return data;
}

BOOL SECCustomToolBar::DropButton(const QMimeData& data, const QPoint& at, BOOL* withinBar)
{
    if (withinBar)
        *withinBar = FALSE;
    QToolBar* tools = GetToolsWidget();
    bool read = false;
    const uint id = data.data(kButtonMime).toUInt(&read);
    if (tools == nullptr || !read)
        return FALSE;
    // Before the button under the point; past the last one, at the end.
    int index = GetButtonCount();
    if (QAction* under = tools->actionAt(at)) {
        // The position of an action is also its index in m_buttons, because Rebuild adds exactly
        // one action per entry, separators included.
        const int found = static_cast<int>(tools->actions().indexOf(under));
        if (found >= 0)
            index = found;
    }
    const QList<QByteArray> from = data.data(kFromMime).split(' ');
    bool barRead = false, placeRead = false;
    const uint fromBar = from.size() == 2 ? from[0].toUInt(&barRead) : 0;
    const int fromIndex = from.size() == 2 ? from[1].toInt(&placeRead) : -1;
    // The drag counts as the bar's own only if the named place still holds this id. The range
    // check matters for id 0, which GetItemID also returns for a bad index.
    if (barRead && placeRead && fromBar == static_cast<UINT>(GetDlgCtrlID()) && GetItemID(fromIndex) == id &&
        fromIndex < GetButtonCount()) {
        // Its own button moves once its drag has ended.
        m_nPendingMove = index;
        if (withinBar)
            *withinBar = TRUE;
        return TRUE;
    }
    // A button from elsewhere is inserted at once; if it came from another bar, that bar removes
    // its copy in EndButtonDrag.
    return InsertButton(index, id);
}

void SECCustomToolBar::EndButtonDrag(int index, UINT id, BOOL keep)
{
    // Taking the value also resets it, so a move noted for this drag cannot leak into the next
    // one.
    const int moveTo = std::exchange(m_nPendingMove, -1);
    QToolBar* tools = GetToolsWidget();
    if (tools == nullptr)
        return;
    // The buttons change after the dragged button's own event is over, as
    // they are made anew.
    QTimer::singleShot(0, tools, [this, index, id, keep, moveTo] {
        // The list may have changed before the timer fires, so the place must still hold the same
        // id.
        if (index < 0 || index >= GetButtonCount() || GetItemID(index) != id)
            return;
        if (moveTo >= 0) {
            m_buttons.erase(m_buttons.begin() + index);
            // The target was counted with the button still in place. In A B C D, moving A before C
            // has index 0 and moveTo 2: after the erase it goes in at 1, giving B A C D. Moving D
            // before B has moveTo 1, which needs no correction.
            InsertButton(moveTo > index ? moveTo - 1 : moveTo, id);
        } else if (!keep) {
            RemoveButton(index);
        }
    });
}

void SECCustomToolBar::SetLook(BOOL cool, BOOL large, BOOL tips)
{
    // Tips are not part of the test, since TipFilter asks the bar at each event and needs no new
    // buttons.
    const bool changed = m_bCool != cool || m_bLarge != large;
    m_bCool = cool;
    m_bLarge = large;
    m_bTips = tips;
    // The gripper stands at the start of the row, as a tool bar's does.
    if (auto* dock = qobject_cast<QDockWidget*>(GetWidget())) {
        dock->setFeatures(dock->features() | QDockWidget::DockWidgetVerticalTitleBar);
        // SetLook can be called again, so the style is made once. setStyle does not take
        // ownership; the dock does, as its parent.
        if (dock->findChild<GripperStyle*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
            auto* gripper = new GripperStyle;
            gripper->setParent(dock);
            dock->setStyle(gripper);
        }
    }
    if (changed)
        Rebuild();
}

CString SECCustomToolBar::GetButtonTip(UINT id) const
{
    CFrameWnd* frame = GetParentFrame();
    return AfxAskToolTipText(frame ? frame->m_hWnd : nullptr, m_hWnd, id);
}

void SECCustomToolBar::Rebuild()
{
    QToolBar* tools = GetToolsWidget();
    if (tools == nullptr)
        return;
    tools->clear();
    SECBmpMgr* pictures = m_pManager ? m_pManager->GetBmpMgr() : nullptr;
    QSize pictureSize;
    // The handlers below capture the handle, not this, so a click after the bar has gone finds no
    // window and does nothing.
    const HWND self = m_hWnd;
    for (int index = 0; index < GetButtonCount(); ++index) {
        const UINT id = m_buttons[static_cast<size_t>(index)];
        if (id == 0) {
            tools->addSeparator();
            continue;
        }
        CString prompt, label;
        TextsOf(id, prompt, label);
        QAction* action = tools->addAction(toolkit::ToQt(label.str()));
        action->setData(id);
        action->setStatusTip(toolkit::ToQt(prompt.str()));
        if (CBitmap* bitmap = pictures ? pictures->GetBitmap(id) : nullptr; bitmap && bitmap->GetImage()) {
            const QImage& image = *bitmap->GetImage();
            action->setIcon(QIcon(QPixmap::fromImage(AfxClearStripGround(image))));
            // Grows to the largest width and height seen: 16 by 15 and 20 by 14 give 20 by 15.
            pictureSize = pictureSize.expandedTo(image.size());
        }
        QObject::connect(action, &QAction::triggered, tools, [self, id] {
            CWnd* bar = CWnd::FromHandlePermanent(self);
            // Posted rather than sent, so the command runs after the click is over, and a handler
            // that rebuilds the row does not take the button away in the middle of its own event.
            if (CFrameWnd* frame = bar ? bar->GetParentFrame() : nullptr)
                frame->PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(self));
        });
        QObject::connect(action, &QAction::hovered, tools, [self, prompt] {
            CWnd* bar = CWnd::FromHandlePermanent(self);
            if (CFrameWnd* frame = bar ? bar->GetParentFrame() : nullptr)
                frame->SetMessageText(prompt);
        });
        if (QWidget* button = tools->widgetForAction(action)) {
            // Both filters are children of the button and go with it. The index held by ButtonDrag
            // is right only until the list changes, one reason why the whole row is made again.
            button->installEventFilter(new TipFilter(self, id, button));
            button->installEventFilter(new ButtonDrag(self, index, id, button));
            if (auto* tool = qobject_cast<QToolButton*>(button))
                tool->setAutoRaise(m_bCool != FALSE);
        }
    }
    if (!pictureSize.isValid())
        pictureSize = QSize(kDefaultPicture, kDefaultPicture);
    // Without pictures the size is 16 by 16, or 32 by 32 with the large look.
    tools->setIconSize(m_bLarge ? pictureSize * kLargeFactor : pictureSize);
    tools->adjustSize();
    // The dock follows its new length by itself; the frame's layout (and
    // the delayed shows it applies) is left to the frame.
    FitDock();
}

void SECCustomToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    QToolBar* tools = GetToolsWidget();
    if (tools == nullptr)
        return;
    CustomToolCmdUI state;
    state.tools = tools;
    state.m_pOther = this;
    const QList<QAction*> actions = tools->actions();
    state.m_nIndexMax = static_cast<UINT>(actions.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.action = actions[static_cast<qsizetype>(state.m_nIndex)];
        // Positions match m_buttons one to one; separators have id 0 and are passed over.
        state.m_nID = GetItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID != 0)
            state.DoUpdate(target, disableIfNoHandler);
    }
}

CSize SECCustomToolBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    QToolBar* tools = GetToolsWidget();
    if (tools == nullptr)
        return SECControlBar::CalcFixedLayout(stretch, horz);
    const QSize buttons = tools->sizeHint();
    QWidget* dock = GetWidget();
    // The dock's title bar (the gripper) comes on top of the buttons.
    const int title = dock ? std::max(0, dock->sizeHint().height() - buttons.height()) : 0;
    return CSize(buttons.width(), buttons.height() + title);
}

void SECCustomToolBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle)
{
    SECControlBar::OnBarStyleChange(oldStyle, newStyle);
    // The limits depend on the side and on floating, so they are set again after each change of
    // place.
    FitDock();
}

void SECCustomToolBar::FitDock()
{
    auto* dock = qobject_cast<QDockWidget*>(GetWidget());
    QToolBar* tools = GetToolsWidget();
    if (dock == nullptr || tools == nullptr)
        return;
    // The old limit is lifted first, as it may apply to the other direction after a change of
    // side; a floating bar is left without one.
    dock->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (dock->isFloating())
        return;
    // The buttons, the gripper (the dock's title, across the bar) and the
    // dock's frame; a hidden dock does not count its title yet.
    const QSize buttons = tools->sizeHint();
    QStyle* style = dock->style();
    // The larger of the measured and the computed title is used, which covers the hidden dock.
    // With a font height of 16 and a title margin of 2 the computed part is 16 + 4 + 2 = 22;
    // buttons 120 wide and a frame of 2 then allow 144.
    const int gripper = std::max(dock->sizeHint().width() - buttons.width(),
                                 dock->fontMetrics().height() +
                                     2 * style->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, dock) + 2);
    const int frame = 2 * style->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, dock);
    // At the left or right side the row's length is its height, elsewhere its width; the other
    // direction stays free.
    if (GetBarStyle() & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT))
        dock->setMaximumHeight(buttons.height() + gripper + frame);
    else
        dock->setMaximumWidth(buttons.width() + gripper + frame);
}

void SECCustomToolBar::PostNcDestroy()
{
    // The base class goes first, since nothing of the object may be touched after the delete. The
    // bar must therefore be made with new, and pointers to it end with its window.
    SECControlBar::PostNcDestroy();
    delete this;
}
