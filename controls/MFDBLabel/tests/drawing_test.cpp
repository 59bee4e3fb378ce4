// How the label draws itself: the frame of its BorderStyle, the background
// and text colours (a colour that cannot be translated as the property's
// default), its font, the alignment, and one line that ends in an ellipsis
// when it does not fit; and a dialog template that hosts it beside the
// Tessaron it is bound to.
#include "label_fixture.h"

#include <activex/container.h>
#include <mfdblabel/typelib.h>

#include <vogtesting/gui.h>

#include <QImage>

#include <filesystem>

namespace mfdblabel::test {
namespace {

using tessaron::test::Held;

// A canvas starts out white, and this background differs from white in blue, so a pixel the label
// fails to paint does not pass for its background.
constexpr COLORREF kBack = RGB(255, 255, 224);
constexpr COLORREF kFore = RGB(160, 0, 0);

class LabelDrawingTest : public LabelFixture {
protected:
    // A label of the given look, drawn with a pinned font.
    CComPtr<IDBLabel> Label(const char* caption, LONG align, LONG border)
    {
        CComPtr<IDBLabel> label = NewLabel();
        // A gtest ASSERT cannot be used in a function that returns a value, so a label that could
        // not be made goes back as null and the caller's ASSERT_TRUE ends the test.
        if (!label)
            return label;
        EXPECT_EQ(label->putref_Font(MakeFont(u"DejaVu Sans Mono", 14)), S_OK);
        EXPECT_EQ(label->put_Caption(CComBSTR(caption)), S_OK);
        // The casts let a test pass numbers the enums do not list, such as alignment 5 or border
        // 7. The setters are expected to take them with S_OK.
        EXPECT_EQ(label->put_Align(static_cast<AlignConstants>(align)), S_OK);
        EXPECT_EQ(label->put_BorderStyle(static_cast<BorderStyleConstants>(border)), S_OK);
        EXPECT_EQ(label->put_BackColor(kBack), S_OK);
        EXPECT_EQ(label->put_ForeColor(kFore), S_OK);
        return label;
    }
};

TEST_F(LabelDrawingTest, TheBorderStyleDrawsAFlatASunkenOrNoFrame)
{
    // `outer` is the colour expected on the very edge and `inner` the one a pixel further in. The
    // flat frame is one dark line with a face-coloured line inside it, the sunken one has two dark
    // lines, and the unlisted style 7 draws like no border.
    struct Case {
        LONG border;
        COLORREF outer, inner;
    } cases[] = {
        {mfdbNoBorder, kBack, kBack},
        {mfdbFlatBorder, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DFACE)},
        {mfdb3DBorder, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DDKSHADOW)},
        {7, kBack, kBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border);
        CComPtr<IDBLabel> label = Label("", mfdbAlignLeft, c.border);
        ASSERT_TRUE(label);
        Canvas canvas(100, 30);
        canvas.Draw(label, CRect(0, 0, 100, 30));
        // The corner lies on the outer line and (1, 15) on the inner line of the left side. (2, 2)
        // is already past both, so a frame wider than two pixels fails. The caption is empty, so
        // no text can cover the centre.
        EXPECT_EQ(canvas.At(0, 0), c.outer);
        EXPECT_EQ(canvas.At(1, 15), c.inner);
        EXPECT_EQ(canvas.At(2, 2), kBack);
        EXPECT_EQ(canvas.At(50, 15), kBack);
    }
}

