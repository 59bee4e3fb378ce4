// The status bar control: parts by their right edges (-1 reaching the bar's
// right end), each with a text and a border kind, and a size grip at the
// right with SBARS_SIZEGRIP. Unless told otherwise (CCS_NOPARENTALIGN,
// CCS_NORESIZE) it takes the parent's whole width at its bottom or top, at
// the height of its font.
#include "control_kinds.h"
#include "text.h"
#include "window_table.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSizeGrip>
#include <mfc/commctrl.h>
#include <vector>

// Draws a status bar as one widget holding a list of parts. The CStatusBarCtrl methods send SB_
// messages, and StatusBarProc checks them and reads or writes the PartsBar. The edges are worked
// out against the present width whenever they are needed, so a part that reaches the right end
// stretches with the bar. AlignToParent places the bar, from the kind's placement hook, on WM_SIZE
// and after CStatusBarCtrl::SetMinHeight.
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

namespace {

// Fits the messages that name a part in one byte of wParam, which can address parts 0 to 255.
constexpr int maxParts = 256;
constexpr int border = 2;

class PartsBar : public QWidget {
public:
    explicit PartsBar(QWidget* parent, bool grip) : QWidget(parent)
    {
        if (grip)
            m_grip = new QSizeGrip(this);
        // A new bar is one part over its whole width. StatusBarProc refuses counts below 1, so the
        // list does not become empty later.
        m_parts.push_back(Part{-1, CString(), 0});
    }

    struct Part {
        int right;
        CString text;
        UINT type;
    };

    // The font's height plus 6: a border above and below and 2 more. A font 15 high gives 21,
    // unless the set minimum is greater.
    int Height() const { return std::max(m_minHeight, QFontMetrics(font()).height() + 2 * border + 2); }

    // Builds the new list while m_parts still holds the old one, so parts keep text and type by
    // index. Going from 2 parts to 3 keeps the first two and adds an empty one; going to 1 drops
    // the second's text.
    void SetParts(const int* rights, int count)
    {
        std::vector<Part> parts;
        for (int i = 0; i < count; ++i)
            parts.push_back(
                Part{rights[i], i < Count() ? m_parts[i].text : CString(), i < Count() ? m_parts[i].type : 0u});
        m_parts = std::move(parts);
        update();
    }
    int Count() const { return static_cast<int>(m_parts.size()); }
    Part& At(int index) { return m_parts[static_cast<size_t>(index)]; }

    // Each part starts where the one before it ends. On a bar 300 wide with edges 100, 200 and -1,
    // the third covers x 200 to 299. The - 1 is there because QRect's corners are inclusive.
    QRect PartRect(int index) const
    {
        int left = index == 0 ? 0 : Right(index - 1);
        return QRect(QPoint(left, 0), QPoint(Right(index) - 1, height() - 1));
    }

