/*
 * Creates, binds and watches labels for the tests, and draws them into a bitmap whose pixels can
 * be examined. SetUp registers the label's module first, as NewLabel creates the label through COM
 * by its class id. A test makes a Canvas, draws a label on it, then asks Ink or Shows about the
 * result, all on the same bitmap. Helpers that return a label may return null, so callers must
 * check.
 */
#include "label_fixture.h"

#include <com/classes.h>
#include <oledb/helpers.h>

#include <QImage>

namespace mfdblabel::test {

void LabelFixture::SetUp()
{
    TessaronFixture::SetUp();
    ASSERT_EQ(com::RegisterServerModule(MFDBLABEL_MODULE), S_OK);
}

CComPtr<IDBLabel> LabelFixture::NewLabel()
{
    CComPtr<IDBLabel> label;
    EXPECT_EQ(label.CoCreateInstance(CLSID_DBLabel), S_OK);
    return label;
}

// Either sink may be null. The cookie is not handed back, so a caller cannot end the event
// subscription. A view object holds one advise sink, so a second call with `redraws` replaces the
// first.
void LabelFixture::Watch(IDBLabel* label, ChangeSink* changes, ViewSink* redraws)
{
    DWORD cookie = 0;
    if (changes) {
        ASSERT_EQ(AtlAdvise(label, changes->GetUnknown(), DIID__IDBLabelEvents, &cookie), S_OK);
    }
    if (redraws) {
        ASSERT_EQ(CComQIPtr<IViewObject>(label)->SetAdvise(DVASPECT_CONTENT, 0, redraws), S_OK);
    }
}

std::string LabelFixture::Shown(IDBLabel* label)
{
    CComBSTR text;
    EXPECT_EQ(label->get_Caption(&text), S_OK);
    return text.m_str ? oledb::AnsiFromOle(text) : "<null>";
}

CComPtr<IDBLabel> LabelFixture::BoundTo(ITessaron* control, const char* field)
{
    CComPtr<IDBLabel> label = NewLabel();
    CComQIPtr<DataSource> source(control);
    // A control without the DataSource interface gives null, just like a label that could not be
    // made.
    if (!label || !source)
        return nullptr;
    EXPECT_EQ(label->put_DataField(CComBSTR(field)), S_OK);
    EXPECT_EQ(label->putref_DataSource(source), S_OK);
    return label;
}

Canvas::Canvas(int width, int height)
{
    EXPECT_TRUE(dc_.CreateCompatibleDC(nullptr));
    EXPECT_TRUE(bitmap_.CreateCompatibleBitmap(&dc_, width, height));
    dc_.SelectObject(&bitmap_);
    dc_.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
}

void Canvas::Draw(IDBLabel* label, const RECT& bounds)
{
    RECTL r{bounds.left, bounds.top, bounds.right, bounds.bottom};
    EXPECT_EQ(CComQIPtr<IViewObject>(label)->Draw(DVASPECT_CONTENT, -1, dc_.GetSafeHdc(), &r), S_OK);
}

namespace {

// Drops the alpha that qRgb sets and swaps the byte order: RGB(160, 0, 0) is 0x0000A0 as a
// COLORREF and 0xA00000 here.
QRgb RgbOf(COLORREF color) { return qRgb(GetRValue(color), GetGValue(color), GetBValue(color)) & 0xFFFFFF; }

} // namespace

CRect Canvas::Ink(COLORREF background, const RECT& area) const
{
    const QImage& image = *bitmap_.GetImage();
    // Starts inside out, so the first differing pixel sets all four edges. A single one at (5, 7)
    // gives (5, 7, 6, 8), with right and bottom exclusive.
    CRect ink(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != RgbOf(background)) {
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
    return ink.left == INT_MAX ? CRect(0, 0, 0, 0) : ink;
}

bool Canvas::Shows(COLORREF color, const RECT& area) const
{
    const QImage& image = *bitmap_.GetImage();
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == RgbOf(color))
                return true;
    return false;
}

CComPtr<IFontDisp> MakeFont(const char16_t* face, int points)
{
    // CY counts ten-thousandths, so 14 points are stored as 140000.
    FONTDESC description{
        sizeof(FONTDESC), const_cast<LPOLESTR>(face), CY{.int64 = points * 10000LL}, FW_NORMAL, 0, FALSE, FALSE, FALSE};
    CComPtr<IFontDisp> font;
    EXPECT_EQ(OleCreateFontIndirect(&description, IID_IFontDisp, reinterpret_cast<void**>(&font)), S_OK);
    return font;
}

} // namespace mfdblabel::test
