// The Output window and its Results page: appending to a full page, the
// page's context menu and colours, the focus and help of the bar, and the
// rich-edit control that keeps its text in archives and strings, shown as
// a page of the program's.
#include "mxe_fixture.h"

#include <mxe/outputwnd.h>
#include <mxe/richeditserial.h>

#include <mfc/file.h>
#include <mfc/menu.h>
#include <win32/codepage.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>

#include <string>
#include <vector>

namespace mxe::test {
namespace {

// Tests the Output window in a started main frame, by what its controls show and answer. Lines
// reach the Results page through AddString or the frame's AddResultsString, and the tests read
// back its text, menu, focus and help ids. CRichEditSerial is also tried alone on a bare parent
// window, where its text goes through strings and archives. Several tests run the event queue
// first, because layout and posted messages take effect there.
constexpr UINT IDC_NEWS_PAGE = 102;

// One word is bold and takes the first colour of the table. A space after a control word ends that
// word and is not text, so two stand before "at" to leave one; the plain text is "Market opens at
// nine".
const char kRtf[] = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}"
                    "\\f0\\fs20 Market \\b\\cf1 opens\\b0\\cf0  at nine\\par}";

// The program's main frame: a news page beside Results.
class CNewsFrame : public CMXEMainFrame {
public:
    CRichEditSerial m_news;
    void AddOutputPages(SECTabWnd& tabs) override
    {
        // The base adds Results first, which makes News the tab with index 1.
        CMXEMainFrame::AddOutputPages(tabs);
        // If the control cannot be created, the frame goes on without a News tab; the test that
        // uses this frame checks the window handle for that.
        if (!m_news.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(0, 0, 0, 0), &tabs, IDC_NEWS_PAGE))
            return;
        m_news.SetRawRichText(kRtf);
        tabs.AddTab(&m_news, "News");
    }
};

class Output : public StartedApp {
protected:
    void SetUp() override
    {
        // Rich-edit controls cannot be created before this call, and a frame may make one while it
        // starts, so it comes ahead of the start-up.
        AfxInitRichEdit();
        StartedApp::SetUp();
    }
    // Asks for the main frame at each call instead of keeping it, so the helpers also follow a
    // test that starts another frame.
    static CHistoryEdit& Results() { return GetMainFrame()->m_wndResults; }
    static std::string Text()
    {
        CString text;
        Results().GetWindowText(text);
        return text.GetString();
    }
    // The menu's items as "text:state", state g for greyed.
    std::vector<std::string> ContextMenu()
    {
        std::vector<std::string> items;
        // The scripted service gets the menu in place of the user, at the moment when its items
        // have their final states.
        prompts_->Services().onMenu = [&](CMenu& menu) {
            for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
                CString text;
                menu.GetMenuString(i, text, MF_BYPOSITION);
                const bool greyed = (menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) != 0;
                items.push_back(std::string(text) + (greyed ? ":g" : ":e"));
            }
            // Zero stands for a menu closed without a choice, so reading the menu runs no command.
            return 0u;
        };
        CRect rect;
        Results().GetWindowRect(&rect);
        // The message carries screen coordinates; the point lies 5 pixels inside the page's top
        // left corner.
        Results().SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Results().GetSafeHwnd()),
                              MAKELPARAM(rect.left + 5, rect.top + 5));
        // The handler refers to the local items, so it must not stay behind after the return.
        prompts_->Services().onMenu = nullptr;
        return items;
    }
};

TEST_F(Output, AFullPageDropsWholeLinesFromTheTopAndKeepsTheNewestInView)
{
    constexpr int limit = 60;
    Results().SetLimitText(limit);
    std::vector<std::string> added;
    for (int i = 0; i < 40; ++i) {
        // The lengths vary so that sometimes one old line has to go and sometimes several. Entry 3
        // gets 9 dots: 16 characters, 18 with the line end. The longest, such as entry 13, takes
        // 28 and so fits whole into 60.
        std::string line = "entry " + std::to_string(i) + std::string(static_cast<size_t>(i % 7) * 3, '.');
        added.push_back(line);
        Results().AddString(line.c_str());
        const std::string text = Text();
        SCOPED_TRACE(text);
        ASSERT_LT(static_cast<int>(text.size()), limit);
        // The page holds the newest entries, whole, the newest last.
        std::string expected;
        // Puts the newest lines together from the last one back, as long as they are no longer
        // than the text found. A line cut in the middle on the page would not match. The index is
        // tested before it is lowered, so the unsigned value stops properly after 0.
        for (size_t from = added.size(); from-- > 0;) {
            const std::string candidate = added[from] + "\r\n" + expected;
            if (candidate.size() > text.size())
                break;
            expected = candidate;
        }
        EXPECT_EQ(text, expected);
        int start = 0, end = 0;
        Results().GetSel(start, end);
        // Both ends at the text's length mean that nothing is selected and the caret stands after
        // the newest line.
        EXPECT_EQ(start, static_cast<int>(text.size()));
        EXPECT_EQ(end, start);
    }
}