TEST_F(LabelDrawingTest, TheTextIsAlignedLeftRightOrCentredOnOneLine)
{
    const CRect bounds(0, 0, 240, 30);
    // The unlisted alignment 5 is expected to draw centred, like mfdbAlignCenter.
    struct Case {
        LONG align;
        const char* where;
    } cases[] = {{mfdbAlignLeft, "left"}, {mfdbAlignRight, "right"}, {mfdbAlignCenter, "centre"}, {5, "centre"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        CComPtr<IDBLabel> label = Label("Abc", c.align, mfdbNoBorder);
        ASSERT_TRUE(label);
        Canvas canvas(bounds.Width(), bounds.Height());
        canvas.Draw(label, bounds);
        CRect ink = canvas.Ink(kBack, bounds);
        ASSERT_FALSE(ink.IsRectEmpty());
        // The ink rectangle counts any pixel that is not background, even a blended glyph edge.
        // This asks for at least one pixel in exactly the text colour.
        EXPECT_TRUE(canvas.Shows(kFore, bounds));
        // The right edge of the ink is exclusive, so text that touches the border gives 240 and
        // the check accepts 237 to 240. On the left the ink must begin in columns 0 to 3, and
        // centred ink must have its middle within 3 pixels of 120.
        if (std::string(c.where) == "left")
            EXPECT_LT(ink.left, 4);
        else if (std::string(c.where) == "right")
            EXPECT_GT(ink.right, bounds.right - 4);
        else
            EXPECT_NEAR((ink.left + ink.right) / 2, bounds.Width() / 2, 3);
        EXPECT_NEAR((ink.top + ink.bottom) / 2, bounds.Height() / 2, 4);
    }
}

TEST_F(LabelDrawingTest, ALongTextEndsInAnEllipsisAndNeverWraps)
{
    // The caption has 49 characters, and 160 pixels leave little more than 3 for each, so it
    // cannot fit. The height of 60 has room for a second line, so wrapped text would show up as
    // taller ink.
    const CRect bounds(0, 0, 160, 60);
    CComPtr<IDBLabel> label = Label("Second Brokerage of the exchange, Budapest branch", mfdbAlignLeft, mfdbNoBorder);
    ASSERT_TRUE(label);
    Canvas canvas(bounds.Width(), bounds.Height());
    canvas.Draw(label, bounds);
    CRect ink = canvas.Ink(kBack, bounds);
    ASSERT_FALSE(ink.IsRectEmpty());
    // The shortened text must still use the width: its ink has to end past column 148 of 160.
    EXPECT_GT(ink.right, bounds.right - 12);
    // One line of a 14-point font, in the middle of the rectangle.
    EXPECT_LT(ink.Height(), 24);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, bounds.Height() / 2, 4);
    // The last thing drawn is the ellipsis: three dots on the base line, so
    // the last few columns hold ink only low in the line.
    CRect tail = canvas.Ink(kBack, CRect(ink.right - 3, 0, ink.right, bounds.Height()));
    // A tall letter cut off at the edge would have ink above the middle of the line and fail here.
    EXPECT_GT(tail.top, ink.top + ink.Height() / 2);
    EXPECT_TRUE(
        canvas.Image().save(QString::fromStdString(vogtesting::gui::ScreenshotPath("mfdblabel_ellipsis").string())));
}

TEST_F(LabelDrawingTest, AColourThatCannotBeTranslatedDrawsAsTheDefault)
{
    // The top byte of an OLE_COLOR tells its kind: 0x80 is a system colour index, 0x01 a palette
    // index. In the last row 0x80000005 is index 5, COLOR_WINDOW, and 0x8000000D is index 13,
    // COLOR_HIGHLIGHT. The other rows must fall back to the button face and the window text
    // colour.
    struct Case {
        const char* name;
        OLE_COLOR back, fore;
        COLORREF fill, text;
    } cases[] = {
        {"a bad kind of colour", 0x7F123456, 0x7F654321, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_WINDOWTEXT)},
        {"no such system colour", 0x800000FF, 0x800000FE, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_WINDOWTEXT)},
        {"a palette index without a palette", 0x01000003, 0x01000004, GetSysColor(COLOR_3DFACE),
         GetSysColor(COLOR_WINDOWTEXT)},
        {"system colours that translate", 0x80000005, 0x8000000D, GetSysColor(COLOR_WINDOW),
         GetSysColor(COLOR_HIGHLIGHT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CComPtr<IDBLabel> label = Label("MMMM", mfdbAlignCenter, mfdbNoBorder);
        ASSERT_TRUE(label);
        // The setter accepts a colour that cannot be translated, so the fallback shows only when
        // the label is drawn.
        ASSERT_EQ(label->put_BackColor(c.back), S_OK);
        ASSERT_EQ(label->put_ForeColor(c.fore), S_OK);
        Canvas canvas(120, 30);
        canvas.Draw(label, CRect(0, 0, 120, 30));
        // The caption is centred, so this corner holds plain background.
        EXPECT_EQ(canvas.At(2, 2), c.fill);
        EXPECT_TRUE(canvas.Shows(c.text, CRect(0, 0, 120, 30)));
    }
}

