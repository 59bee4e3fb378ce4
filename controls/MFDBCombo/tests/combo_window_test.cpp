// The combo box as a control: its registry entries and type information,
// its members through dispatch, and its windows: colours through the colour
// messages, the font, Enabled, the extent, "Sample" drawn while it is not
// active, the focus, and the arrow keys it claims from the dialog.
#include "combo_fixture.h"

#include <activex/font.h>
#include <mfdbcombo/typelib.h>
#include <vogtesting/gui.h>
#include <mfc/metrics.h>
#include <win32/registry.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRegion>
#include <QTest>

namespace mfdbcombo::test {
namespace {

class ComboWindowTest : public ComboFixture {};

// A null value name reads the key's default value. A key that cannot be opened and a value that
// cannot be read give different texts, so a test can check for a key alone.
std::string RegistryText(const std::string& key, const char* value = nullptr)
{
    HKEY handle = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return "<missing>";
    // Zeroed because a registry string need not be stored with its terminator. Data longer than
    // the buffer makes the query fail and reads as "<no value>".
    char buffer[512] = {};
    DWORD size = sizeof buffer;
    LONG result = RegQueryValueEx(handle, value, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(handle);
    return result == ERROR_SUCCESS ? std::string(buffer) : "<no value>";
}

TEST_F(ComboWindowTest, RegisteredAsAControlWithItsInterfaceInVtableOrder)
{
    const std::string key = "CLSID\\{0C698D72-AB49-11D2-B481-0000F81A67F4}";
    struct Entry {
        std::string key;
        const char* value;
        std::string expected;
    } entries[] = {
        {key, nullptr, "MF DBCombo Control"},
        {key + "\\MiscStatus", nullptr, "0"},
        {key + "\\MiscStatus\\1", nullptr, " 133521"},
        {key + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {key + "\\TypeLib", nullptr, "{0C698D64-AB49-11D2-B481-0000F81A67F4}"},
        {key + "\\Version", nullptr, "1.0"},
        {"MFDBCombo.DBCombo\\CurVer", nullptr, "MFDBCombo.DBCombo.1"},
        {"MFDBCombo.DBCombo", nullptr, "MF DBCombo Control"},
        {"MFDBCombo.DBCombo.1\\CLSID", nullptr, "{0C698D72-AB49-11D2-B481-0000F81A67F4}"},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(RegistryText(e.key, e.value), e.expected) << e.key;
    // These keys need only exist: one without a default value gives "<no value>", which passes.
    for (const char* sub : {"\\Programmable", "\\Control", "\\Insertable"})
        EXPECT_NE(RegistryText(key + sub), "<missing>") << sub;
    // The text before the resource number is not compared, since it depends on where the module is
    // installed.
    EXPECT_NE(RegistryText(key + "\\ToolboxBitmap32").find(", 101"), std::string::npos);

    CComPtr<IDBCombo> combo;
    ASSERT_EQ(combo.CoCreateInstance(CLSID_dbCombo), S_OK);
    DWORD status = 0;
    ASSERT_EQ(CComQIPtr<IOleObject>(combo)->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    // The same number as the registry's MiscStatus\1 entry, 133521 in decimal; the two have to
    // change together.
    EXPECT_EQ(status, 0x20991u);
    // The type library's members in vtable order, by dispid and kind.
    std::vector<std::pair<DISPID, WORD>> order;
    for (const com::FuncDesc& member : idbcombo.members)
        order.emplace_back(member.memid, member.invkind);
    // Checked before the indexing below, whose last position is 25.
    ASSERT_EQ(order.size(), 26u);
    EXPECT_EQ(order[0], std::make_pair(DISPID_BACKCOLOR, com::INVOKE_PROPERTYPUT));
    EXPECT_EQ(order[2], std::make_pair(DISPID_FONT, com::INVOKE_PROPERTYPUTREF));
    EXPECT_EQ(order[9], std::make_pair(DISPID_DBCOMBO_WINDOW, com::INVOKE_PROPERTYGET));
    EXPECT_EQ(order[13], std::make_pair(DISPID_DBCOMBO_DATASOURCE, com::INVOKE_PROPERTYPUTREF));
    EXPECT_EQ(order[25], std::make_pair(DISPID_DBCOMBO_AUTOSELECTDELAY, com::INVOKE_PROPERTYPUT));
    EXPECT_EQ(std::u16string(styles.constants[1].name), u"dbCombo");

    // Through dispatch: Style stores 1 for any non-zero value.
    CComDispatchDriver driver(combo.p);
    CComVariant seven(7L), style;
    ASSERT_EQ(driver.PutProperty(DISPID_DBCOMBO_STYLE, &seven), S_OK);
    ASSERT_EQ(driver.GetProperty(DISPID_DBCOMBO_STYLE, &style), S_OK);
    EXPECT_EQ(V_I4(&style), 1);
    DISPID dispid = 0;
    ASSERT_EQ(driver.GetIDOfName(u"TargetDS", &dispid), S_OK);
    EXPECT_EQ(dispid, DISPID_DBCOMBO_TARGETDS);
    // A pointer that is not null beforehand shows that the getter itself wrote the null. Nothing
    // may dereference or release it.
    DataSource* none = reinterpret_cast<DataSource*>(1);
    // A null out pointer is accepted here and answered with S_OK, not E_POINTER.
    EXPECT_EQ(combo->get_DataSource(nullptr), S_OK);
    ASSERT_EQ(combo->get_DataSource(&none), S_OK);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ComboWindowTest, ColoursFontAndEnabledReachTheWindows)
{
    ASSERT_TRUE(OpenDialog());
    IDBCombo* firms = Combo(IDC_FIRMS);
    CComboBox* box = Box(IDC_FIRMS);
    ASSERT_TRUE(box);
    auto* qbox = qobject_cast<QComboBox*>(box->GetWidget());

    // The colours the edit is painted with.
    ASSERT_EQ(firms->put_BackColor(RGB(255, 250, 205)), S_OK);
    ASSERT_EQ(firms->put_ForeColor(RGB(0, 0, 160)), S_OK);
    Choose(IDC_FIRMS, 0);
    QImage edit = qbox->lineEdit()->grab().toImage();
    // Sampled near the right edge at half height, away from the start of the text.
    QColor ground = edit.pixelColor(edit.width() - 4, edit.height() / 2);
    EXPECT_EQ(ground, QColor(255, 250, 205));
    bool inked = false;
    // One pixel of the exact colour is enough, since smoothed glyph edges blend into the ground
    // and would not compare equal.
    for (int x = 0; x < edit.width() && !inked; ++x)
        for (int y = 0; y < edit.height() && !inked; ++y)
            inked = edit.pixelColor(x, y) == QColor(0, 0, 160);
    EXPECT_TRUE(inked) << "the text is in the fore colour";

    // The container's font until one is given; a given font is followed as it changes.
    CComPtr<IFontDisp> ambient;
    ASSERT_EQ(firms->get_Font(&ambient), S_OK);
    ASSERT_TRUE(ambient);
    // Index -1 asks for the height of the selection field, not of a list row, so it follows the
    // font of the closed box.
    int before = box->GetItemHeight(-1);
    std::u16string face(u"Arial");
    FONTDESC desc{sizeof(FONTDESC), face.data(), CY{.int64 = 200000}, 400, 0, FALSE, FALSE, FALSE};
    CComPtr<IFont> large;
    ASSERT_EQ(OleCreateFontIndirect(&desc, IID_IFont, reinterpret_cast<void**>(&large)), S_OK);
    ASSERT_EQ(firms->putref_Font(CComQIPtr<IFontDisp>(large)), S_OK);
    int at20 = box->GetItemHeight(-1);
    EXPECT_GT(at20, before);
    // The size goes from 20 to 40 points on the font object itself, with no call to the control,
    // so the box can grow only if the control listens to the font.
    ASSERT_EQ(large->put_Size(CY{.int64 = 400000}), S_OK);
    EXPECT_GT(box->GetItemHeight(-1), at20) << "the font-change sink applied the new size";
    SIZEL extent{};
    ASSERT_EQ(CComQIPtr<IOleObject>(firms)->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    // The rectangle starts at the height of the selection field, and AdjustWindowRectEx widens it
    // by the border on each side, so bottom minus top is the full closed height.
    RECT frame{0, 0, 0, box->GetItemHeight(-1)};
    AdjustWindowRectEx(&frame, WS_BORDER, FALSE, 0);
    // An inch is 2540 HIMETRIC units and 96 pixels; adding 48, half the divisor, rounds to the
    // nearest. 26 pixels give 66088 / 96 = 688, where plain division would give 687.
    EXPECT_EQ(extent.cy, ((frame.bottom - frame.top) * 2540 + 48) / 96)
        << "the closed height with a border, in HIMETRIC";

    EXPECT_EQ(firms->put_Enabled(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(box->IsWindowEnabled());
    EXPECT_EQ(firms->put_Enabled(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(box->IsWindowEnabled());
}

TEST_F(ComboWindowTest, ArrowKeysReachTheListAndTheFocusGoesToTheBox)
{
    ASSERT_TRUE(OpenDialog());
    CWnd* window = ControlWindow(IDC_FIRMS);
    ASSERT_TRUE(window);
    window->SetFocus();
    CWnd* edit = Edit(IDC_FIRMS);
    CWnd* box = Box(IDC_FIRMS);
    // Either window will do, because a combo box with an edit hands the focus on to it.
    const auto inTheBox = [&] { return CWnd::GetFocus() == box || CWnd::GetFocus() == edit; };
    EXPECT_TRUE(inTheBox()) << "the focus is passed to the combo box";

    // The keyboard's down arrow goes through the dialog, which offers it to
    // the control first: the list moves, the focus stays.
    QTest::keyClick(edit->GetWidget(), Qt::Key_Down);
    EXPECT_EQ(Selected(IDC_FIRMS), "BANK1");
    QTest::keyClick(edit->GetWidget(), Qt::Key_Down);
    EXPECT_EQ(Selected(IDC_FIRMS), "BROKER2");
    // The arrow key does more than move the list: the source's shared current row has followed.
    EXPECT_EQ(Value(Source(IDC_FIRM_SOURCE), "firmId"), "BROKER2");
    EXPECT_TRUE(inTheBox());

    // Typed on the keyboard in combo style, completion still happens.
    Choose(IDC_FIRMS, 0);
    CWnd* users = Edit(IDC_USERS);
    users->SetFocus();
    // Lower-case letters find the entry, and the completed text takes the listed spelling.
    QTest::keyClicks(users->GetWidget(), "ad");
    CString text;
    users->GetWindowText(text);
    EXPECT_STREQ(text, "ADMIN1");
}

// Where the container shows only part of the control, its window is
// clipped to that part; shown whole, it is not clipped.
TEST_F(ComboWindowTest, ThePlaceGivenClipsTheWindowToWhatIsShown)
{
    ASSERT_TRUE(OpenDialog());
    CComQIPtr<IOleInPlaceObject> object(Combo(IDC_FIRMS));
    CWnd* window = ControlWindow(IDC_FIRMS);
    ASSERT_TRUE(object && window);
    QWidget* widget = window->GetWidget();
    // In the parent's client coordinates, 120 wide and 25 high. The clip rectangles below use the
    // same coordinates, while the masks are relative to the control's own corner.
    const RECT pos{10, 20, 130, 45};
    // With the right half hidden, the clip ends at 70 and the control starts at 10, leaving 60 of
    // 120. With the top cut, 30 - 20 hides 10 rows and leaves 15. An empty region means no mask to
    // Qt, so a control shown nowhere needs a one-pixel region outside itself instead.
    struct Case {
        const char* name;
        RECT clip;
        QRegion mask;
    } cases[] = {
        {"the right half hidden", {0, 0, 70, 100}, QRegion(0, 0, 60, 25)},
        {"the top cut", {10, 30, 130, 45}, QRegion(0, 10, 120, 15)},
        {"all of it shown", {0, 0, 500, 500}, QRegion()},
        {"none of it shown", {200, 200, 300, 300}, QRegion(-1, -1, 1, 1)},
    };
    // The cases share one window, so the third also proves that an earlier mask is taken off
    // again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(object->SetObjectRects(&pos, &c.clip), S_OK);
        CRect placed;
        window->GetWindowRect(&placed);
        // GetWindowRect answers in screen coordinates, so the result is converted before it is
        // compared with pos.
        window->GetParent()->ScreenToClient(&placed);
        // Its height stays the closed box's.
        EXPECT_EQ(placed.left, pos.left);
        EXPECT_EQ(placed.top, pos.top);
        EXPECT_EQ(placed.Width(), pos.right - pos.left);
        EXPECT_EQ(widget->mask(), c.mask);
    }
}

TEST_F(ComboWindowTest, NotActiveItDrawsSampleAndKeepsTheHeightOfItsBox)
{
    CComPtr<IDBCombo> combo;
    ASSERT_EQ(combo.CoCreateInstance(CLSID_dbCombo), S_OK);
    CComQIPtr<IOleObject> object(combo);
    SIZEL size{5000, 5000};
    // The two refused calls come first; the accepted one then takes the width as given but not the
    // height.
    EXPECT_EQ(object->SetExtent(DVASPECT_ICON, &size), DV_E_DVASPECT);
    EXPECT_EQ(object->SetExtent(DVASPECT_CONTENT, nullptr), E_POINTER);
    ASSERT_EQ(object->SetExtent(DVASPECT_CONTENT, &size), S_OK);
    SIZEL extent{};
    ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    EXPECT_EQ(extent.cx, 5000) << "the width as asked";
    EXPECT_LT(extent.cy, 1500) << "the height of the closed box";
    // An aspect the control does not serve gives E_FAIL here, while SetExtent answers
    // DV_E_DVASPECT.
    EXPECT_EQ(object->GetExtent(DVASPECT_THUMBNAIL, &extent), E_FAIL);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 220, 60));
    CBitmap* old = dc.SelectObject(&bitmap);
    // A colour the control is not expected to paint with, so a pixel still holding it was not
    // drawn on.
    dc.FillSolidRect(0, 0, 220, 60, RGB(255, 0, 255));
    // The point (5, 5) tested below lies outside this rectangle and (14, 20) inside it.
    RECTL bounds{10, 10, 200, 40};
    ASSERT_EQ(CComQIPtr<IViewObject>(combo)->Draw(DVASPECT_CONTENT, -1, dc.GetSafeHdc(), &bounds), S_OK);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 0, 255)) << "nothing above and left of the rectangle";
    EXPECT_NE(dc.GetPixel(14, 20), RGB(255, 0, 255));
    CComBSTR text;
    ASSERT_EQ(combo->get_Text(&text), S_OK);
    // The placeholder is also what get_Text returns while the control is not active.
    EXPECT_EQ(std::u16string(text.m_str), u"Sample");
    // The bitmap is destroyed before the device context, and GDI does not delete a bitmap that is
    // still selected, so the old one goes back first.
    dc.SelectObject(old);
}

} // namespace
} // namespace mfdbcombo::test