TEST_F(Output, ATextAsLongAsThePageIsAllItShowsWithItsEnd)
{
    Results().SetLimitText(30);
    Results().AddString("old line");
    const std::string longText = "0123456789abcdefghijklmnopqrstuvwxyzEND";
    Results().AddString(longText.c_str());
    const std::string text = Text();
    // The text has 39 characters, 41 with the line end. The page takes 30, so the first 11 are
    // dropped and it begins at "b"; "old line" is gone as well.
    EXPECT_EQ(text, (longText + "\r\n").substr(longText.size() + 2 - 30));
    // The next line makes room by whole lines again.
    Results().AddString("next");
    // What is left of the long text counts as one line and goes as a whole, although "next" needs
    // just 6 characters.
    EXPECT_EQ(Text(), "next\r\n");
}

TEST_F(Output, TheContextMenuGreysWhatCannotBeDoneInEitherLanguage)
{
    EXPECT_EQ(ContextMenu(), (std::vector<std::string>{"&Select All:g", "&Copy:g", "C&lear:g"}));
    Results().AddString("Order accepted");
    // A caret without a selection: Select All and Clear need some text, while Copy needs selected
    // text, which the next call provides.
    Results().SetSel(3, 3);
    EXPECT_EQ(ContextMenu(), (std::vector<std::string>{"&Select All:e", "&Copy:g", "C&lear:e"}));
    Results().SetSel(0, 5);
    EXPECT_EQ(ContextMenu(), (std::vector<std::string>{"&Select All:e", "&Copy:e", "C&lear:e"}));
    UseLanguage(LANG_HUNGARIAN_HU);
    // The items are collected first and the language is put back before anything is compared.
    const std::vector<std::string> hungarian = ContextMenu();
    UseLanguage(LANG_ENGLISH_US);
    EXPECT_EQ(
        hungarian,
        (std::vector<std::string>{win32::WideToMultiByte(u"Kiválaszt mind") + ":e",
                                  win32::WideToMultiByte(u"Másol") + ":e", win32::WideToMultiByte(u"Törlés") + ":e"}));
    // Select All, then Clear, through the menu's commands.
    Results().SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
    int start = 0, end = 0;
    Results().GetSel(start, end);
    // The selection has to cover the line end too: 14 characters of text and 2 for the line end
    // make 16.
    EXPECT_EQ(end - start, Results().GetWindowTextLength());
    Results().SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
    EXPECT_EQ(Text(), "");
}

TEST_F(Output, TheResultsPageHasItsFontHelpAndColours)
{
    // The font may arrive with a posted message, so the test pumps until it is there. A stock
    // object keeps its handle, so comparing handles is enough.
    EXPECT_TRUE(PumpUntil([] {
        return Results().SendMessage(WM_GETFONT) == reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT));
    }));
    EXPECT_EQ(Results().GetWindowContextHelpId(), IDR_MXE_RESULTS_MENU);
    EXPECT_NE(Results().GetStyle() & ES_READONLY, 0u);
    vogtesting::gui::WriteScreenshot(*GetMainFrame(), "mxe_output_results");

    // Help on the bar is the page's, over the base of resource help ids.
    COutputWnd& bar = GetMainFrame()->m_wndOutput;
    EXPECT_EQ(bar.SendMessage(WM_HELPHITTEST), static_cast<LRESULT>(HID_BASE_RESOURCE + IDR_MXE_RESULTS_MENU));
    GetApp()->m_pszHelpFilePath = "mxe.hlp";
    EXPECT_TRUE(bar.SendMessage(WM_COMMANDHELP));
    bool asked = false;
    // The request for help is recorded among the prompts, with "#" and the context number in its
    // text. The whole list is searched, so other calls around it do not matter.
    for (const auto& call : prompts_->Calls())
        if (std::string(call.text).find("#" + std::to_string(HID_BASE_RESOURCE + IDR_MXE_RESULTS_MENU)) !=
            std::string::npos)
            asked = true;
    EXPECT_TRUE(asked);
}

