// Drop targets over Qt's drag events, and the drag services.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QWidget>
#include <mfc/doc.h>
#include <mfc/oledata.h>
#include <mfc/scroll.h>

namespace {

// Other bits, such as DROPEFFECT_SCROLL, have no Qt action and are dropped.
Qt::DropActions ToQtActions(DROPEFFECT effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

// Also takes a single action; Qt::IgnoreAction has no bits set and gives DROPEFFECT_NONE.
DROPEFFECT FromQtActions(Qt::DropActions actions)
{
    return (actions & Qt::CopyAction ? DROPEFFECT_COPY : 0) | (actions & Qt::MoveAction ? DROPEFFECT_MOVE : 0) |
        (actions & Qt::LinkAction ? DROPEFFECT_LINK : 0);
}

// One action for an effect: the copy, else the move, else the link.
Qt::DropAction ToQtAction(DROPEFFECT effect)
{
    return effect & DROPEFFECT_COPY ? Qt::CopyAction
        : effect & DROPEFFECT_MOVE  ? Qt::MoveAction
        : effect & DROPEFFECT_LINK  ? Qt::LinkAction
                                    : Qt::IgnoreAction;
}

// Packs buttons and modifiers into one word of MK_ flags; ButtonsOf and ModifiersOf take it apart
// again.
DWORD KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    return (buttons & Qt::LeftButton ? MK_LBUTTON : 0) | (buttons & Qt::RightButton ? MK_RBUTTON : 0) |
        (buttons & Qt::MiddleButton ? MK_MBUTTON : 0) | (modifiers & Qt::ShiftModifier ? MK_SHIFT : 0) |
        (modifiers & Qt::ControlModifier ? MK_CONTROL : 0) | (modifiers & Qt::AltModifier ? MK_ALT : 0);
}

Qt::MouseButtons ButtonsOf(DWORD keys)
{
    Qt::MouseButtons buttons;
    if (keys & MK_LBUTTON)
        buttons |= Qt::LeftButton;
    if (keys & MK_RBUTTON)
        buttons |= Qt::RightButton;
    if (keys & MK_MBUTTON)
        buttons |= Qt::MiddleButton;
    return buttons;
}

Qt::KeyboardModifiers ModifiersOf(DWORD keys)
{
    Qt::KeyboardModifiers modifiers;
    if (keys & MK_SHIFT)
        modifiers |= Qt::ShiftModifier;
    if (keys & MK_CONTROL)
        modifiers |= Qt::ControlModifier;
    if (keys & MK_ALT)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

// A scroll area takes drags in its viewport.
QWidget* DropWidget(QWidget* widget)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    return area ? area->viewport() : widget;
}

class RealDragService : public CDragService {
public:
    DROPEFFECT DoDragDrop(const QMimeData& data, DROPEFFECT allowed) override
    {
        // QDrag takes ownership of its MIME data, while data stays the caller's, so the drag gets
        // a copy.
        auto* copy = new QMimeData;
        for (const QString& type : data.formats())
            copy->setData(type, data.data(type));
        QDrag drag(QApplication::instance());
        drag.setMimeData(copy);
        // The second argument is the default action: with copy and move allowed it is the copy.
        return FromQtActions(drag.exec(ToQtActions(allowed), ToQtAction(allowed)));
    }
};

// The installed service, or null for the real one. It is not owned.
CDragService*& Installed()
{
    static CDragService* installed = nullptr;
    return installed;
}

} // namespace

// Width in pixels of the band inside the client area's edge where a drag scrolls the window.
int COleDropTarget::nScrollInset = 11;

// Turns the Qt drag events of the registered window into calls of the target's On methods. An
// event handled here returns true and so does not reach the widget's own handlers.
class COleDropTarget::Filter : public QObject {
public:
    explicit Filter(COleDropTarget& target) : m_target(target) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        CWnd* window = m_target.m_window;
        QWidget* widget = window ? window->GetWidget() : nullptr;
        if (widget == nullptr)
            return false;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            // Qt's enter and move events derive from QDropEvent, so one cast serves all three. The
            // leave event does not and has its own case.
            auto* drag = static_cast<QDropEvent*>(event);
            COleDataObject data;
            // The data object lives only for this event, so a handler must not keep its pointer.
            data.Attach(drag->mimeData());
            DWORD keys = KeyState(drag->buttons(), drag->modifiers());
            QPoint at = drag->position().toPoint();
            // An event from the viewport has viewport coordinates, while handlers get those of the
            // window's widget. With the viewport at 2, 2 the point 10, 10 becomes 12, 12.
            if (watched != widget)
                at = static_cast<QWidget*>(watched)->mapTo(widget, at);
            CPoint point(at.x(), at.y());
            DROPEFFECT allowed = FromQtActions(drag->possibleActions());
            DROPEFFECT effect = Step(event->type(), window, data, keys, point, allowed);
            // The action is set before accept(), which leaves it as it is. The drag's source reads
            // it as the outcome.
            drag->setDropAction(ToQtAction(effect));
            // The enter is always taken, so that the moves that follow come.
            if (effect != DROPEFFECT_NONE || event->type() == QEvent::DragEnter)
                drag->accept();
            else
                drag->ignore();
            return true;
        }
        case QEvent::DragLeave: m_target.OnDragLeave(window); return true;
        default: return false;
        }
    }

