// The tool bar control over a QToolBar: a QAction per button, kept in step
// with the button's record; pictures from the bar's strips or its image
// list; a click sends WM_COMMAND to the parent, a drop-down button
// TBN_DROPDOWN, and a tip is asked of the parent (TTN_NEEDTEXT). Unless
// told otherwise (CCS_NOPARENTALIGN, CCS_NORESIZE) the bar takes its
// parent's whole width at its top or bottom.
#include "control_kinds.h"
#include "text.h"
#include "toolbar_images.h"
#include "tooltip_text.h"
#include "window_table.h"

#include <QAction>
#include <QEvent>
#include <QToolButton>
#include <cstring>
#include <mfc/toolbarctrl.h>
#include <utility>
#include <vector>

// Keeps a tool bar as a list of buttons, each with its TBBUTTON record, its text and the QAction
// that shows it; the record is what counts. The CToolBarCtrl methods send TB_ messages,
// ToolBarProc checks them and changes a record, and ButtonBar::Apply copies the record to the
// action, so a change without Apply stays unseen. A click runs the other way, from the action
// through Clicked to the record and then to the parent. Pictures and strings are pools that
// records name by index, and strings must be added before the buttons that use them.
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

namespace {

class ButtonBar : public QToolBar {
public:
    ButtonBar(HWND hwnd, QWidget* parent) : QToolBar(parent), m_hwnd(hwnd)
    {
        // The bar's place comes from AlignToParentEdge, so Qt's own dragging and floating are
        // turned off.
        setMovable(false);
        setFloatable(false);
        setIconSize(m_bitmapSize);
    }

    // The action belongs to the bar as its QObject parent; copies of this struct share the pointer
    // and do not own it.
    struct Button {
        TBBUTTON record;
        CString text;
        QAction* action;
    };

    int Count() const { return static_cast<int>(m_buttons.size()); }
    // Does no range check, so callers test the index first. The reference dies with the next
    // insertion or deletion, as the vector may move its entries.
    Button& At(int index) { return m_buttons[static_cast<size_t>(index)]; }

    // Finds a button by command id. Separators are passed over, so one whose idCommand equals a
    // button's is not taken for it; with equal ids the first button wins.
    int IndexOf(int id) const
    {
        for (size_t i = 0; i < m_buttons.size(); ++i)
            if (!(m_buttons[i].record.fsStyle & TBSTYLE_SEP) && m_buttons[i].record.idCommand == id)
                return static_cast<int>(i);
        return -1;
    }

    // Takes an index from 0 to Count(), where Count() appends. The action and the record go in at
    // the same place, which keeps the order on screen and the order of m_buttons alike.
    bool Insert(int index, const TBBUTTON& record)
    {
        if (index < 0 || index > Count())
            return false;
        auto* action = new QAction(this);
        Button button{record, CString(), action};
        // iString is either a pointer or an index: from 0x10000 up it is read as a pointer to the
        // text, below that as an index into m_strings. A negative number or an index not yet added
        // leaves the text empty.
        if (record.iString >= 0x10000)
            button.text = reinterpret_cast<LPCSTR>(record.iString);
        else if (record.iString >= 0 && static_cast<size_t>(record.iString) < m_strings.size())
            button.text = m_strings[static_cast<size_t>(record.iString)];
        // A separator sends no command, so it gets no click handler.
        if (record.fsStyle & TBSTYLE_SEP)
            action->setSeparator(true);
        else
            QObject::connect(action, &QAction::triggered, this, [this, action] { Clicked(action); });
        // Has to run before the record goes in, while At(index) is still the button the new one is
        // put in front of. A null action makes insertAction append.
        insertAction(index < Count() ? At(index).action : nullptr, action);
        m_buttons.insert(m_buttons.begin() + index, button);
        // The bar makes the button's widget when the action is inserted, so it can only be asked
        // for now. eventFilter then catches its tip events.
        if (QWidget* widget = widgetForAction(action))
            widget->installEventFilter(this);
        // The order matters: Apply sets the icon, and ApplyLook looks at the icons to see whether
        // the bar has pictures.
        Apply(At(index));
        ApplyLook();
        return true;
    }

