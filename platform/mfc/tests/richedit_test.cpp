/*
 * Drives a rich edit control through its stream, selection, event-mask, read-only and limit calls
 * and checks what comes back. The fixture puts the control inside a parent window that counts
 * change notifications, and its helpers pass a string-backed stream to the control as the callback
 * cookie. RTF that the control writes after an edit is parsed again with the richtext reader, so
 * those checks look at runs and paragraphs, not at exact markup. The last test builds the control
 * from a dialog template, without the fixture. AfxInitRichEdit comes before the control is created
 * in both setups.
 */
#include <gtest/gtest.h>
#include <mfc/resource.h>
#include <mfc/richedit.h>
#include <mfc/richtext.h>
#include <string>
#include <vogtesting/gui.h>

namespace richedit_test {

constexpr UINT IDC_RICH = 100;

class CNotified : public CWnd {
public:
    int changes = 0;
    void OnRichChange() { ++changes; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNotified, CWnd)
ON_EN_CHANGE(IDC_RICH, OnRichChange)
END_MESSAGE_MAP()

// A stream over a string, as the program's archives are; failAfter makes
// the callback report that error once that many calls have gone well.
struct Stream {
    std::string data;
    size_t pos = 0;
    int calls = 0;
    int failAfter = -1;
    DWORD error = 0;

    static DWORD CALLBACK Read(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
    {
        auto* s = reinterpret_cast<Stream*>(cookie);
        // The counter is compared before it is raised: failAfter 0 fails the first call, 1 lets
        // one call through first, and the default -1 doesn't match a count that starts at 0. On
        // failure neither the buffer nor *pcb is written.
        if (s->calls++ == s->failAfter)
            return s->error;
        // Hands over at most cb bytes. Once pos reaches the end, n is 0 and the call succeeds with
        // a count of zero, which marks the end of the stream.
        size_t n = std::min(static_cast<size_t>(cb), s->data.size() - s->pos);
        std::copy_n(s->data.data() + s->pos, n, reinterpret_cast<char*>(buffer));
        s->pos += n;
        *pcb = static_cast<LONG>(n);
        return 0;
    }
    static DWORD CALLBACK Write(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
    {
        auto* s = reinterpret_cast<Stream*>(cookie);
        if (s->calls++ == s->failAfter)
            return s->error;
        // Chunks are appended in the order they arrive, so data ends up as the whole output
        // however the control splits it.
        s->data.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(cb));
        *pcb = cb;
        return 0;
    }
};

struct RichEdit : testing::Test {
    // Members are destroyed in reverse order, so rich goes before the parent window it was created
    // in. Keep parent declared first.
    CNotified parent;
    CRichEditCtrl rich;
    void SetUp() override
    {
        ASSERT_TRUE(AfxInitRichEdit());
        ASSERT_TRUE(
            parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 420, 220, nullptr, nullptr));
        ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 420, 220), &parent, IDC_RICH));
    }
    // Streams bytes into the control and returns the count from StreamIn. Without an error pointer
    // a non-zero dwError fails the test; with one, the code is handed to the caller instead. The
    // cookie is the address of a local, so it is valid for this call alone.
    long In(int format, const std::string& bytes, DWORD* error = nullptr)
    {
        Stream s{bytes};
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, &Stream::Read};
        long n = rich.StreamIn(format, es);
        if (error)
            *error = es.dwError;
        else
            EXPECT_EQ(es.dwError, 0u);
        return n;
    }
    std::string Out(int format)
    {
        Stream s;
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, &Stream::Write};
        rich.StreamOut(format, es);
        EXPECT_EQ(es.dwError, 0u);
        return s.data;
    }
    CString Text()
    {
        CString text;
        rich.GetWindowText(text);
        return text;
    }
};

