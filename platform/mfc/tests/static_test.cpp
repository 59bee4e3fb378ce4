// The static control's text as a dialog shows it: an ampersand marks the
// next letter, which is underlined, two stand for one, and SS_NOPREFIX
// shows them as written; the window text keeps what was set.
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <mfc/controls.h>
#include <mfc/winconst.h>
#include <vector>
#include <vogtesting/gui.h>

namespace {

QImage Shot(CStatic& label) { return label.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The columns in which two pictures of the same size differ.
std::vector<int> DifferingColumns(const QImage& a, const QImage& b)
{
    std::vector<int> columns;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// One past the rightmost column with ink on the background.
int InkedWidth(const QImage& image)
{
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return x + 1;
    return 0;
}

} // namespace

TEST(StaticControl, AnAmpersandUnderlinesTheNextLetterUnlessTheStyleSaysNoPrefix)
{
    CWnd panel;
    ASSERT_TRUE(
        panel.CreateEx(0, AFX_WND_CLASS, "statics", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 240, 190, nullptr, nullptr));
    struct Case {
        const char* text;
        DWORD style;
        CStatic label;
    } cases[] = {
        {"&Name:", 0, {}}, {"Name:", 0, {}}, {"&&Name:", 0, {}}, {"&Name:", SS_NOPREFIX, {}}, {"<b>Name:</b>", 0, {}}};
    int top = 10;
    for (Case& c : cases) {
        ASSERT_TRUE(c.label.Create(c.text, WS_CHILD | WS_VISIBLE | c.style, CRect(10, top, 210, top + 24), &panel,
                                   static_cast<UINT>(100 + top)));
        top += 32;
    }
    EXPECT_FALSE(vogtesting::gui::WriteScreenshot(panel, "mfc_static_prefixes").empty());
    CStatic& underlined = cases[0].label;
    CStatic& plain = cases[1].label;
    CStatic& doubled = cases[2].label;
    CStatic& literal = cases[3].label;

    CString text;
    underlined.GetWindowText(text);
    EXPECT_STREQ(text.GetString(), "&Name:") << "the window text keeps its ampersand";
    // "&Name:" is "Name:" with a line under the N alone.
    const std::vector<int> columns = DifferingColumns(Shot(underlined), Shot(plain));
    ASSERT_FALSE(columns.empty()) << "no underline";
    const int letter = underlined.GetWidget()->fontMetrics().horizontalAdvance(QStringLiteral("N"));
    EXPECT_LE(columns.back() - columns.front(), letter) << "more than the N differs";
    // Two ampersands show one, as the text that asks for no prefixes does.
    EXPECT_TRUE(Shot(doubled) == Shot(literal)) << "two ampersands do not show as one";
    EXPECT_FALSE(Shot(literal) == Shot(underlined)) << "SS_NOPREFIX underlines";
    // A text is never read as markup: its tags show.
    EXPECT_GT(InkedWidth(Shot(cases[4].label)), InkedWidth(Shot(plain)) + letter);
    panel.DestroyWindow();
}