    bool Delete(int index)
    {
        if (index < 0 || index >= Count())
            return false;
        // Kept in a local because the entry goes first; no record is left pointing at the deleted
        // action.
        QAction* action = At(index).action;
        m_buttons.erase(m_buttons.begin() + index);
        removeAction(action);
        delete action;
        // The last button with a text or a picture may have gone, which changes the look of the
        // whole bar.
        ApplyLook();
        return true;
    }

    // The button's action as its record says: state, picture, text.
    void Apply(Button& button)
    {
        const TBBUTTON& record = button.record;
        QAction* action = button.action;
        action->setVisible(!(record.fsState & TBSTATE_HIDDEN));
        // Visibility is the one part of the state a separator shows.
        if (record.fsStyle & TBSTYLE_SEP)
            return;
        action->setData(record.idCommand);
        action->setText(afx::ToQt(button.text.str()));
        action->setEnabled(record.fsState & TBSTATE_ENABLED);
        // Has to come before setChecked, which has no visible effect on an action that is not
        // checkable. A plain button is thus made checkable for as long as its checked bit is on.
        action->setCheckable((record.fsStyle & TBSTYLE_CHECK) || (record.fsState & TBSTATE_CHECKED));
        action->setChecked(record.fsState & TBSTATE_CHECKED);
        QImage picture = Picture(record.iBitmap);
        // A missing picture becomes a null icon, which ApplyLook counts as none.
        action->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
        // QAction has no pressed state and no size, so both are set on the tool button itself.
        if (auto* tool = qobject_cast<QToolButton*>(widgetForAction(action))) {
            tool->setDown(record.fsState & TBSTATE_PRESSED);
            if (m_buttonSize.isValid())
                tool->setFixedSize(m_buttonSize);
        }
    }

    // For changes that touch more than one button, such as new pictures, another image list, a new
    // button size or a click in a group.
    void ApplyAll()
    {
        for (Button& button : m_buttons)
            Apply(button);
        ApplyLook();
    }

    // Pictures beside the texts in the list style, under them otherwise.
    void ApplyLook()
    {
        // The style holds for the whole bar, so one button with a text is enough to show texts.
        // With texts but no pictures at all, only the texts are shown.
        bool texts = false, pictures = false;
        for (const Button& button : m_buttons) {
            texts = texts || !button.text.IsEmpty();
            pictures = pictures || !button.action->icon().isNull();
        }
        DWORD style = afx::StyleOf(m_hwnd);
        setToolButtonStyle(!texts                       ? Qt::ToolButtonIconOnly
                               : !pictures              ? Qt::ToolButtonTextOnly
                               : (style & TBSTYLE_LIST) ? Qt::ToolButtonTextBesideIcon
                                                        : Qt::ToolButtonTextUnderIcon);
    }

    // Once an image list is set, the bar's own pictures are not consulted, even if the list has no
    // such index. An index out of range gives a null image.
    QImage Picture(int index) const
    {
        if (index < 0)
            return QImage();
        if (m_list) {
            const QImage* image = m_list->Image(index);
            return image ? *image : QImage();
        }
        return static_cast<size_t>(index) < m_pictures.size() ? m_pictures[static_cast<size_t>(index)] : QImage();
    }

    // Cuts count pictures lying side by side, each as wide as m_bitmapSize, so the bitmap size
    // must be set first. At width 16, five pictures need a strip of at least 80 pixels, and the
    // third starts at 32. A strip too narrow is refused whole with -1; otherwise the reply is the
    // index of the first new picture.
    int AddPictures(int count, const QImage& strip)
    {
        int width = m_bitmapSize.width();
        if (count <= 0 || strip.isNull() || strip.width() < count * width)
            return -1;
        int first = static_cast<int>(m_pictures.size());
        for (int i = 0; i < count; ++i)
            m_pictures.push_back(afx::StripPicture(strip, i * width, width).copy(0, 0, width, m_bitmapSize.height()));
        // Buttons may have been added before their pictures, so all of them look theirs up again.
        ApplyAll();
        return first;
    }

