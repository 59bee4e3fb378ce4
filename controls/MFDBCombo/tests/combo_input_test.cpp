// Typing into the combo boxes, driven through the messages their edit
// gets: type-ahead in list style, completion in combo style, the keys list
// style keeps, and the timer and the loss of the focus that make typed
// text select a row. Text is neither read nor written in design mode.
#include "combo_fixture.h"

#include <activex/container.h>
#include <oledb/helpers.h>
#include <vogtesting/gui.h>

#include <QApplication>
#include <QClipboard>

#include <chrono>

namespace mfdbcombo::test {
namespace {

using namespace std::chrono_literals;

// A step sent to the edit: characters (each a key down and a character),
// or one key down, or one other message.
struct Step {
    const char* chars = nullptr;
    UINT key = 0;
    UINT message = 0;
};

Step Chars(const char* text) { return Step{text, 0, 0}; }
Step Key(UINT vk) { return Step{nullptr, vk, 0}; }
Step Message(UINT message) { return Step{nullptr, 0, message}; }

class ComboInputTest : public ComboFixture {
protected:
    void Send(int id, const Step& step)
    {
        CWnd* edit = Edit(id);
        ASSERT_TRUE(edit);
        if (step.chars)
            for (const char* c = step.chars; *c; ++c) {
                // A backspace acts through its character alone, as the keyboard's does here.
                if (*c != '\b')
                    edit->SendMessage(WM_KEYDOWN, static_cast<UINT>(std::toupper(static_cast<unsigned char>(*c))), 1);
                edit->SendMessage(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*c)), 1);
            }
        else if (step.key)
            edit->SendMessage(WM_KEYDOWN, step.key, 1);
        else
            edit->SendMessage(step.message);
    }
    std::string EditText(int id)
    {
        CString text;
        if (CWnd* edit = Edit(id))
            edit->GetWindowText(text);
        return static_cast<LPCSTR>(text);
    }
    // Where the edit's selection starts and ends.
    std::pair<int, int> EditSelection(int id)
    {
        DWORD selection = Box(id)->GetEditSel();
        return {LOWORD(selection), HIWORD(selection)};
    }
    void LoseFocus(int id)
    {
        CComboBox* box = Box(id);
        box->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(100, CBN_KILLFOCUS),
                                      reinterpret_cast<LPARAM>(box->m_hWnd));
    }
    std::string FirmRow() { return Value(Source(IDC_FIRM_SOURCE), "firmId"); }
};

