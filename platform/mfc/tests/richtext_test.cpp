/*
 * Checks the RTF reader and writer directly, with no window. Table cases pair markup with the
 * expected document, its plain text or the truncated flag, and what was read is then written and
 * read again to show that nothing is lost on the way. Small builders assemble the expected
 * documents, and Describe turns a document into text so that a mismatch can be read in the failure
 * message. Damaged and extreme input has its own table, and the last test covers conversion to and
 * from plain text in the active code page.
 */
#include <gtest/gtest.h>
#include <mfc/richtext.h>

#include <string>
#include <vogtesting/temp_roots.h>

using namespace richtext;

namespace {

// Builders that keep the expected documents short.
struct R : Run {
    // Adds no fields to Run, so copying into a vector of Run slices off nothing. The setters below
    // return the same object, which lets calls be chained: R(u"b").B().I() is bold and italic.
    R(std::u16string t, std::u16string f = u"")
    {
        text = std::move(t);
        font = std::move(f);
    }
    R& B() { return bold = true, *this; }
    R& I() { return italic = true, *this; }
    R& U() { return underline = true, *this; }
    R& S() { return strike = true, *this; }
    R& Size(int h) { return halfPoints = h, *this; }
    R& Fg(Color c) { return color = c, *this; }
    R& Bg(Color c) { return background = c, *this; }
};

// Indents take the same numbers as the markup, so \li360 is written as left = 360. The defaults
// describe a paragraph after a bare \pard.
Paragraph P(std::vector<Run> runs, Align align = Align::Left, int left = 0, int right = 0, int first = 0)
{
    Paragraph p;
    p.runs = std::move(runs);
    p.align = align;
    p.leftIndent = left;
    p.rightIndent = right;
    p.firstIndent = first;
    return p;
}

Document D(std::vector<Paragraph> paragraphs)
{
    Document d;
    d.paragraphs = std::move(paragraphs);
    return d;
}

constexpr Color kRed{255, 0, 0};
constexpr Color kYellow{255, 255, 0};

// Prints one line per paragraph with its runs in angle brackets. A character outside ASCII appears
// as U+ and its decimal value, so ő prints as U+337. Font names are narrowed to char, which suits
// ASCII names only. A field added to Run or Paragraph has to be added here too, or the fixture
// test won't notice a difference in it.
std::string Describe(const Document& d)
{
    std::string out;
    for (const Paragraph& p : d.paragraphs) {
        out += "[align " + std::to_string(static_cast<int>(p.align)) + " li " + std::to_string(p.leftIndent) + " ri " +
            std::to_string(p.rightIndent) + " fi " + std::to_string(p.firstIndent) + "]";
        for (const Run& r : p.runs) {
            out += " <";
            for (char16_t c : r.text)
                out += c < 0x80 ? std::string(1, static_cast<char>(c)) : "U+" + std::to_string(c);
            out += "|";
            for (char16_t c : r.font)
                out += static_cast<char>(c);
            out += " " + std::to_string(r.halfPoints) + (r.bold ? " b" : "") + (r.italic ? " i" : "") +
                (r.underline ? " ul" : "") + (r.strike ? " s" : "");
            if (r.color)
                out += " cf" + std::to_string(r.color->red) + "," + std::to_string(r.color->green) + "," +
                    std::to_string(r.color->blue);
            if (r.background)
                out += " bg" + std::to_string(r.background->red) + "," + std::to_string(r.background->green) + "," +
                    std::to_string(r.background->blue);
            out += ">";
        }
        out += "\n";
    }
    return out;
}

} // namespace