    // Reads texts that follow one another, each with its terminator, up to an empty one: "Open",
    // "Save" and an empty text add two. Without that empty text the loop would run past the end.
    // The reply is the index of the first text added.
    int AddStrings(LPCSTR strings)
    {
        int first = static_cast<int>(m_strings.size());
        for (LPCSTR at = strings; *at; at += std::strlen(at) + 1)
            m_strings.emplace_back(at);
        return first;
    }

    // Keeps only the pointer and does not delete the list, so the list must live as long as the
    // bar uses it. Null goes back to the bar's own pictures.
    CImageList* SetImageList(CImageList* list)
    {
        CImageList* previous = std::exchange(m_list, list);
        ApplyAll();
        return previous;
    }
    CImageList* ImageList() const { return m_list; }

    // Counts for strips added from now on; pictures already cut are not cut again.
    void SetBitmapSize(QSize size)
    {
        m_bitmapSize = size;
        setIconSize(size);
    }
    void SetButtonSize(QSize size)
    {
        m_buttonSize = size;
        ApplyAll();
    }
    // The size that was set comes first, then the hint of the first button that is not a
    // separator, then the picture size plus 7: 16 by 15 gives 23 by 22.
    QSize ButtonSize() const
    {
        if (m_buttonSize.isValid())
            return m_buttonSize;
        for (const Button& button : m_buttons)
            if (QWidget* widget = widgetForAction(button.action); widget && !button.action->isSeparator())
                return widget->sizeHint();
        return QSize(m_bitmapSize.width() + 7, m_bitmapSize.height() + 7);
    }