// What a word processor's rich edit writes, with words the model does not
// keep (language, view kind, generator).
const std::string kSample =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1038{\\fonttbl{\\f0\\fswiss\\fcharset238 DejaVu "
    "Sans;}{\\f1\\froman\\fcharset238 DejaVu Serif;}}\r\n"
    "{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green0\\blue160;\\red255\\green255\\blue0;}\r\n"
    "{\\*\\generator Desk editor 1.0;}\\viewkind4\\uc1"
    "\\pard\\qc\\b\\f0\\fs32 Piaci h\\'edrek\\b0\\par\r\n"
    "\\pard\\fs20 Az \\cf1\\b Alfa\\cf0\\b0  \\f1\\i \\'e1rfolyama\\i0\\f0  "
    "\\highlight3 emelkedett\\highlight0 , \\cf2 \\u337?r\\'fcl\\'f5 \\ul t\\'f5zsde\\ulnone\\cf0 .\\par\r\n"
    "}\r\n";

} // namespace richedit_test

using namespace richedit_test;

TEST_F(RichEdit, AnUnchangedTextStreamsOutAsItCameIn)
{
    // The count is in characters of text, not bytes of markup: 11 for the heading, 2 for the line
    // break and 43 for the second line make 56. The closing \par adds no empty third paragraph.
    EXPECT_EQ(In(SF_RTF, kSample), 56);
    EXPECT_STREQ(Text(), "Piaci h\xedrek\r\nAz Alfa \xe1rfolyama emelkedett, \xf5r\xfcl\xf5 t\xf5zsde.");
    EXPECT_EQ(rich.GetTextLength(), Text().GetLength());
    EXPECT_EQ(Out(SF_RTF), kSample) << "the markup of the other desk is kept, byte for byte";
    EXPECT_EQ(Out(SF_TEXT), std::string(Text().GetString()));

    // Replacing "Piaci" edits the text, so the kept input can no longer be returned and the markup
    // has to be written from the model. The formatting around the edit must survive that.
    rich.SetSel(0, 5);
    rich.ReplaceSel("Friss");
    std::string changed = Out(SF_RTF);
    EXPECT_NE(changed, kSample);
    richtext::Document model = richtext::ReadRtf(changed).document;
    ASSERT_EQ(model.paragraphs.size(), 2u);
    EXPECT_EQ(model.paragraphs[0].align, richtext::Align::Center);
    EXPECT_TRUE(model.PlainText().starts_with(u"Friss hírek\r\nAz Alfa"));
    EXPECT_TRUE(model.paragraphs[1].runs[1].bold);
    EXPECT_TRUE(model.paragraphs[1].runs[1].color == (richtext::Color{200, 0, 0}));
    // Run 0 is "Az ", run 1 the bold red "Alfa", run 2 the plain space between them, and run 3 the
    // italic word set in \f1.
    EXPECT_TRUE(model.paragraphs[1].runs[3].font == u"DejaVu Serif");

    const std::string plain = "egy\r\nk\xe9t";
    In(SF_TEXT, plain);
    EXPECT_EQ(Out(SF_TEXT), plain);
    EXPECT_STREQ(Text(), plain.c_str());
}

TEST_F(RichEdit, TheSelectionStreamsOutAloneAndIsReplaced)
{
    In(SF_RTF, "{\\rtf1 Hello {\\b world}!}");
    rich.SetSel(6, 11);
    EXPECT_STREQ(rich.GetSelText(), "world");
    richtext::Document selected = richtext::ReadRtf(Out(SF_RTF | SFF_SELECTION)).document;
    ASSERT_EQ(selected.paragraphs.size(), 1u);
    ASSERT_EQ(selected.paragraphs[0].runs.size(), 1u);
    EXPECT_TRUE(selected.paragraphs[0].runs[0].text == u"world");
    EXPECT_TRUE(selected.paragraphs[0].runs[0].bold);

    // With SFF_SELECTION the stream replaces the selected "world" and leaves the rest. The new
    // word brings its own italic and doesn't inherit the bold of what it replaced, so three runs
    // remain: "Hello ", "there" and "!".
    In(SF_RTF | SFF_SELECTION, "{\\rtf1 {\\i there}}");
    EXPECT_STREQ(Text(), "Hello there!");
    richtext::Document all = richtext::ReadRtf(Out(SF_RTF)).document;
    ASSERT_EQ(all.paragraphs.size(), 1u);
    ASSERT_EQ(all.paragraphs[0].runs.size(), 3u);
    EXPECT_TRUE(all.paragraphs[0].runs[1].text == u"there");
    EXPECT_TRUE(all.paragraphs[0].runs[1].italic);
    EXPECT_FALSE(all.paragraphs[0].runs[1].bold);
}

TEST_F(RichEdit, AFailingCallbackLeavesTheContentAndReportsItsError)
{
    In(SF_RTF, "{\\rtf1 keep {\\b this}}");
    const std::string before = Out(SF_RTF);
    for (int failAfter : {0, 1}) {
        SCOPED_TRACE(failAfter);
        // Built by hand because In gives no access to failAfter. With failAfter 1 the first call
        // has already delivered text, so the control must not touch its content until the whole
        // stream has been read without error.
        Stream s{"{\\rtf1 " + std::string(10000, 'x') + "}"};
        s.failAfter = failAfter;
        s.error = 1234;
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, &Stream::Read};
        EXPECT_EQ(rich.StreamIn(SF_RTF, es), 0);
        EXPECT_EQ(es.dwError, 1234u);
        EXPECT_STREQ(Text(), "keep this");
        EXPECT_EQ(Out(SF_RTF), before);
    }
    Stream s;
    s.failAfter = 0;
    s.error = 77;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, &Stream::Write};
    rich.StreamOut(SF_RTF, es);
    EXPECT_EQ(es.dwError, 77u);
}