private:
    // Asks the target for one step and masks the answer with the effects the source allows, so a
    // target that answers move to a copy-only drag ends with no effect.
    DROPEFFECT Step(QEvent::Type type, CWnd* window, COleDataObject& data, DWORD keys, CPoint point, DROPEFFECT allowed)
    {
        if (type == QEvent::DragEnter)
            return m_target.OnDragEnter(window, &data, keys, point) & allowed;
        if (type == QEvent::DragMove) {
            // Scrolling goes first, and while it goes on OnDragOver is not asked. The mask also
            // removes the scroll bit, because allowed holds only copy, move and link here.
            DROPEFFECT scroll = m_target.OnDragScroll(window, keys, point);
            if (scroll & DROPEFFECT_SCROLL)
                return scroll & allowed;
            return m_target.OnDragOver(window, &data, keys, point) & allowed;
        }
        // The effect is asked for once more, at the point and with the keys of the release.
        DROPEFFECT chosen = m_target.OnDragOver(window, &data, keys, point) & allowed;
        DROPEFFECT dropped = m_target.OnDropEx(window, &data, chosen, allowed, point);
        // -1 means that OnDropEx did not handle the drop, and OnDrop is then called if there is an
        // effect. The test must come before the mask, which would turn -1 into every allowed
        // effect.
        if (dropped == static_cast<DROPEFFECT>(-1))
            dropped =
                chosen != DROPEFFECT_NONE && m_target.OnDrop(window, &data, chosen, point) ? chosen : DROPEFFECT_NONE;
        return dropped & allowed;
    }

    COleDropTarget& m_target;
};

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* window)
{
    QWidget* widget = window ? window->GetWidget() : nullptr;
    // A target serves one window at a time; a second registration fails until Revoke.
    if (widget == nullptr || m_window)
        return FALSE;
    m_window = window;
    m_filter = std::make_unique<Filter>(*this);
    // For a plain widget both entries are the same one. That does no harm, as Qt moves a filter
    // installed twice instead of adding it again.
    for (QWidget* receiver : {widget, DropWidget(widget)}) {
        receiver->setAcceptDrops(true);
        receiver->installEventFilter(m_filter.get());
    }
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_window == nullptr)
        return;
    // The window object must still exist here, since it is asked for its widget. A widget already
    // gone needs no detaching.
    if (QWidget* widget = m_window->GetWidget())
        for (QWidget* receiver : {widget, DropWidget(widget)}) {
            receiver->removeEventFilter(m_filter.get());
            receiver->setAcceptDrops(false);
        }
    m_filter.reset();
    m_window = nullptr;
}