    // Set by TB_BUTTONSTRUCTSIZE. It starts out matching, so a caller that never sends the message
    // can still add buttons.
    size_t structSize = sizeof(TBBUTTON);

protected:
    // Consumes the tip event even when there is no tip to show; otherwise Qt would show its own,
    // taken from the action's text.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        // Tips are the parent's to give, and only with TBSTYLE_TOOLTIPS.
        QString tip;
        auto* widget = static_cast<QWidget*>(watched);
        for (const Button& button : m_buttons)
            if (widgetForAction(button.action) == widget && (afx::StyleOf(m_hwnd) & TBSTYLE_TOOLTIPS))
                tip = afx::AskToolTipText(::GetParent(m_hwnd), m_hwnd, static_cast<UINT_PTR>(button.record.idCommand),
                                          QString());
        afx::ShowTip(event, widget, tip);
        return true;
    }

private:
    void Clicked(QAction* action)
    {
        // Looked up at each click because insertions and deletions move the buttons, while the
        // action stays the same.
        int index = -1;
        for (int i = 0; i < Count(); ++i)
            if (At(i).action == action)
                index = i;
        if (index < 0)
            return;
        // Handles and record are copied first, since the parent may change or delete buttons while
        // it deals with the message; after it is told, no member is touched.
        HWND hwnd = m_hwnd;
        HWND parent = ::GetParent(hwnd);
        TBBUTTON record = At(index).record;
        // A drop-down button sends its notice in place of WM_COMMAND. The rectangle is in the
        // bar's coordinates and stays zero if the button has no widget.
        if (record.fsStyle & TBSTYLE_DROPDOWN) {
            NMTOOLBARA drop{};
            drop.hdr.code = TBN_DROPDOWN;
            drop.iItem = record.idCommand;
            drop.tbButton = record;
            if (QWidget* widget = widgetForAction(action))
                drop.rcButton =
                    RECT{widget->x(), widget->y(), widget->x() + widget->width(), widget->y() + widget->height()};
            afx::NotifyParent(hwnd, drop.hdr);
            return;
        }
        // TBSTYLE_CHECKGROUP is made of two bits, group and check, so both must be there, not just
        // one.
        if ((record.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
            // One button of a group is down: the others of its run go up.
            auto inGroup = [&](int i) {
                return i >= 0 && i < Count() && (At(i).record.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
            };
            // A group is an unbroken run of such buttons, and anything else, such as a separator,
            // ends it. With A, B, C, a separator, D and E, a click on B clears A and C and leaves
            // D and E as they are.
            for (int i = index - 1; inGroup(i); --i)
                At(i).record.fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
            for (int i = index + 1; inGroup(i); ++i)
                At(i).record.fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
            // Set and not toggled, so a click on the button that is already down keeps it down. Qt
            // has by then switched the action off, and ApplyAll switches it on again.
            At(index).record.fsState |= TBSTATE_CHECKED;
            ApplyAll();
        } else if (record.fsStyle & TBSTYLE_CHECK) {
            // Qt has toggled the action before this runs; the record follows, and Apply makes the
            // two agree. setChecked does not emit triggered, so this does not come back here.
            At(index).record.fsState ^= TBSTATE_CHECKED;
            Apply(At(index));
        }
        ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(record.idCommand, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
    }

    HWND m_hwnd;
    std::vector<Button> m_buttons;
    std::vector<QImage> m_pictures;
    std::vector<CString> m_strings;
    CImageList* m_list = nullptr;
    // 16 by 15 is the Win32 default for tool bar pictures.
    QSize m_bitmapSize{16, 15};
    // A default QSize is not valid, which means no size was set and the buttons take their own.
    QSize m_buttonSize;
};

void PlaceToolBar(HWND hwnd, QWidget* widget)
{
    // The bar goes to the bottom only if the masked bits equal CCS_BOTTOM, and otherwise to the
    // top, the reverse of the status bar's default.
    if (auto* bar = dynamic_cast<ButtonBar*>(widget))
        afx::AlignToParentEdge(hwnd, bar, bar->sizeHint().height(), (afx::StyleOf(hwnd) & CCS_BOTTOM) == CCS_BOTTOM);
}

QWidget* CreateToolBar(HWND hwnd, const CREATESTRUCT&, QWidget* parent) { return new ButtonBar(hwnd, parent); }

// The state message's change: a bit of the button's state on or off.
bool SetStateBit(ButtonBar& bar, WPARAM id, BYTE bit, bool on)
{
    int index = bar.IndexOf(static_cast<int>(id));
    if (index < 0)
        return false;
    // A reference into the bar's own record, so Apply sees the new state.
    BYTE& state = bar.At(index).record.fsState;
    // With state 0x04, enabled, setting the checked bit 0x01 gives 0x05, and clearing it again
    // gives 0x04; the other bits stay.
    state = static_cast<BYTE>(on ? state | bit : state & ~bit);
    bar.Apply(bar.At(index));
    return true;
}

// Gives the bit itself, not 1, so callers compare with 0. An unknown id gives 0, the same as a
// clear bit.
LRESULT StateBit(ButtonBar& bar, WPARAM id, BYTE bit)
{
    int index = bar.IndexOf(static_cast<int>(id));
    return index >= 0 && (bar.At(index).record.fsState & bit) ? bit : 0;
}

// hInst decides how nID is read: with a module it is a resource id to load, without one a bitmap
// handle. The loaded bitmap lives until the function ends, so its image can be copied into the
// result. No bitmap gives a null image, which AddPictures answers with -1.
QImage StripOf(const TBADDBITMAP& added)
{
    CBitmap loaded;
    const CBitmap* bitmap = nullptr;
    if (added.hInst) {
        if (loaded.LoadBitmap(static_cast<UINT>(added.nID)))
            bitmap = &loaded;
    } else {
        bitmap = CBitmap::FromHandle(reinterpret_cast<HBITMAP>(added.nID));
    }
    return bitmap && bitmap->GetImage() ? *bitmap->GetImage() : QImage();
}

// Messages about a button's state name it by command id, while those that insert, delete or fetch
// a button or its rectangle take its position. The two must not be mixed up.
LRESULT ToolBarProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* bar = dynamic_cast<ButtonBar*>(widget);
    if (bar == nullptr) {
        handled = false;
        return 0;
    }
    // Means something only for the on and off messages; for others lParam may be a pointer.
    const bool flag = LOWORD(lParam) != 0;
    switch (message) {
    case TB_ENABLEBUTTON: return SetStateBit(*bar, wParam, TBSTATE_ENABLED, flag);
    case TB_CHECKBUTTON: return SetStateBit(*bar, wParam, TBSTATE_CHECKED, flag);
    case TB_PRESSBUTTON: return SetStateBit(*bar, wParam, TBSTATE_PRESSED, flag);
    case TB_HIDEBUTTON: return SetStateBit(*bar, wParam, TBSTATE_HIDDEN, flag);
    case TB_INDETERMINATE: return SetStateBit(*bar, wParam, TBSTATE_INDETERMINATE, flag);
    case TB_ISBUTTONENABLED: return StateBit(*bar, wParam, TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED: return StateBit(*bar, wParam, TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED: return StateBit(*bar, wParam, TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN: return StateBit(*bar, wParam, TBSTATE_HIDDEN);
    case TB_ISBUTTONINDETERMINATE: return StateBit(*bar, wParam, TBSTATE_INDETERMINATE);
    case TB_SETSTATE: {
        int index = bar->IndexOf(static_cast<int>(wParam));
        if (index < 0)
            return FALSE;
        // Replaces the whole state, so a bit the caller leaves out goes off: a state without
        // TBSTATE_ENABLED disables the button.
        bar->At(index).record.fsState = static_cast<BYTE>(LOWORD(lParam));
        bar->Apply(bar->At(index));
        return TRUE;
    }
    case TB_GETSTATE: {
        int index = bar->IndexOf(static_cast<int>(wParam));
        // -1 tells an unknown id from a button whose state is 0.
        return index < 0 ? -1 : bar->At(index).record.fsState;
    }
    case TB_BUTTONSTRUCTSIZE: bar->structSize = static_cast<size_t>(wParam); return 0;
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA: {
        // A record of another size than this layer's is not read.
        const auto* records = reinterpret_cast<const TBBUTTON*>(lParam);
        if (records == nullptr || bar->structSize != sizeof(TBBUTTON))
            return FALSE;
        if (message == TB_INSERTBUTTONA)
            return bar->Insert(static_cast<int>(wParam), *records);
        // Count() is asked at each turn because it grows with every insertion, so the records end
        // up in the order given.
        for (WPARAM i = 0; i < wParam; ++i)
            if (!bar->Insert(bar->Count(), records[i]))
                return FALSE;
        return TRUE;
    }
    case TB_DELETEBUTTON: return bar->Delete(static_cast<int>(wParam));
    case TB_GETBUTTON: {
        auto* record = reinterpret_cast<TBBUTTON*>(lParam);
        int index = static_cast<int>(wParam);
        if (record == nullptr || index < 0 || index >= bar->Count())
            return FALSE;
        *record = bar->At(index).record;
        return TRUE;
    }
    case TB_BUTTONCOUNT: return bar->Count();
    case TB_COMMANDTOINDEX: return bar->IndexOf(static_cast<int>(wParam));
    case TB_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        int index = static_cast<int>(wParam);
        // A hidden button takes no place in the bar and so has no rectangle.
        if (rect == nullptr || index < 0 || index >= bar->Count() || !bar->At(index).action->isVisible())
            return FALSE;
        QWidget* button = bar->widgetForAction(bar->At(index).action);
        if (button == nullptr)
            return FALSE;
        // The geometry is relative to the bar. RECT's right and bottom lie one past the last
        // pixel, hence left plus width and not QRect's right().
        QRect r = button->geometry();
        *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return TRUE;
    }
    case TB_ADDBITMAP: {
        const auto* added = reinterpret_cast<const TBADDBITMAP*>(lParam);
        return added ? bar->AddPictures(static_cast<int>(wParam), StripOf(*added)) : -1;
    }
    case TB_ADDSTRINGA:
        // Only texts given in place; a string resource is not split here.
        return wParam == 0 && lParam ? bar->AddStrings(reinterpret_cast<LPCSTR>(lParam)) : -1;
    case TB_SETIMAGELIST: return reinterpret_cast<LRESULT>(bar->SetImageList(reinterpret_cast<CImageList*>(lParam)));
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(bar->ImageList());
    case TB_SETBITMAPSIZE:
    case TB_SETBUTTONSIZE: {
        QSize size(LOWORD(lParam), HIWORD(lParam));
        // Refuses a width or height of 0, which would leave AddPictures with nothing to cut.
        if (size.isEmpty())
            return FALSE;
        if (message == TB_SETBITMAPSIZE)
            bar->SetBitmapSize(size);
        else
            bar->SetButtonSize(size);
        return TRUE;
    }
    case TB_GETBUTTONSIZE: {
        QSize size = bar->ButtonSize();
        // Width in the low word, height in the high: 23 by 22 gives 0x00160017.
        return MAKELONG(size.width(), size.height());
    }
    case TB_AUTOSIZE: PlaceToolBar(hwnd, bar); return 0;
    case WM_SIZE:
        // The parent passes its WM_SIZE on so the bar follows its edge.
        if (wParam != SIZE_MINIMIZED)
            PlaceToolBar(hwnd, bar);
        // Goes on to clear handled, so the size message also gets its usual treatment.
        break;
    default: break;
    }
    handled = false;
    return 0;
}

} // namespace

namespace afx {

void RegisterToolBarKind()
{
    RegisterKind({TOOLBARCLASSNAMEA, &CreateToolBar, &afx::HandledBy<ToolBarProc>, &afx::MakeWrapper<CToolBarCtrl>,
                  &PlaceToolBar});
}

} // namespace afx

BOOL CToolBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(TOOLBARCLASSNAMEA, nullptr, style, rect, parent, id);
}

// The size must equal sizeof(TBBUTTON) by the time buttons are added, or ToolBarProc refuses them.
void CToolBarCtrl::SetButtonStructSize(int size) { SendMessage(TB_BUTTONSTRUCTSIZE, static_cast<WPARAM>(size)); }

// To be called before AddBitmap, since the strip is cut by this size. Gives FALSE if either side
// is 0.
BOOL CToolBarCtrl::SetBitmapSize(CSize size)
{
    return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(size.cx, size.cy)));
}