TEST_F(RichEdit, ChangesReachTheParentAndTypingObeysReadOnlyAndTheLimit)
{
    vogtesting::gui::Type(rich, "ab");
    EXPECT_EQ(parent.changes, 0) << "no notification without the event mask";
    EXPECT_EQ(rich.SetEventMask(rich.GetEventMask() | ENM_CHANGE), ENM_NONE);
    vogtesting::gui::Type(rich, "cd");
    // Typing notifies once per character, so "cd" adds two; the stream-in below adds one for the
    // whole text.
    EXPECT_EQ(parent.changes, 2);
    EXPECT_STREQ(Text(), "abcd");
    In(SF_RTF, "{\\rtf1 new}");
    EXPECT_EQ(parent.changes, 3) << "one notification for a stream-in";

    rich.SetReadOnly();
    EXPECT_TRUE(rich.GetStyle() & ES_READONLY);
    rich.SetSel(-1, -1);
    vogtesting::gui::Type(rich, "xyz");
    EXPECT_STREQ(Text(), "new");
    rich.SetReadOnly(FALSE);

    rich.LimitText(5);
    EXPECT_EQ(rich.GetLimitText(), 5);
    rich.SetSel(3, 3);
    // "new" uses three of the five places, so "wx" fits and "yz" is dropped.
    vogtesting::gui::Type(rich, "wxyz");
    EXPECT_STREQ(Text(), "newwx");
    rich.SetSel(0, 3);
    // Replacing "new" leaves "wx", which takes two of the five places; three are free, so
    // "renewed" is cut to "ren".
    rich.ReplaceSel("renewed");
    EXPECT_STREQ(Text(), "renwx") << "a replacement is cut at the limit too";
}

TEST_F(RichEdit, ScreenshotOfAFormattedSample)
{
    In(SF_RTF, kSample);
    std::filesystem::path shot = vogtesting::gui::WriteScreenshot(parent, "richedit_sample");
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST(RichEditTemplate, ADialogTemplateNamesTheControlByItsClass)
{
    constexpr UINT IDD_NEWS = 7100;
    ASSERT_TRUE(AfxInitRichEdit());
    AfxRegisterDialogTemplate(
        {IDD_NEWS, "News", 0, {{IDC_RICH, "RICHEDIT", "", WS_TABSTOP | ES_MULTILINE | ES_READONLY}}});
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_NEWS));
    CWnd* item = dialog.GetDlgItem(IDC_RICH);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsKindOf(RUNTIME_CLASS(CRichEditCtrl)));
    auto* rich = static_cast<CRichEditCtrl*>(item);
    EXPECT_TRUE(rich->GetStyle() & ES_READONLY);
    rich->SetWindowText("egy\r\nkett\xf5");
    // Three letters, two for the line break and five letters make 10.
    EXPECT_EQ(rich->GetTextLength(), 10);
    dialog.DestroyWindow();
}