TEST_F(LabelDrawingTest, TheColourSettersAskTellAndRedraw)
{
    CComPtr<IDBLabel> label = NewLabel();
    ASSERT_TRUE(label);
    Held<ViewSink> redraws;
    Held<tessaron::test::PropertySink> properties;
    Watch(label, nullptr, redraws.get());
    DWORD cookie = 0;
    ASSERT_EQ(AtlAdvise(label, properties->GetUnknown(), IID_IPropertyNotifySink, &cookie), S_OK);

    ASSERT_EQ(label->put_BackColor(RGB(1, 2, 3)), S_OK);
    ASSERT_EQ(label->put_ForeColor(RGB(4, 5, 6)), S_OK);
    // Each colour setter makes one edit request and reports one change, in the order of the calls.
    EXPECT_EQ(properties->requests, 2);
    EXPECT_EQ(properties->changed, (std::vector<DISPID>{DISPID_DBLABEL_BACKCOLOR, DISPID_DBLABEL_FORECOLOR}));
    EXPECT_EQ(redraws->redraws, 2);
    // The style and the alignment ask nobody and redraw only when they change.
    ASSERT_EQ(label->put_BorderStyle(mfdbFlatBorder), S_OK);
    ASSERT_EQ(label->put_BorderStyle(mfdbFlatBorder), S_OK);
    ASSERT_EQ(label->put_Align(mfdbAlignRight), S_OK);
    // A new label's caption is NULL, so setting an empty one is a change and redraws once. Setting
    // it again is not.
    ASSERT_EQ(label->put_Caption(CComBSTR("")), S_OK);
    ASSERT_EQ(label->put_Caption(CComBSTR("")), S_OK);
    EXPECT_EQ(properties->requests, 2);
    EXPECT_EQ(properties->changed.size(), 2u);
    // Two redraws come from the colours, then one each from the first BorderStyle, the Align and
    // the first Caption. The two repeated calls add none: 2 + 3 = 5.
    EXPECT_EQ(redraws->redraws, 5);
    // An empty caption is not a NULL one.
    EXPECT_EQ(Shown(label), "");
    AtlUnadvise(label, IID_IPropertyNotifySink, cookie);
}

// A dialog of the program's kind: the Tessaron and the label bound to it by
// the template's data binding, with labels of every look beside them.
constexpr UINT IDD_LABELS = 9301;
constexpr int IDC_USERS = 1000;
constexpr int IDC_USER_NAME = 1001;

// Builds one label entry of the template. Property values are given as text, and the minimum width
// of 192 pixels is what the hosting test later reads back from the site.
AFX_DLGITEM LabelItem(int id, std::vector<AFX_DLGPROPERTY> properties, int row, int col)
{
    return {.id = id,
            .className = "MFDBLabel.DBLabel",
            .caption = "Label",
            .style = WS_VISIBLE,
            .row = row,
            .col = col,
            .minWidth = 192,
            .properties = std::move(properties)};
}

void RegisterLabelDialog()
{
    // The initialiser of a static local runs once per process, so further calls do not register
    // the template again.
    static const bool done = [] {
        std::vector<AFX_DLGITEM> items;
        items.push_back({.id = IDC_USERS,
                         .className = "Tessaron.Tessaron",
                         .caption = "Users",
                         .row = 0,
                         .col = 0,
                         .properties = {{"Table", "VogUserRep"}}});
        // The caption "(none)" is there to be replaced: once bound, the label must show the
        // source's data instead.
        AFX_DLGITEM bound = LabelItem(IDC_USER_NAME, {{"DataField", "statics.userName"}, {"Caption", "(none)"}}, 0, 1);
        // Pairs the control that supplies the data with the label property that receives it, so
        // the dialog makes the binding and the test never sets DataSource itself.
        bound.bindings = {{IDC_USERS, DISPID_DBLABEL_DATASOURCE}};
        items.push_back(bound);
        // Ids are handed out in order: 1002 to 1005 for the alignments 0, 1, 2 and 5, 1006 to 1009
        // for the border styles, and 1010 for the long caption. The hosting test looks up 1005 by
        // number, so a label added before it would shift that id.
        int id = 1002;
        int row = 1;
        for (const char* align : {"0", "1", "2", "5"})
            items.push_back(LabelItem(id++, {{"Caption", std::string("Align ") + align}, {"Align", align}}, row++, 0));
        row = 1;
        for (const char* border : {"0", "1", "2", "7"})
            items.push_back(LabelItem(
                id++, {{"Caption", std::string("BorderStyle ") + border}, {"BorderStyle", border}}, row++, 1));
        items.push_back(
            LabelItem(id++, {{"Caption", "Second Brokerage of the exchange, Budapest branch office"}}, 5, 0));
        items.push_back({.id = IDOK, .className = "Button", .caption = "OK", .style = BS_DEFPUSHBUTTON});
        AfxRegisterDialogTemplate({IDD_LABELS, "Labels", 0, std::move(items)});
        return true;
    }();
    static_cast<void>(done);
}

