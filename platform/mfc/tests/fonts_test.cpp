/*
 * Checks that a window keeps the font it is given, answers it from GetFont and shows it on its Qt
 * widget. One test takes each listed kind of control from no font to a font and back; another
 * follows a font from a dialog to its control. The last puts two CTextSamples windows side by
 * side, gives them different fonts and then has a picture written, with no expectation of its own
 * on the drawing.
 */
#include <QWidget>
#include <gtest/gtest.h>
#include <mfc/controls.h>
#include <mfc/dialog.h>
#include <mfc/gdi.h>
#include <mfc/resource.h>
#include <vogtesting/gui.h>

namespace fonts_test {

constexpr UINT IDD_FONTED = 30501;
constexpr int IDC_FONTED_EDIT = 30502;

// The initializer is run for its side effect: the template is registered during static
// initialization, so the dialog test can create its dialog by id alone.
const bool registered = [] {
    AfxRegisterDialogTemplate({IDD_FONTED, "Fonts", 0, {{IDC_FONTED_EDIT, "Edit", "", WS_TABSTOP}}});
    return true;
}();

// Text in each alignment and with each ellipsis, in the window's font.
class CTextSamples : public CWnd {
public:
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
        CFont* old = dc.SelectObject(GetFont());
        struct Sample {
            const char* text;
            UINT format;
        };
        const Sample samples[] = {
            {"Left top", DT_SINGLELINE | DT_LEFT | DT_TOP},
            {"Centre middle", DT_SINGLELINE | DT_CENTER | DT_VCENTER},
            {"Right bottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM},
            {"An instrument name that does not fit", DT_SINGLELINE | DT_END_ELLIPSIS},
            {"Words that are cut at a word", DT_SINGLELINE | DT_WORD_ELLIPSIS},
            {"/home/trader/orders/2026/december/book.csv", DT_SINGLELINE | DT_PATH_ELLIPSIS},
            {"Wrapped words over more than one line", DT_WORDBREAK | DT_CENTER},
            {"&Prefix underlines P", DT_SINGLELINE | DT_VCENTER},
        };
        CBrush frame(RGB(160, 160, 200));
        // Each box is 34 high and the step is 38, which leaves a gap of 4. The eighth box starts
        // at 4 + 7 * 38 = 270 and ends at 304, inside the 316 high windows of the test; a ninth
        // would end at 342 and be cut off.
        int top = 4;
        for (const Sample& s : samples) {
            CRect box(4, top, 164, top + 34);
            dc.FrameRect(&box, &frame);
            box.DeflateRect(2, 2);
            dc.SetBkMode(TRANSPARENT);
            dc.DrawText(s.text, -1, &box, s.format);
            top += 38;
        }
        // The earlier font goes back before dc is destroyed, so the window's font is not left
        // selected in it.
        if (old)
            dc.SelectObject(old);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTextSamples, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace fonts_test

using fonts_test::CTextSamples;

TEST(WindowFonts, EveryControlKindTakesAndAnswersItsFont)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr));
    CFont serif;
    // CreatePointFont counts in tenths of a point, so 120 is 12 points.
    serif.CreatePointFont(120, "DejaVu Serif");
    const char* kinds[] = {"Static",        "Button",        "Edit",      "ComboBox",   "ListBox",
                           "SysListView32", "SysTreeView32", "ScrollBar", AFX_WND_CLASS};
    // For a child window the menu argument carries the control's id, so each control gets its own,
    // from 100 up.
    int id = 100;
    for (const char* kind : kinds) {
        CWnd* control = new CWnd;
        ASSERT_TRUE(control->CreateEx(0, kind, "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent.m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<intptr_t>(id++))))
            << kind;
        EXPECT_EQ(control->GetFont(), nullptr) << kind;
        control->SetFont(&serif);
        EXPECT_EQ(control->GetFont(), &serif) << kind;
        EXPECT_EQ(control->GetWidget()->font().family(), QStringLiteral("DejaVu Serif")) << kind;
        EXPECT_EQ(reinterpret_cast<HFONT>(control->SendMessage(WM_GETFONT)), static_cast<HFONT>(serif)) << kind;
        control->SetFont(nullptr);
        EXPECT_EQ(control->GetFont(), nullptr) << kind;
        EXPECT_NE(control->GetWidget()->font().family(), QStringLiteral("DejaVu Serif")) << kind;
        control->DestroyWindow();
        delete control;
    }
    // A font that is gone is no window's font any more.
    CWnd label;
    ASSERT_TRUE(label.CreateEx(0, "Static", "", WS_CHILD, 0, 0, 80, 20, parent.m_hWnd, nullptr));
    {
        // The inner braces end the font's lifetime while the label's window still exists, so the
        // check after them sees what the font's destructor left behind.
        CFont brief;
        brief.CreatePointFont(90, "DejaVu Sans");
        label.SetFont(&brief);
    }
    EXPECT_EQ(label.GetFont(), nullptr);
    parent.DestroyWindow();
}

TEST(WindowFonts, DialogControlsHaveTheDialogsFont)
{
    CDialog dialog(fonts_test::IDD_FONTED);
    ASSERT_TRUE(dialog.Create(fonts_test::IDD_FONTED));
    CFont mono;
    mono.CreatePointFont(100, "DejaVu Sans Mono");
    // The controls already exist here, so the font has to reach them through SetFont and not
    // through their creation.
    dialog.SetFont(&mono);
    CWnd* edit = dialog.GetDlgItem(fonts_test::IDC_FONTED_EDIT);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetFont(), &mono);
    EXPECT_EQ(edit->GetWidget()->font().family(), QStringLiteral("DejaVu Sans Mono"));
    CFont own;
    own.CreatePointFont(100, "DejaVu Serif");
    edit->SetFont(&own);
    EXPECT_EQ(edit->GetFont(), &own);
    dialog.DestroyWindow();
}

TEST(WindowFonts, TextInEachAlignmentAndEllipsisWithTwoFonts)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AFX_WND_CLASS, "text", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 352, 320, nullptr, nullptr));
    CTextSamples sans, serif;
    ASSERT_TRUE(sans.CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 170, 316, frame.m_hWnd, nullptr));
    ASSERT_TRUE(
        serif.CreateEx(0, AFX_WND_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 176, 0, 170, 316, frame.m_hWnd, nullptr));
    CFont small, bold;
    small.CreatePointFont(80, "DejaVu Sans");
    // A negative height asks for the height of the characters; a positive one would mean the whole
    // cell with its internal leading.
    bold.CreateFont(-14, 0, 0, 0, FW_BOLD, 1, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Serif");
    sans.SetFont(&small);
    serif.SetFont(&bold);
    vogtesting::gui::WriteScreenshot(frame, "mfc_text_and_fonts");
    frame.DestroyWindow();
}