// A view answers the steps itself, as its own target would.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point)
{
    CView* view = DYNAMIC_DOWNCAST(CView, window);
    return view ? view->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point)
{
    CView* view = DYNAMIC_DOWNCAST(CView, window);
    return view ? view->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* window)
{
    if (CView* view = DYNAMIC_DOWNCAST(CView, window))
        view->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    CView* view = DYNAMIC_DOWNCAST(CView, window);
    return view ? view->OnDrop(data, effect, point) : FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd* window, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                    CPoint point)
{
    CView* view = DYNAMIC_DOWNCAST(CView, window);
    // For a window that is no view, -1 makes the filter go on to OnDrop.
    return view ? view->OnDropEx(data, dropDefault, dropList, point) : static_cast<DROPEFFECT>(-1);
}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd* window, DWORD keyState, CPoint point)
{
    if (CView* view = DYNAMIC_DOWNCAST(CView, window)) {
        DROPEFFECT answer = view->OnDragScroll(keyState, point);
        // An answer without the scroll bit is final. With it, the view leaves the scrolling to the
        // border test below.
        if (!(answer & DROPEFFECT_SCROLL))
            return answer;
    }
    DWORD style = window ? window->GetStyle() : 0;
    // A null window has style 0 and leaves here, so window can be used below.
    if (!(style & (WS_HSCROLL | WS_VSCROLL)))
        return DROPEFFECT_NONE;
    CRect client;
    window->GetClientRect(&client);
    CRect inner = client;
    inner.DeflateRect(nScrollInset, nScrollInset);
    // Only the band between the two rectangles scrolls. In a client area of 200 by 100 with an
    // inset of 11, inner runs from 11, 11 to 189, 89: the point 50, 5 scrolls up one line if there
    // is a vertical bar, and 50, 50 does nothing.
    if (!client.PtInRect(point) || inner.PtInRect(point))
        return DROPEFFECT_NONE;
    // One line for each call, and the vertical bar goes first in a corner.
    if ((style & WS_VSCROLL) && point.y < inner.top)
        window->SendMessage(WM_VSCROLL, SB_LINEUP);
    else if ((style & WS_VSCROLL) && point.y >= inner.bottom)
        window->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    else if ((style & WS_HSCROLL) && point.x < inner.left)
        window->SendMessage(WM_HSCROLL, SB_LINELEFT);
    else if ((style & WS_HSCROLL) && point.x >= inner.right)
        window->SendMessage(WM_HSCROLL, SB_LINERIGHT);
    return DROPEFFECT_SCROLL | (keyState & MK_CONTROL ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
}

CDragService& AfxDragService()
{
    static RealDragService real;
    return Installed() ? *Installed() : real;
}

// The service must outlive its installation; null brings back the real one.
void AfxSetDragService(CDragService* service) { Installed() = service; }

// Each scope puts back what it found, so nested scopes must end in reverse order.
CScopedDragService::CScopedDragService(CDragService& service) : m_previous(Installed()) { Installed() = &service; }

CScopedDragService::~CScopedDragService() { Installed() = m_previous; }

// Plays the next scripted drop by sending Qt events straight to the target's widget, so they take
// the same way through the filter as a real drag. Each call adds one result, which is
// DROPEFFECT_NONE when no drop is left or the target has no widget.
DROPEFFECT CScriptedDragService::DoDragDrop(const QMimeData& data, DROPEFFECT allowed)
{
    DROPEFFECT result = DROPEFFECT_NONE;
    if (!drops.empty()) {
        Drop drop = drops.front();
        drops.pop_front();
        CWnd* window = CWnd::FromHandle(drop.target);
        QWidget* widget = window ? window->GetWidget() : nullptr;
        if (widget) {
            QWidget* receiver = DropWidget(widget);
            // The script's point is in the window widget's coordinates, and the filter maps it
            // back from the viewport.
            QPointF at = receiver->mapFrom(widget, QPoint(drop.point.x, drop.point.y));
            Qt::DropActions actions = ToQtActions(allowed);
            Qt::MouseButtons buttons = ButtonsOf(drop.keyState);
            Qt::KeyboardModifiers modifiers = ModifiersOf(drop.keyState);
            QDragEnterEvent enter(at.toPoint(), actions, &data, buttons, modifiers);
            // Cleared before sending, so that acceptance can only come from the receiver.
            enter.ignore();
            QApplication::sendEvent(receiver, &enter);
            QDragMoveEvent move(at.toPoint(), actions, &data, buttons, modifiers);
            move.ignore();
            if (enter.isAccepted())
                QApplication::sendEvent(receiver, &move);
            // A drag that was entered ends in a drop or a leave. The leave comes when the move is
            // refused or the script does not release; a refused enter gets neither.
            if (enter.isAccepted() && move.isAccepted() && drop.release) {
                QDropEvent dropped(at, actions, &data, buttons, modifiers);
                dropped.ignore();
                QApplication::sendEvent(receiver, &dropped);
                if (dropped.isAccepted())
                    result = FromQtActions(dropped.dropAction());
            } else if (enter.isAccepted()) {
                QDragLeaveEvent leave;
                QApplication::sendEvent(receiver, &leave);
            }
        }
    }
    results.push_back(result);
    return result;
}

// A view takes no drops until it overrides these handlers.
DROPEFFECT CView::OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

DROPEFFECT CView::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }

void CView::OnDragLeave() {}

BOOL CView::OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

// Not handled, so the drop goes on to OnDrop.
DROPEFFECT CView::OnDropEx(COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) { return static_cast<DROPEFFECT>(-1); }

// The scroll bit alone asks the target to scroll at the window's border.
DROPEFFECT CView::OnDragScroll(DWORD, CPoint) { return DROPEFFECT_SCROLL; }