TEST_F(LabelDrawingTest, ADialogTemplateHostsTheLabelBoundToItsTessaron)
{
    // MFC can host ActiveX controls in a dialog only after this call, and the template must be
    // registered before Create looks it up.
    AfxEnableControlContainer();
    RegisterLabelDialog();
    // The process's shared connection, which the dialog's Tessaron uses.
    CComPtr<ITessaron> connection = Connected("VogUserRep");
    ASSERT_TRUE(connection);

    CDialog dialog(IDD_LABELS);
    ASSERT_TRUE(dialog.Create(IDD_LABELS));
    // Create makes a modeless dialog and returns without a message loop, so the test has to
    // process messages itself until the window shows.
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return dialog.IsWindowVisible() != FALSE; }));
    CWnd* users = vogtesting::gui::Control(dialog, IDC_USERS);
    CWnd* name = vogtesting::gui::Control(dialog, IDC_USER_NAME);
    ASSERT_TRUE(users && name);
    COleControlSite* site = COleControlSite::FromHandle(name->m_hWnd);
    ASSERT_TRUE(site);
    EXPECT_TRUE(site->IsWindowless());
    SIZE size = site->ExtentInPixels();
    // The default extent of 5080 by 1270 HIMETRIC is 2 by 0.5 inches, which makes 192 by 48 pixels
    // at 96 dpi.
    EXPECT_EQ(size.cx, 192);
    EXPECT_EQ(size.cy, 48);

    // Bound, the label shows the current row (none yet), then follows Find.
    CString shown;
    name->GetProperty(DISPID_DBLABEL_CAPTION, VT_BSTR, &shown);
    // With no current row the binding yields an empty text, which has taken the place of the
    // template's "(none)".
    EXPECT_STREQ(shown, "");
    CComQIPtr<ITessaron> tessaron(users->GetControlUnknown());
    ASSERT_TRUE(tessaron);
    // The picture before Find must be a real one. Compared with a null image, the repaint check
    // below would pass without any repaint.
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return !vogtesting::gui::ShownPixels(*name).isNull(); }));
    const QImage empty = vogtesting::gui::ShownPixels(*name);
    ASSERT_TRUE(Find(tessaron, "userId", "TRADER2", false));
    // Read straight after Find with no messages processed in between, so the caption must follow
    // the row at once. Only the repaint may wait.
    name->GetProperty(DISPID_DBLABEL_CAPTION, VT_BSTR, &shown);
    EXPECT_STREQ(shown, "Bela Trader");
    // The site repaints the windowless label in place.
    EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return vogtesting::gui::ShownPixels(*name) != empty; }));
    // Its font is a copy of the dialog's, taken when first asked.
    CComQIPtr<IDBLabel> label(name->GetControlUnknown());
    ASSERT_TRUE(label);
    CComPtr<IFontDisp> font;
    ASSERT_EQ(label->get_Font(&font), S_OK);
    CComVariant ambient;
    ASSERT_EQ(site->GetAmbient(DISPID_AMBIENT_FONT, ambient), S_OK);
    ASSERT_EQ(V_VT(&ambient), VT_DISPATCH);
    CComQIPtr<IFont> dialogFont(V_DISPATCH(&ambient));
    ASSERT_TRUE(font && dialogFont);
    // Two interface pointers to one COM object may differ, and only their IUnknown pointers settle
    // identity. The fonts must be separate objects here and still compare equal by content below.
    EXPECT_NE(CComQIPtr<IUnknown>(font).p, CComQIPtr<IUnknown>(dialogFont).p);
    EXPECT_EQ(dialogFont->IsEqual(CComQIPtr<IFont>(font)), S_OK);
    CComPtr<IFontDisp> again;
    ASSERT_EQ(label->get_Font(&again), S_OK);
    EXPECT_EQ(again.p, font.p);
    LONG align = -1;
    // Control 1005 was given "5" in the template. The unlisted value must come back as it was,
    // though it draws as centred.
    vogtesting::gui::Control(dialog, 1005)->GetProperty(DISPID_DBLABEL_ALIGN, VT_I4, &align);
    EXPECT_EQ(align, 5);

    std::filesystem::path shot = vogtesting::gui::WriteScreenshot(dialog, "mfdblabel_dialog");
    EXPECT_TRUE(std::filesystem::exists(shot));
    dialog.DestroyWindow();
}

} // namespace
} // namespace mfdblabel::test