TEST_F(ComboInputTest, ListStyleTypesAheadAndKeepsWhatWouldEditTheText)
{
    ASSERT_TRUE(OpenDialog());
    // The firm list holds BANK1, BROKER2 and ISSUER1; the typed part is not
    // highlighted, the rest of the item is.
    QApplication::clipboard()->setText("ISSUER1");
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* text;
        const char* selected;
        std::pair<int, int> highlight;
    } cases[] = {
        {"one character", {Chars("b")}, "BANK1", "BANK1", {1, 5}},
        {"two characters", {Chars("br")}, "BROKER2", "BROKER2", {2, 7}},
        {"a character no item continues", {Chars("bx")}, "BANK1", "BANK1", {1, 5}},
        {"backspace to the one before", {Chars("br\b")}, "BANK1", "BANK1", {1, 5}},
        {"backspace to empty", {Chars("b\b")}, "", "", {0, 0}},
        {"delete", {Chars("i"), Key(VK_DELETE)}, "", "", {0, 0}},
        {"delete, then typing starts afresh", {Chars("i"), Key(VK_DELETE), Chars("b")}, "BANK1", "BANK1", {1, 5}},
        {"home and end", {Chars("br"), Key(VK_HOME), Key(VK_END), Key(VK_LEFT)}, "BROKER2", "BROKER2", {2, 7}},
        {"paste", {Chars("b"), Message(WM_PASTE)}, "BANK1", "BANK1", {1, 5}},
        {"cut and clear", {Chars("b"), Message(WM_CUT), Message(WM_CLEAR)}, "BANK1", "BANK1", {1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Send(IDC_FIRMS, Key(VK_DELETE));
        for (const Step& step : c.steps)
            Send(IDC_FIRMS, step);
        EXPECT_EQ(EditText(IDC_FIRMS), c.text);
        EXPECT_EQ(Selected(IDC_FIRMS), c.selected);
        if (*c.text) {
            EXPECT_EQ(EditSelection(IDC_FIRMS), c.highlight);
        }
    }
}

TEST_F(ComboInputTest, TypedTextSelectsARowAfterTheDelayOrWhenTheFocusGoes)
{
    ASSERT_TRUE(OpenDialog());
    IDBCombo* firms = Combo(IDC_FIRMS);
    LONG delay = 0;
    ASSERT_EQ(firms->get_AutoSelectDelay(&delay), S_OK);
    EXPECT_EQ(delay, 1000);

    // After the delay without a key, the row follows the exact match.
    auto typed = std::chrono::steady_clock::now();
    Send(IDC_FIRMS, Chars("br"));
    EXPECT_EQ(FirmRow(), "<null>") << "typing alone moves no row";
    EXPECT_TRUE(vogtesting::gui::ProcessUntil([&] { return FirmRow() == "BROKER2"; }, 5s));
    EXPECT_GE(std::chrono::steady_clock::now() - typed, 900ms);

    // Without a timer only the loss of the focus (or a choice) moves it;
    // an edit text no item equals clears it.
    ASSERT_EQ(firms->put_AutoSelectDelay(0), S_OK);
    Send(IDC_FIRMS, Key(VK_DELETE));
    Send(IDC_FIRMS, Chars("i"));
    vogtesting::gui::ProcessUntil([] { return false; }, 1200ms);
    EXPECT_EQ(FirmRow(), "BROKER2");
    LoseFocus(IDC_FIRMS);
    EXPECT_EQ(FirmRow(), "ISSUER1");
    Send(IDC_FIRMS, Key(VK_DELETE));
    LoseFocus(IDC_FIRMS);
    EXPECT_EQ(FirmRow(), "<null>");

    // Text put selects the equal item, whatever its case, and the row with it.
    ASSERT_EQ(firms->put_Text(CComBSTR("bank1")), S_OK);
    EXPECT_EQ(Selected(IDC_FIRMS), "BANK1");
    EXPECT_EQ(FirmRow(), "BANK1");
    CComBSTR text;
    ASSERT_EQ(firms->get_Text(&text), S_OK);
    EXPECT_EQ(oledb::AnsiFromOle(text), "BANK1");
}

TEST_F(ComboInputTest, ComboStyleCompletesFromTheListAndTellsOfNewText)
{
    ASSERT_TRUE(OpenDialog());
    Choose(IDC_FIRMS, 0); // BANK1: ADMIN1 and TRADER1
    ASSERT_EQ(Items(IDC_USERS).size(), 2u);
    QApplication::clipboard()->setText("PASTED");
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* text;
        int texts; // OnTextChange events
    } cases[] = {
        {"completed", {Chars("t")}, "TRADER1", 1},
        {"completed again as typing goes on", {Chars("tr")}, "TRADER1", 1},
        {"nothing to complete", {Chars("z")}, "z", 1},
        {"backspace is not completed", {Chars("a\b")}, "A", 2},
        {"paste passes on", {Message(WM_PASTE)}, "PASTED", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box(IDC_USERS)->SetWindowText("");
        Send(IDC_USERS, Message(WM_CLEAR));
        Edit(IDC_USERS)->SetWindowText("");
        dialog_.events.clear();
        for (const Step& step : c.steps)
            Send(IDC_USERS, step);
        EXPECT_EQ(EditText(IDC_USERS), c.text);
        EXPECT_EQ(dialog_.Count("users text"), c.texts);
    }
}

TEST_F(ComboInputTest, AOneRowListSelectsItsRowAtOnce)
{
    ASSERT_TRUE(OpenDialog());
    ITessaron* users = Source(IDC_USER_SOURCE);
    Combo(IDC_FIRMS)->putref_TargetDS(nullptr);
    ASSERT_EQ(users->put_FilterColumn(CComBSTR("userId")), S_OK);
    ASSERT_EQ(users->put_FilterValue(CComBSTR("TRADER2")), S_OK);
    EXPECT_EQ(Items(IDC_USERS), std::vector<std::string>{"TRADER2"});
    EXPECT_EQ(Selected(IDC_USERS), "TRADER2");
    EXPECT_EQ(Value(users, "userId"), "TRADER2");
}

TEST_F(ComboInputTest, TextIsNeitherReadNorWrittenInDesignMode)
{
    ASSERT_TRUE(OpenDialog());
    activex::SetContainerMode(activex::ContainerMode::design);
    IDBCombo* firms = Combo(IDC_FIRMS);
    CComBSTR text;
    EXPECT_EQ(firms->get_Text(&text), CTL_E_GETNOTSUPPORTED);
    EXPECT_EQ(firms->put_Text(CComBSTR("BANK1")), CTL_E_SETNOTSUPPORTED);
    // A design-mode list stays empty.
    firms->put_DataField(CComBSTR("statics.firmName"));
    EXPECT_TRUE(Items(IDC_FIRMS).empty());
    activex::SetContainerMode(activex::ContainerMode::run);
    EXPECT_EQ(firms->get_Text(nullptr), E_POINTER);
}

} // namespace
} // namespace mfdbcombo::test