TEST_F(Output, ANewResultLeavesTheFocusInTheUsersForm)
{
    CMXEMainFrame& frame = *GetMainFrame();
    SECTabWnd& tabs = frame.m_wndOutput.GetTabWnd();
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &tabs, 103));
    ASSERT_GE(tabs.AddTab(&other, "Other"), 0);
    // Another page is brought to the front, so that the new result really has to switch back to
    // Results.
    tabs.ActivateTab(&other);
    EXPECT_EQ(frame.m_wndOutput.GetActiveTab(), &other);

    CEdit form;
    ASSERT_TRUE(form.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 100, 20), &frame, 5000));
    form.SetFocus();
    // The focus has to have arrived before the result is added, or the later check would prove
    // nothing.
    ASSERT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &form; }));
    frame.AddResultsString("Order accepted");
    EXPECT_EQ(frame.m_wndOutput.GetActiveTab(), &frame.m_wndResults);
    // Bringing the page to the front must not take the keyboard from a user who is typing an
    // order.
    EXPECT_EQ(CWnd::GetFocus(), &form);
    EXPECT_EQ(frame.m_wndOutput.SendMessage(WM_HELPHITTEST), static_cast<LRESULT>(HID_BASE_RESOURCE + 260));

    // Ctrl+Page Down steps to the next page, Escape stays in the bar.
    tabs.SetFocus();
    QTest::keyClick(tabs.GetWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(frame.m_wndOutput.GetActiveTab(), &other);
    // The added page was given no help id, so the bar has none to answer.
    EXPECT_EQ(frame.m_wndOutput.SendMessage(WM_HELPHITTEST), 0);
    // The edit is a local while the frame lives on until TearDown, so the tab and the window have
    // to go first; the tabs would otherwise keep a pointer to a dead object.
    tabs.RemoveTab(1);
    other.DestroyWindow();
}

TEST(RichEditSerial, RichTextGoesThroughStringsAndArchivesAndBack)
{
    AfxInitRichEdit();
    CWnd parent;
    // The parent is never shown; it is there because the controls are child windows and need one.
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    CRichEditSerial edit, copy;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 100), &parent, 1));
    ASSERT_TRUE(copy.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 100), &parent, 2));

    edit.SetRawRichText(kRtf);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "Market opens at nine");
    const CString rtf = edit.GetRawRichText();
    // What comes back is a complete rich text document with its header. It need not match the
    // source character by character, so the round trips are compared by their plain text.
    EXPECT_EQ(rtf.Find("{\\rtf"), 0) << rtf.GetString();
    copy.SetRawRichText(rtf);
    copy.GetWindowText(text);
    EXPECT_EQ(text, "Market opens at nine");

    // Into an archive after other data, and back in the same order.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // A value in front shows that Serialize works from the archive's current position; loading
        // has to read it first to reach the text.
        ar << static_cast<DWORD>(7);
        edit.Serialize(ar);
        ar.Close();
    }
    // Writing left the file at its end, where loading would find nothing.
    file.SeekToBegin();
    // Emptied so that text from the string round trip cannot pass for loaded text.
    copy.SetWindowText("");
    {
        CArchive ar(&file, CArchive::load);
        DWORD before = 0;
        ar >> before;
        EXPECT_EQ(before, 7u);
        copy.Serialize(ar);
    }
    copy.GetWindowText(text);
    EXPECT_EQ(text, "Market opens at nine");

    // The selection alone, written and put in place of another selection.
    edit.SetSel(7, 12);
    CMemFile selection;
    {
        CArchive ar(&selection, CArchive::store);
        edit.Stream(ar, TRUE);
        ar.Close();
    }
    selection.SeekToBegin();
    copy.SetSel(0, 6);
    {
        CArchive ar(&selection, CArchive::load);
        copy.Stream(ar, TRUE);
    }
    copy.GetWindowText(text);
    EXPECT_EQ(text, "opens opens at nine");
}