BOOL CToolBarCtrl::SetButtonSize(CSize size)
{
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(size.cx, size.cy)));
}

// Takes apart what TB_GETBUTTONSIZE packed: width from the low word, height from the high.
CSize CToolBarCtrl::GetButtonSize() const
{
    auto size = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    return CSize(LOWORD(size), HIWORD(size));
}

int CToolBarCtrl::AddBitmap(int count, UINT bitmapId)
{
    // The module handle is what makes StripOf read bitmapId as a resource id.
    TBADDBITMAP added{AfxGetResourceHandle(), bitmapId};
    return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&added)));
}

int CToolBarCtrl::AddBitmap(int count, CBitmap* bitmap)
{
    // A null module marks the second member as a bitmap handle.
    TBADDBITMAP added{nullptr, reinterpret_cast<UINT_PTR>(bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr)};
    return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&added)));
}

// Returns the list that was set before, or null, so the caller can put it back or dispose of it.
CImageList* CToolBarCtrl::SetImageList(CImageList* list)
{
    return reinterpret_cast<CImageList*>(SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
}

CImageList* CToolBarCtrl::GetImageList() const { return reinterpret_cast<CImageList*>(SendMessage(TB_GETIMAGELIST)); }

// wParam 0 says that lParam points at texts in memory; they must end with an empty one.
int CToolBarCtrl::AddStrings(LPCSTR strings)
{
    return static_cast<int>(SendMessage(TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(strings)));
}

// buttons must point at count records in a row; the bar keeps copies, so the array may go
// afterwards.
BOOL CToolBarCtrl::AddButtons(int count, const TBBUTTON* buttons)
{
    return static_cast<BOOL>(
        SendMessage(TB_ADDBUTTONSA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons)));
}