    void SetMinHeight(int height) { m_minHeight = height; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (m_grip) {
            QSize size = m_grip->sizeHint();
            m_grip->setGeometry(width() - size.width(), height() - size.height(), size.width(), size.height());
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        for (int i = 0; i < Count(); ++i) {
            const Part& part = m_parts[static_cast<size_t>(i)];
            // Leaves 2 pixels free above the part and at its right, which sets neighbours apart.
            // An edge at or before the previous one leaves no width, and the part is skipped.
            QRect area = PartRect(i).adjusted(0, border, -border, 0);
            if (area.width() <= 0)
                continue;
            if (!(part.type & SBT_NOBORDERS)) {
                // The top and left lines take one shade, the bottom and right lines the other;
                // swapping them turns a sunken part into a raised one.
                bool raised = (part.type & SBT_POPOUT) != 0;
                painter.setPen(raised ? palette().light().color() : palette().dark().color());
                painter.drawLine(area.topLeft(), area.topRight());
                painter.drawLine(area.topLeft(), area.bottomLeft());
                painter.setPen(raised ? palette().dark().color() : palette().light().color());
                painter.drawLine(area.bottomLeft(), area.bottomRight());
                painter.drawLine(area.topRight(), area.bottomRight());
            }
            QRect inner = area.adjusted(border + 1, 1, -border, -1);
            painter.setPen(palette().windowText().color());
            QString text = afx::ToQt(part.text.str());
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
        }
    }

private:
    // A negative edge or one past the bar counts as the right end: at width 300, both -1 and 500
    // give 300. The stored number is not changed, so it counts again when the bar grows.
    int Right(int index) const
    {
        int right = m_parts[static_cast<size_t>(index)].right;
        return right < 0 || right > width() ? width() : right;
    }
    std::vector<Part> m_parts;
    QSizeGrip* m_grip = nullptr;
    int m_minHeight = 0;
};

void AlignToParent(HWND hwnd, PartsBar* bar)
{
    // The bits of CCS_BOTTOM include that of CCS_TOP, so the style is masked and compared whole. A
    // style with neither puts the bar at the bottom.
    afx::AlignToParentEdge(hwnd, bar, bar->Height(), (afx::StyleOf(hwnd) & CCS_BOTTOM) != CCS_TOP);
}

QWidget* CreateStatusBar(HWND, const CREATESTRUCT& cs, QWidget* parent)
{
    return new PartsBar(parent, (cs.style & SBARS_SIZEGRIP) != 0);
}

void PlaceStatusBar(HWND hwnd, QWidget* widget)
{
    // PartsBar declares no Q_OBJECT, which qobject_cast needs, hence dynamic_cast.
    if (auto* bar = dynamic_cast<PartsBar*>(widget))
        AlignToParent(hwnd, bar);
}

LRESULT StatusBarProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* bar = dynamic_cast<PartsBar*>(widget);
    if (bar == nullptr) {
        handled = false;
        return 0;
    }
    // The low byte of wParam is the part and the byte above it the border type: 0x0201 is part 1
    // with SBT_POPOUT. Where wParam is a count or a height, this value is not used.
    const int part = static_cast<int>(LOBYTE(LOWORD(wParam)));
    switch (message) {
    case SB_SETPARTS: {
        int count = static_cast<int>(wParam);
        if (count < 1 || count > maxParts || lParam == 0)
            return FALSE;
        bar->SetParts(reinterpret_cast<const int*>(lParam), count);
        return TRUE;
    }
    case SB_GETPARTS: {
        auto* rights = reinterpret_cast<int*>(lParam);
        // Writes no more edges than the caller has room for or the bar has parts, yet the reply is
        // the full count, so a null array just asks for the number.
        for (int i = 0; rights && i < std::min(static_cast<int>(wParam), bar->Count()); ++i)
            rights[i] = bar->At(i).right;
        return bar->Count();
    }
    case SB_SETTEXTA:
        if (part >= bar->Count())
            return FALSE;
        bar->At(part).text = afx::TextArg(lParam);
        // Kept in bits 8 to 15, where paintEvent can test it against the SBT_ constants.
        bar->At(part).type = static_cast<UINT>(wParam) & 0xFF00;
        bar->update();
        return TRUE;
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
        if (part >= bar->Count())
            return 0;
        const PartsBar::Part& at = bar->At(part);
        // The message carries no buffer size, so the caller must have room for the text and its
        // terminator; SB_GETTEXTLENGTHA gives the length beforehand.
        if (message == SB_GETTEXTA && lParam)
            std::memcpy(reinterpret_cast<char*>(lParam), at.text.GetString(),
                        static_cast<size_t>(at.text.GetLength()) + 1);
        // Length in the low word, type in the high: 5 characters with type 0x0200 give 0x02000005.
        return MAKELRESULT(at.text.GetLength(), at.type);
    }
    case SB_GETRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (part >= bar->Count() || rect == nullptr)
            return FALSE;
        QRect r = bar->PartRect(part);
        *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return TRUE;
    }
    // Only stores the number; the bar is not placed anew by this message.
    case SB_SETMINHEIGHT: bar->SetMinHeight(static_cast<int>(wParam)); return 0;
    case WM_SIZE:
        // The parent passes its WM_SIZE on so the bar follows its edge.
        if (wParam != SIZE_MINIMIZED)
            AlignToParent(hwnd, bar);
        // Leaves the switch so that handled is cleared and the size message still gets its usual
        // treatment.
        break;
    default: break;
    }
    handled = false;
    return 0;
}

} // namespace

namespace afx {

void RegisterStatusBarKind()
{
    RegisterKind({STATUSCLASSNAMEA, &CreateStatusBar, &afx::HandledBy<StatusBarProc>, &afx::MakeWrapper<CStatusBarCtrl>,
                  &PlaceStatusBar});
}

} // namespace afx

BOOL CStatusBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(STATUSCLASSNAMEA, nullptr, style, rect, parent, id);
}

BOOL CStatusBarCtrl::SetParts(int count, const int* rights)
{
    return static_cast<BOOL>(SendMessage(SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rights)));
}

int CStatusBarCtrl::GetParts(int count, int* rights) const
{
    return static_cast<int>(SendMessage(SB_GETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rights)));
}

// Part and type share one number, so part must stay below 256 and type must use only the bits
// above the low byte.
BOOL CStatusBarCtrl::SetText(LPCSTR text, int part, int type)
{
    return static_cast<BOOL>(
        SendMessage(SB_SETTEXTA, static_cast<WPARAM>(part | type), reinterpret_cast<LPARAM>(text ? text : "")));
}

// The first message gives the length for the buffer, the second fills it. For a part that does not
// exist both replies are 0, which gives an empty text and type 0.
CString CStatusBarCtrl::GetText(int part, int* type) const
{
    LRESULT info = SendMessage(SB_GETTEXTLENGTHA, static_cast<WPARAM>(part));
    std::vector<char> buffer(static_cast<size_t>(LOWORD(info)) + 1, '\0');
    info = SendMessage(SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(buffer.data()));
    if (type)
        *type = HIWORD(info);
    return CString(buffer.data());
}

BOOL CStatusBarCtrl::GetRect(int part, LPRECT rect) const
{
    return static_cast<BOOL>(SendMessage(SB_GETRECT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(rect)));
}

void CStatusBarCtrl::SetMinHeight(int height)
{
    SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(height));
    // The message alone does not resize the bar; without this step it would keep its height until
    // the next WM_SIZE.
    if (QWidget* widget = GetWidget())
        PlaceStatusBar(m_hWnd, widget);
}
