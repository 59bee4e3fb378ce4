// The static control: a label whose text follows WM_SETTEXT.
#include "control_kinds.h"
#include "ctl_color.h"
#include "text.h"
#include "window_table.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <mfc/controls.h>

// Shows a static control as a label that can underline mnemonics without altering its text.
// CreateStatic makes the label from the window's name and alignment style, and StaticProc hands it
// later texts. At each paint or size request the label decides through Prefixed whether to do the
// work itself or leave it to QLabel.
IMPLEMENT_DYNAMIC(CStatic, CWnd)

namespace {

using afx::TextArg;

UINT StaticCtlColor(HWND) { return WM_CTLCOLORSTATIC; }

// Unless its style says SS_NOPREFIX, a static draws "&x" as an underlined
// x and "&&" as one ampersand, as the templates' texts are written; its
// window text keeps the ampersands. Texts are plain, never markup.
class StaticLabel : public QLabel {
public:
    StaticLabel(HWND hwnd, QWidget* parent) : QLabel(parent), m_hwnd(hwnd) { setTextFormat(Qt::PlainText); }

    // Measured the way paintEvent draws: "&File" takes the room of four letters, not five.
    QSize sizeHint() const override { return Prefixed() ? MnemonicSize() : QLabel::sizeHint(); }
    QSize minimumSizeHint() const override { return Prefixed() ? MnemonicSize() : QLabel::minimumSizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!Prefixed()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        // The base class does not paint on this path, so the frame has to be drawn here.
        drawFrame(&painter);
        const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        style()->drawItemText(&painter, area,
                              static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) |
                                  Qt::TextShowMnemonic,
                              palette(), isEnabled(), text(), foregroundRole());
    }

private:
    // Reads the style and text anew each time, so a change of either counts at the next paint.
    bool Prefixed() const
    {
        return (static_cast<DWORD>(GetWindowLongA(m_hwnd, GWL_STYLE)) & SS_NOPREFIX) == 0 &&
            text().contains(QLatin1Char('&'));
    }

    QSize MnemonicSize() const
    {
        const QSize inner = fontMetrics().size(Qt::TextShowMnemonic, text());
        // Frame and margin lie on both sides: with a frame of 1 and a margin of 2, 6 is added each
        // way.
        const int around = 2 * (frameWidth() + margin());
        return inner + QSize(around, around);
    }

    HWND m_hwnd;
};

QWidget* CreateStatic(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* label = new StaticLabel(hwnd, parent);
    label->setText(afx::ToQt(cs.lpszName ? cs.lpszName : ""));
    // The two lowest style bits hold the alignment; values other than SS_CENTER and SS_RIGHT go
    // left.
    DWORD align = static_cast<DWORD>(cs.style) & 3;
    label->setAlignment((align == SS_CENTER      ? Qt::AlignHCenter
                             : align == SS_RIGHT ? Qt::AlignRight
                                                 : Qt::AlignLeft) |
                        Qt::AlignVCenter);
    afx::AskColorsOnPaint(hwnd, label, &StaticCtlColor);
    return label;
}

LRESULT StaticProc(HWND hwnd, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    if (message == WM_GETDLGCODE)
        return DLGC_STATIC;
    // The label gets the text to show, and DefWindowProcA then handles the message for the window
    // itself.
    if (message == WM_SETTEXT) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(afx::ToQt(TextArg(lParam)));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    handled = false;
    return 0;
}

} // namespace

namespace afx {

void RegisterStaticKind()
{
    RegisterKind({"Static", &CreateStatic, &afx::HandledBy<StaticProc>, &afx::MakeWrapper<CStatic>});
}

} // namespace afx

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("Static", text, style, rect, parent, id);
}