BOOL CToolBarCtrl::InsertButton(int index, const TBBUTTON* button)
{
    return static_cast<BOOL>(
        SendMessage(TB_INSERTBUTTONA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
}

BOOL CToolBarCtrl::DeleteButton(int index)
{
    return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index)));
}

BOOL CToolBarCtrl::GetButton(int index, TBBUTTON* button) const
{
    return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
}

int CToolBarCtrl::GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }

// An unknown id comes back as -1 turned into a UINT, the largest value, so test for that and not
// for a negative number.
UINT CToolBarCtrl::CommandToIndex(UINT id) const { return static_cast<UINT>(SendMessage(TB_COMMANDTOINDEX, id)); }

BOOL CToolBarCtrl::GetItemRect(int index, LPRECT rect) const
{
    return static_cast<BOOL>(SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

// The flag travels in the low word, the part ToolBarProc reads, so it should be TRUE or FALSE: a
// value such as 0x10000 would count as off.
BOOL CToolBarCtrl::EnableButton(int id, BOOL enable)
{
    return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELONG(enable, 0)));
}

BOOL CToolBarCtrl::CheckButton(int id, BOOL check)
{
    return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(id), MAKELONG(check, 0)));
}

BOOL CToolBarCtrl::PressButton(int id, BOOL press)
{
    return static_cast<BOOL>(SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(id), MAKELONG(press, 0)));
}