// A picture taken as soon as a bar is hidden or shown shows the frame laid
// out for it: where a hidden bar was, the windows' area; where a shown one
// goes, the bar.
TEST_F(Output, AScreenshotShowsTheFrameAsHidingOrShowingABarLeftIt)
{
    CMXEMainFrame& frame = *GetMainFrame();
    // The layout has to settle before the bars' areas are measured.
    QApplication::processEvents();
    QWidget* top = frame.GetWidget();
    auto* client = top->findChild<QMdiArea*>();
    ASSERT_NE(client, nullptr);
    // Gives a widget's place in the frame's own coordinates, which are used below to pick pixels
    // from the frame's picture.
    auto areaOf = [top](QWidget* widget) { return QRect(widget->mapTo(top, QPoint(0, 0)), widget->size()); };
    // Both areas are taken while the bars are shown, because later pictures are checked at these
    // places even when a bar is hidden.
    const QRect output = areaOf(frame.m_wndOutput.GetWidget());
    const QRect navigate = areaOf(frame.m_wndNavigate.GetWidget());
    struct Case {
        CControlBar* bar;
        QRect area;
        BOOL show;
    };
    // Each step starts from the state the one before left, so Output is shown again while Navigate
    // is still hidden.
    for (const Case c : {Case{&frame.m_wndOutput, output, FALSE}, Case{&frame.m_wndNavigate, navigate, FALSE},
                         Case{&frame.m_wndOutput, output, TRUE}}) {
        SCOPED_TRACE(std::string(c.bar == &frame.m_wndOutput ? "Output" : "Navigate") +
                     (c.show ? " shown" : " hidden"));
        // No events are run between this call and the picture, so the picture itself has to bring
        // the layout up to date.
        frame.ShowControlBar(c.bar, c.show, FALSE);
        const QImage shot(
            QString::fromStdString(vogtesting::gui::WriteScreenshot(frame, "mxe_output_bar_toggled").string()));
        ASSERT_FALSE(shot.isNull());
        // The windows' area changes its size with each step, so its centre is worked out anew; its
        // colour is the measure for the next line.
        const QColor windows = shot.pixelColor(areaOf(client).center());
        EXPECT_EQ(shot.pixelColor(c.area.center()) == windows, !c.show);
    }
}

TEST_F(Output, TheNavigateAndOutputBarsWithARichTextPage)
{
    // Shown by a program's frame with a page of its own.
    Restart();
    // Has to be set before the start that creates the frame. The frame is not deleted here: an MFC
    // frame window deletes itself when it is destroyed.
    app_->newFrame = [] { return new CNewsFrame; };
    // What start-up posted runs first: the tabs' row takes its height as
    // the layout runs.
    ASSERT_TRUE(StartLoggedOut());
    auto* frame = static_cast<CNewsFrame*>(GetMainFrame());
    // Without a window the News page was never added, and the checks on the tabs below would make
    // no sense.
    ASSERT_NE(frame->m_news.GetSafeHwnd(), nullptr);
    QApplication::processEvents();
    frame->AddResultsString("Downloading: VogFirmRep");
    frame->AddResultsString("Order 1001 accepted");
    SECTabWnd& tabs = frame->m_wndOutput.GetTabWnd();
    ASSERT_EQ(tabs.GetTabCount(), 2);
    EXPECT_STREQ(tabs.GetTabLabel(0), "Results");
    EXPECT_STREQ(tabs.GetTabLabel(1), "News");
    // Results stays in front although News was added after it, as a new result brings its page up.
    EXPECT_EQ(frame->m_wndOutput.GetActiveTab(), &frame->m_wndResults);
    EXPECT_EQ(ResultLines(), (std::vector<std::string>{"Downloading: VogFirmRep", "Order 1001 accepted"}));
    QApplication::processEvents();
    vogtesting::gui::WriteScreenshot(*frame, "mxe_output_results_page");
    tabs.ActivateTab(1);
    // Lets the change of page be laid out and painted before the picture is taken.
    QApplication::processEvents();
    vogtesting::gui::WriteScreenshot(*frame, "mxe_output_news_page");
}

} // namespace
} // namespace mxe::test