TEST(RichText, FixturesReadAndRoundTripThroughTheWriter)
{
    struct Case {
        const char* name;
        std::string rtf;
        // Paragraphs are joined by \r\n, and a \line inside a run, held there as U+2028, also
        // comes out as \r\n. The two kinds of break can therefore be told apart in the document
        // but not in this text.
        std::u16string plain;
        // Neighbouring text with equal formatting is expected as one run, even when skipped groups
        // or unknown words stood between the pieces. A \par at the very end opens no further
        // paragraph, while \par\par in the middle leaves an empty one.
        Document want;
    } cases[] = {
        {"plain", R"({\rtf1 Hello world})", u"Hello world", D({P({R(u"Hello world")})})},
        {"bold, italic, underline, strike",
         R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 a\b b\b0\i i\i0\ul u\ulnone n\ul0 \strike s\strike0 })", u"abiuns",
         D({P({R(u"a", u"Arial"), R(u"b", u"Arial").B(), R(u"i", u"Arial").I(), R(u"u", u"Arial").U(),
               R(u"n", u"Arial"), R(u"s", u"Arial").S()})})},
        {"colours and fonts",
         "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
         "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
         "\\f1\\fs32\\cf1 red\\highlight2 marked\\cf0\\highlight0\\f0\\fs20 plain\\cb2 back}",
         u"redmarkedplainback",
         D({P({R(u"red", u"Courier New").Size(32).Fg(kRed), R(u"marked", u"Courier New").Size(32).Fg(kRed).Bg(kYellow),
               R(u"plain", u"Arial").Size(20), R(u"back", u"Arial").Size(20).Bg(kYellow)})})},
        {"what a word processor's rich edit writes",
         "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1038{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}"
         "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
         "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
         "{\\*\\generator Desk editor 1.0;}\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs20 Title\\par\r\n"
         "\\pard\\li360\\b0 Body \\cf1 red\\cf0  \\f1 Times\\par\r\n}\r\n",
         u"Title\r\nBody red Times",
         D({P({R(u"Title", u"Arial").Size(20).B()}, Align::Center),
            P({R(u"Body ", u"Arial").Size(20), R(u"red", u"Arial").Size(20).Fg(kRed), R(u" ", u"Arial").Size(20),
               R(u"Times", u"Times New Roman").Size(20)},
              Align::Left, 360)})},
        {"Hungarian in Windows-1250 through \\'hh",
         R"({\rtf1\ansi\ansicpg1250 \'e1rv\'edzt\'fbr\'f5 t\'fck\'f6rf\'far\'f3g\'e9p})", u"árvíztűrő tükörfúrógép",
         D({P({R(u"árvíztűrő tükörfúrógép")})})},
        {"the font's character set over the document's page",
         R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset238 Arial CE;}}\f0 \'f5\f1 \'f5})",
         u"õő", D({P({R(u"õ", u"Arial"), R(u"ő", u"Arial CE")})})},
        {"Hungarian through \\u with \\uc", R"({\rtf1\ansi\uc1 \u337?\u369?\uc0\u336\u368\uc2\u246 ab!})", u"őűŐŰö!",
         D({P({R(u"őűŐŰö!")})})},
        {"nested groups", R"({\rtf1 a{\b b{\i c}d}e})", u"abcde",
         D({P({R(u"a"), R(u"b").B(), R(u"c").B().I(), R(u"d").B(), R(u"e")})})},
        {"\\* destinations and skipped tables",
         R"({\rtf1{\stylesheet{\s0 Normal;}}{\info{\author Someone}}a{\*\generator Foo;}{\*\unknowndest secret{\b x}}b})",
         u"ab", D({P({R(u"ab")})})},
        {"\\bin skipped by its length", R"({\rtf1 a{\pict\bin4 {{\}}b})", u"ab", D({P({R(u"ab")})})},
        {"unknown words", R"({\rtf1 a\foo b\zzz123 c\qqq-5 d\deleted e})", u"abcde", D({P({R(u"abcde")})})},
        {"every paragraph property",
         R"({\rtf1\pard\qr\li720\ri360\fi-360 r\par\pard\qj j\par\pard\qc c\par\pard l\par})", u"r\r\nj\r\nc\r\nl",
         D({P({R(u"r")}, Align::Right, 720, 360, -360), P({R(u"j")}, Align::Justify), P({R(u"c")}, Align::Center),
            P({R(u"l")})})},
        {"empty paragraphs", R"({\rtf1 a\par\par b})", u"a\r\n\r\nb", D({P({R(u"a")}), P({}), P({R(u"b")})})},
        {"escapes and symbols", R"({\rtf1 \{x\}\\y\tab z\line w\~\emdash\_\bullet\lquote\rquote})",
         u"{x}\\y\tz\r\nw\u00A0—\u2011•‘’", D({P({R(u"{x}\\y\tz\u2028w\u00A0—\u2011•‘’")})})},
        {"of a field only the result",
         R"({\rtf1 see {\field{\*\fldinst HYPERLINK "http://example.invalid/"}{\fldrslt link}} end})", u"see link end",
         D({P({R(u"see link end")})})},
        {"a flat font table, \\deff and \\plain",
         R"({\rtf1\deff1{\fonttbl\f0\fswiss Arial;\f1\fmodern Courier;}\f0\b x\plain y})", u"xy",
         D({P({R(u"x", u"Arial").B(), R(u"y", u"Courier")})})},
        {"characters outside the code page", R"({\rtf1\ansi\ansicpg1250\uc1 \u20013?\u-3?\u1046?})", u"中\uFFFDЖ",
         D({P({R(u"中\uFFFDЖ")})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadResult read = ReadRtf(c.rtf);
        EXPECT_FALSE(read.truncated);
        EXPECT_EQ(Describe(read.document), Describe(c.want));
        EXPECT_TRUE(read.document.PlainText() == c.plain);
        // The markup written need not match the input, since skipped words and tables are gone.
        // What must hold is that reading it again gives the same document; the markup is printed
        // when it doesn't.
        std::string written = WriteRtf(read.document);
        EXPECT_TRUE(IsRtf(written));
        ReadResult again = ReadRtf(written);
        EXPECT_FALSE(again.truncated);
        EXPECT_EQ(Describe(again.document), Describe(c.want)) << written;
    }
}

TEST(RichText, WriterUsesTheActiveCodePageAndUnicodeForTheRest)
{
    std::string rtf = WriteRtf(D({P({R(u"ő中", u"Arial")})}));
    // The expected page, character set and byte hold while the active code page is 1250.
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1250")) << rtf;
    EXPECT_NE(rtf.find("\\fcharset238 Arial;"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\'f5\\u20013 ?"), std::string::npos) << rtf;
}

TEST(RichText, HostileInputYieldsWhatWasReadAndStops)
{
    // The b sits 100000 groups down and is dropped, yet c must still be read. The reader therefore
    // has to go on matching braces below its depth bound, or it would lose track of where the
    // outer group ends.
    std::string deep = "{\\rtf1 a" + std::string(100000, '{') + "b" + std::string(100000, '}') + "c}";
    std::string unclosed = "{\\rtf1 a" + std::string(100000, '{') + "b";
    std::string longWord = "{\\rtf1 a\\" + std::string(100000, 'x') + " b}";
    const vogtesting::TempRoots roots("rtf-test");
    // The file really exists and holds a known word. If the reader followed any of the paths in
    // the last case, that word could turn up in the plain text, which must be exactly "kept".
    const std::string secret = roots.Write("secret.txt", "SECRET");
    struct Case {
        const char* name;
        std::string rtf;
        std::u16string plain;
        bool truncated;
    } cases[] = {
        {"groups deeper than the bound are dropped", deep, u"ac", false},
        {"unclosed deep groups", unclosed, u"a", true},
        {"an overlong control word is ignored", longWord, u"ab", false},
        {"an overlong parameter is ignored", "{\\rtf1 \\fs99999999999999999999 a}", u"a", false},
        {"\\bin longer than what is left", "{\\rtf1 a\\bin999999999999 xyz}", u"a", true},
        {"\\bin negative", "{\\rtf1 a\\bin-5 b}", u"ab", false},
        {"truncated inside text", "{\\rtf1 {\\b Hello wor", u"Hello wor", true},
        {"truncated after a backslash", "{\\rtf1 a\\", u"a", true},
        {"truncated inside \\'", "{\\rtf1 a\\'4", u"a4", true},
        {"truncated in the font table", "{\\rtf1{\\fonttbl{\\f0 Ari", u"", true},
        {"stray closing braces", "}}a}", u"a", false},
        {"a \\u fallback that runs past a group", "{\\rtf1\\uc5{\\u337 ab}cd}", u"őcd", false},
        {"nothing named in the text is opened",
         "{\\rtf1 {\\field{\\*\\fldinst INCLUDETEXT \"" + secret +
             "\"}{\\fldrslt kept}}"
             "{\\object\\objlinkfile{\\*\\objdata " +
             secret +
             "}{\\result{\\pict x}}}"
             "{\\*\\objlink " +
             secret + "}}",
         u"kept", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadResult read = ReadRtf(c.rtf);
        EXPECT_TRUE(read.document.PlainText() == c.plain);
        EXPECT_EQ(read.truncated, c.truncated);
        // Compares the documents themselves, not their descriptions, so even a partial result has
        // to be well formed enough to survive a write and a read.
        EXPECT_TRUE(ReadRtf(WriteRtf(read.document)).document == read.document);
    }
}

TEST(RichText, PlainTextInTheActiveCodePage)
{
    const std::string bytes = "els\xf5 sor\r\nm\xe1sodik\r\n";
    Document d = FromPlainText(bytes);
    // The final \r\n opens a third, empty paragraph, unlike a closing \par in RTF. It has to be
    // kept, because ToPlainText puts breaks between paragraphs: three paragraphs give two breaks,
    // which restores the input exactly.
    ASSERT_EQ(d.paragraphs.size(), 3u);
    EXPECT_TRUE(d.paragraphs[0].runs[0].text == u"első sor");
    EXPECT_TRUE(d.paragraphs[2].runs.empty());
    EXPECT_EQ(ToPlainText(d), bytes);
    // Empty input gives no paragraphs at all, not a single empty one, so code that uses the first
    // paragraph must check for this.
    EXPECT_TRUE(FromPlainText("").paragraphs.empty());
}