BOOL CToolBarCtrl::HideButton(int id, BOOL hide)
{
    return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(id), MAKELONG(hide, 0)));
}

BOOL CToolBarCtrl::Indeterminate(int id, BOOL indeterminate)
{
    return static_cast<BOOL>(SendMessage(TB_INDETERMINATE, static_cast<WPARAM>(id), MAKELONG(indeterminate, 0)));
}

// The reply is the bit's own value, which the comparison turns into TRUE or FALSE. An unknown id
// gives FALSE too.
BOOL CToolBarCtrl::IsButtonEnabled(int id) const
{
    return SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(id)) != 0;
}

BOOL CToolBarCtrl::IsButtonChecked(int id) const
{
    return SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(id)) != 0;
}

BOOL CToolBarCtrl::IsButtonPressed(int id) const
{
    return SendMessage(TB_ISBUTTONPRESSED, static_cast<WPARAM>(id)) != 0;
}

BOOL CToolBarCtrl::IsButtonHidden(int id) const { return SendMessage(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(id)) != 0; }

BOOL CToolBarCtrl::IsButtonIndeterminate(int id) const
{
    return SendMessage(TB_ISBUTTONINDETERMINATE, static_cast<WPARAM>(id)) != 0;
}

// Sets all the state bits at once; to change just one, use a method such as EnableButton or
// CheckButton.
BOOL CToolBarCtrl::SetState(int id, UINT state)
{
    return static_cast<BOOL>(SendMessage(TB_SETSTATE, static_cast<WPARAM>(id), MAKELONG(state, 0)));
}

// Gives -1 if no button has this id.
int CToolBarCtrl::GetState(int id) const { return static_cast<int>(SendMessage(TB_GETSTATE, static_cast<WPARAM>(id))); }

// Places the bar again at the height its buttons now ask for. Adding buttons or changing sizes
// does not do so by itself, so call this afterwards.
void CToolBarCtrl::AutoSize() { SendMessage(TB_AUTOSIZE); }
