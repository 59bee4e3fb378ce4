// RTF comes from other desks through the host, so the reader takes any bytes:
// one pass, every step consumes input, the group stack and the words are
// bounded, and what it does not interpret is skipped rather than followed.
#include "rtf_charsets.h"

#include <mfc/richtext.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <win32/codepage.h>

namespace richtext {
namespace {

// The stack begins with one state that belongs to no group, so 127 groups can be open before
// deeper ones are only counted.
constexpr size_t kMaxDepth = 128;
// A longer word is still consumed to its end, but it is not looked up.
constexpr size_t kMaxWordLetters = 32;
// Ten digits keep the value below 10000000000, so adding them up cannot overflow a long long.
// Further digits are passed over.
constexpr size_t kMaxDigits = 10;
constexpr int kMaxIndent = 31680; // 22 inches in twips
constexpr int kMaxHalfPoints = 3276;
constexpr int kMaxSkip = 16;

// Says what the bytes and words of the current group feed: the paragraph, a font's name or a
// colour entry. In Skip, only braces and the lengths of \bin still count.
enum class Destination { Text, Skip, FontTable, ColorTable };

// A charset of -1 means none was given. It matches no row of the charset table, so PageOf falls
// back to the document's page.
struct Font {
    std::u16string name;
    int charset = -1;
    UINT page = 0; // 0: the document's
};

// What a group inherits at its opening brace and gives up at its closing one. OpenGroup copies the
// top state and CloseGroup pops it, so the bold in {\b x} ends without a \b0. The destination
// lives here too, which is how a table or a skipped part ends with its group.
struct State {
    Destination destination = Destination::Text;
    int font = -1; // -1: the document's default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;
    int background = 0;
    Align align = Align::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int unicodeSkip = 1;

    void ResetCharacter()
    {
        font = -1;
        halfPoints = 24;
        bold = italic = underline = strike = false;
        color = background = 0;
    }
    void ResetParagraph()
    {
        align = Align::Left;
        leftIndent = rightIndent = firstIndent = 0;
    }
};

// Words that start a destination whose content is never text of the
// document: tables we do not keep, metadata, pictures, objects, field codes.
bool IsSkippedDestination(std::string_view word)
{
    static constexpr std::string_view kWords[] = {
        "annotation",
        "atnid",
        "author",
        "bkmkend",
        "bkmkstart",
        "buptim",
        "colorschememapping",
        "comment",
        "creatim",
        "datastore",
        "doccomm",
        "falt",
        "file",
        "filetbl",
        "fldinst",
        "footer",
        "footerf",
        "footerl",
        "footerr",
        "footnote",
        "generator",
        "header",
        "headerf",
        "headerl",
        "headerr",
        "info",
        "keywords",
        "latentstyles",
        "listoverridetable",
        "listtable",
        "nonshppict",
        "object",
        "operator",
        "panose",
        "pict",
        "pn",
        "pntext",
        "pntxta",
        "pntxtb",
        "printim",
        "result",
        "revtbl",
        "revtim",
        "rsidtbl",
        "shp",
        "shpinst",
        "stylesheet",
        "subject",
        "tc",
        "template",
        "themedata",
        "title",
        "txe",
        "userprops",
        "xe",
        "xmlnstbl",
    };
    // The match is exact and sensitive to case, so "footnotes" or "Info" would not start a skipped
    // destination.
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

struct Symbol {
    std::string_view word;
    char16_t character;
};

// \line becomes U+2028, which breaks the line but stays within the paragraph; PlainText later
// writes it as "\r\n".
constexpr Symbol kSymbols[] = {
    {"tab", u'\t'},           {"line", u'\u2028'},    {"emdash", u'\u2014'},  {"endash", u'\u2013'},
    {"bullet", u'\u2022'},    {"lquote", u'\u2018'},  {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'},
    {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'}, {"enspace", u'\u2002'}, {"qmspace", u'\u2005'},
};

// Works on the long long before narrowing, so a ten-digit number ends at the bound and does not
// wrap round as an int.
int Clamp(long long value, int low, int high) { return static_cast<int>(std::clamp<long long>(value, low, high)); }

// The byte that two hex digits at pos give, -1 when they are not there.
int HexByte(std::string_view in, size_t pos)
{
    if (pos + 2 > in.size() || !std::isxdigit(static_cast<unsigned char>(in[pos])) ||
        !std::isxdigit(static_cast<unsigned char>(in[pos + 1])))
        return -1;
    // Both digits were checked first because from_chars would stop early without an error and read
    // "4g" as 4.
    unsigned value = 0;
    std::from_chars(in.data() + pos, in.data() + pos + 2, value, 16);
    return static_cast<int>(value);
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Zero means no usable page, so callers can test the result and fall through to their next choice.
UINT ValidPage(UINT page) { return page != 0 && IsValidCodePage(page) ? page : 0; }

// Keeps one state per open group and collects text in two stages. Byte gathers raw bytes in
// m_pending, and Flush decodes them into m_paragraph with the format on top of the stack. Anything
// that changes the format, the group or the paragraph must therefore flush first. The input is a
// view, so its bytes must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view input) : m_in(input) { m_stack.emplace_back(); }

    ReadResult Read()
    {
        bool opened = false;
        while (m_pos < m_in.size()) {
            char c = m_in[m_pos++];
            if (c == '{') {
                OpenGroup();
                opened = true;
            } else if (c == '}') {
                CloseGroup();
                // Stops at the brace that closes the outermost group, so bytes after it are not
                // read.
                if (opened && m_stack.size() == 1 && m_overflow == 0)
                    break;
            } else if (c == '\\') {
                // ControlWord takes the character after the backslash itself, so escaped braces do
                // not reach the group handling above.
                ControlWord();
            } else if (c != '\r' && c != '\n') {
                Byte(c);
            }
        }
        Flush();
        ReadResult result;
        // Groups left open at the end mark the result as cut short; what was read until then is
        // still returned.
        result.truncated = m_stack.size() > 1 || m_overflow > 0;
        // Text after the last \par still becomes a paragraph, but nothing is added when there is
        // none: "a\par" ends as one paragraph, not two.
        if (!m_paragraph.runs.empty())
            EndParagraph();
        result.document = std::move(m_document);
        return result;
    }

private:
    State& Top() { return m_stack.back(); }
    bool Interpreting() const { return m_overflow == 0 && m_stack.back().destination != Destination::Skip; }

    void OpenGroup()
    {
        // Waiting bytes belong to the outer group and are decoded while its state is on top.
        Flush();
        m_skip = 0;
        // Once one group is over the limit, those inside it are counted as well, so that
        // CloseGroup can match every brace before it pops real states again.
        if (m_overflow > 0 || m_stack.size() >= kMaxDepth) {
            ++m_overflow; // deeper groups are read for their braces only
            return;
        }
        m_stack.push_back(m_stack.back());
    }

    void CloseGroup()
    {
        // Has to come before the pop, or the last text of the group would take the format of the
        // group around it.
        Flush();
        m_skip = 0;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // Stores a font whose entry has no closing semicolon. After a normal entry m_fontIndex is
        // already -1, and this call stores nothing.
        if (Top().destination == Destination::FontTable)
            EndFont();
        // The first state stays even when there are more closing braces than opening ones, because
        // Top needs one to return.
        if (m_stack.size() > 1)
            m_stack.pop_back();
    }

    // A character that a \u fallback counts; true when it is to be dropped.
    bool Skipped()
    {
        if (m_skip == 0)
            return false;
        --m_skip;
        return true;
    }

    void Byte(char c)
    {
        // The order matters: Skipped uses up one of the count, so it is asked only for bytes that
        // would otherwise be taken.
        if (!Interpreting() || Skipped())
            return;
        if (c == '\t') {
            Character(u'\t');
            return;
        }
        if (static_cast<unsigned char>(c) < 0x20)
            return;
        switch (Top().destination) {
        case Destination::Text: m_pending += c; break;
        case Destination::FontTable:
            if (c == ';')
                EndFont();
            else
                m_fontBytes += c;
            break;
        case Destination::ColorTable:
            // In the colour table a semicolon ends an entry; the components themselves arrive as
            // words.
            if (c == ';')
                EndColor();
            break;
        case Destination::Skip: break;
        }
    }

    void Character(char16_t c)
    {
        if (Top().destination == Destination::Text) {
            // Bytes already waiting come before this character, so they go into the paragraph
            // first.
            Flush();
            Append(m_paragraph, Format(), std::u16string_view(&c, 1));
        } else if (Top().destination == Destination::FontTable) {
            // The bytes gathered so far are decoded first, to keep the name's characters in order.
            FlushFontName();
            m_fontName += c;
        }
    }

    void ControlWord()
    {
        if (m_pos >= m_in.size())
            return;
        char c = m_in[m_pos];
        if (!IsLetter(c)) {
            ++m_pos;
            ControlSymbol(c);
            return;
        }
        size_t start = m_pos;
        while (m_pos < m_in.size() && IsLetter(m_in[m_pos]))
            ++m_pos;
        std::string_view word = m_in.substr(start, m_pos - start);
        bool negative = false;
        // A minus sign belongs to the word only when a digit follows, as in \li-720; otherwise it
        // stays behind as text.
        if (m_pos + 1 < m_in.size() && m_in[m_pos] == '-' && IsDigit(m_in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        size_t digitsStart = m_pos;
        long long value = 0;
        while (m_pos < m_in.size() && IsDigit(m_in[m_pos])) {
            if (m_pos - digitsStart < kMaxDigits)
                value = value * 10 + (m_in[m_pos] - '0');
            ++m_pos;
        }
        size_t digits = m_pos - digitsStart;
        // One space after a word is its delimiter and not text, so of two spaces the second is
        // kept.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        // Comes before the test for skipped groups because raw data, such as that of a picture,
        // may hold bytes that look like braces and would upset the group count.
        if (word == "bin") {
            // Binary data is skipped by its length, never past the end.
            size_t length =
                negative ? 0 : static_cast<size_t>(std::min<long long>(value, static_cast<long long>(m_in.size())));
            m_pos += std::min(length, m_in.size() - m_pos);
            return;
        }
        if (!Interpreting())
            return;
        if (word.size() > kMaxWordLetters || digits > kMaxDigits)
            return;
        // A whole control word counts as one fallback character.
        if (Skipped())
            return;
        if (negative)
            value = -value;
        Word(word, digits > 0, value);
    }

    void ControlSymbol(char c)
    {
        if (c == '\'') {
            int value = HexByte(m_in, m_pos);
            // Without two hex digits only the backslash and the quote are dropped, and what
            // follows is read as usual. With them, "e9" gives the byte 233, to be decoded later by
            // the font's page.
            if (value < 0)
                return;
            m_pos += 2;
            if (!Interpreting() || Skipped())
                return;
            char byte = static_cast<char>(value);
            if (Top().destination == Destination::Text)
                m_pending += byte;
            else if (Top().destination == Destination::FontTable)
                m_fontBytes += byte;
            return;
        }
        if (c == '{' || c == '}' || c == '\\') {
            if (!Interpreting() || Skipped())
                return;
            if (Top().destination == Destination::Text)
                m_pending += c;
            else if (Top().destination == Destination::FontTable)
                m_fontBytes += c;
            return;
        }
        if (!Interpreting())
            return;
        if (c == '*') {
            // Ignorable destinations are never interpreted here.
            Flush();
            // Set on this group's own state, so the skipping ends with its closing brace.
            Top().destination = Destination::Skip;
            return;
        }
        if (Skipped())
            return;
        switch (c) {
        case '~': Character(u'\u00A0'); break;
        case '_': Character(u'\u2011'); break;
        case '\n':
        case '\r':
            // A backslash at a line end acts as \par. When "\r\n" follows, the "\r" is taken here
            // and Read drops the "\n", so one paragraph ends, not two.
            if (Top().destination == Destination::Text) {
                Flush();
                EndParagraph();
            }
            break;
        default: break;
        }
    }

    void Word(std::string_view word, bool hasValue, long long value)
    {
        State& s = Top();
        if (s.destination == Destination::ColorTable) {
            // A component without a number counts as 0, and one above 255 as 255.
            int component = Clamp(value, 0, 255);
            if (word == "red")
                m_color.red = static_cast<uint8_t>(component);
            else if (word == "green")
                m_color.green = static_cast<uint8_t>(component);
            else if (word == "blue")
                m_color.blue = static_cast<uint8_t>(component);
            else
                return;
            // Tells an entry with components from a bare semicolon, which EndColor stores as no
            // colour.
            m_colorSet = true;
            return;
        }
        if (s.destination == Destination::FontTable) {
            if (word == "f") {
                // A new font number also ends an entry that had no semicolon.
                EndFont();
                m_fontIndex = Clamp(value, 0, 1 << 30);
                m_fontCharset = -1;
                m_fontPage = 0;
            } else if (word == "fcharset") {
                m_fontCharset = Clamp(value, 0, 255);
            } else if (word == "cpg") {
                m_fontPage = ValidPage(static_cast<UINT>(Clamp(value, 0, 65535)));
            } else if (word == "u") {
                UnicodeCharacter(value);
            } else if (IsSkippedDestination(word)) {
                // Bytes already read belong to the name and are decoded before the rest of this
                // group is passed over.
                FlushFontName();
                s.destination = Destination::Skip;
            }
            return;
        }
        // Each word below may change the format, so waiting text is decoded first under the format
        // it was written in.
        Flush();
        // \b and \b1 switch on, \b0 switches off.
        auto flag = [&](bool& target) { target = !hasValue || value != 0; };
        if (word == "par") {
            EndParagraph();
        } else if (word == "pard") {
            s.ResetParagraph();
        } else if (word == "plain") {
            s.ResetCharacter();
        } else if (word == "b") {
            flag(s.bold);
        } else if (word == "i") {
            flag(s.italic);
        } else if (word == "ul") {
            flag(s.underline);
        } else if (word == "ulnone") {
            s.underline = false;
        } else if (word == "strike") {
            flag(s.strike);
        } else if (word == "f") {
            s.font = Clamp(value, 0, 1 << 30);
        } else if (word == "fs") {
            // No number, zero or a negative one gives 24 half points, which is 12 points; \fs1 is
            // raised to 2.
            s.halfPoints = hasValue && value > 0 ? Clamp(value, 2, kMaxHalfPoints) : 24;
        } else if (word == "cf") {
            s.color = Clamp(value, 0, 1 << 30);
        } else if (word == "cb" || word == "highlight") {
            s.background = Clamp(value, 0, 1 << 30);
        } else if (word == "ql") {
            s.align = Align::Left;
        } else if (word == "qc") {
            s.align = Align::Center;
        } else if (word == "qr") {
            s.align = Align::Right;
        } else if (word == "qj") {
            s.align = Align::Justify;
        } else if (word == "li") {
            s.leftIndent = Clamp(value, -kMaxIndent, kMaxIndent);
        } else if (word == "ri") {
            s.rightIndent = Clamp(value, -kMaxIndent, kMaxIndent);
        } else if (word == "fi") {
            s.firstIndent = Clamp(value, -kMaxIndent, kMaxIndent);
        } else if (word == "u") {
            UnicodeCharacter(value);
        } else if (word == "uc") {
            s.unicodeSkip = Clamp(value, 0, kMaxSkip);
        } else if (word == "ansicpg") {
            // A page the system does not know leaves the previous one in force.
            if (UINT page = ValidPage(static_cast<UINT>(Clamp(value, 0, 65535))))
                m_documentPage = page;
        } else if (word == "ansi" || word == "mac" || word == "pc" || word == "pca") {
            UINT page = word == "ansi" ? 1252 : word == "mac" ? 10000 : word == "pc" ? 437 : 850;
            if (ValidPage(page))
                m_documentPage = page;
        } else if (word == "deff") {
            m_defaultFont = Clamp(value, 0, 1 << 30);
        } else if (word == "fonttbl") {
            s.destination = Destination::FontTable;
            // Nothing is stored until an \f gives the entry a number.
            m_fontIndex = -1;
        } else if (word == "colortbl") {
            s.destination = Destination::ColorTable;
            m_colorSet = false;
            m_color = Color();
        } else if (IsSkippedDestination(word)) {
            s.destination = Destination::Skip;
        } else {
            for (const Symbol& symbol : kSymbols)
                if (word == symbol.word)
                    Character(symbol.character);
        }
    }

    void UnicodeCharacter(long long value)
    {
        // Writers give code units above 32767 as negative numbers: -3913 becomes 61623, or U+F0B7.
        if (value < 0)
            value += 65536;
        if (value >= 0 && value <= 0xFFFF)
            Character(static_cast<char16_t>(value));
        m_skip = Top().unicodeSkip;
    }

    const Font* FindFont(int index) const
    {
        // The default font is looked up at the time of use, so -1 follows whatever \deff has set.
        auto it = m_fonts.find(index < 0 ? m_defaultFont : index);
        return it == m_fonts.end() ? nullptr : &it->second;
    }

    UINT PageOf(const Font* font) const
    {
        if (font) {
            // An explicit \cpg wins over the character set, and a set that names no usable page
            // falls back to the document's.
            if (font->page)
                return font->page;
            if (UINT page = ValidPage(CharsetCodePage(font->charset)))
                return page;
        }
        return m_documentPage;
    }

    std::optional<Color> ColorAt(int index) const
    {
        // An index outside the table gives no colour, so text can refer to entries that were not
        // defined.
        if (index < 0 || static_cast<size_t>(index) >= m_colors.size())
            return std::nullopt;
        return m_colors[static_cast<size_t>(index)];
    }

    Run Format() const
    {
        const State& s = m_stack.back();
        Run run;
        if (const Font* font = FindFont(s.font))
            run.font = font->name;
        run.halfPoints = s.halfPoints;
        run.bold = s.bold;
        run.italic = s.italic;
        run.underline = s.underline;
        run.strike = s.strike;
        run.color = ColorAt(s.color);
        run.background = ColorAt(s.background);
        return run;
    }

    // Bytes of text wait until the format changes, so a character that a
    // code page writes in several bytes is decoded whole.
    void Flush()
    {
        if (m_pending.empty())
            return;
        // The page comes from the font in force now, which is why a font change has to flush
        // before it takes effect.
        std::u16string text = win32::MultiByteToWide(m_pending, PageOf(FindFont(Top().font)));
        m_pending.clear();
        Append(m_paragraph, Format(), text);
    }

    void EndParagraph()
    {
        // Alignment and indents come from the state at the end of the paragraph, so a \qc in the
        // middle of it still applies to all of it.
        const State& s = Top();
        m_paragraph.align = s.align;
        m_paragraph.leftIndent = s.leftIndent;
        m_paragraph.rightIndent = s.rightIndent;
        m_paragraph.firstIndent = s.firstIndent;
        m_document.paragraphs.push_back(std::move(m_paragraph));
        m_paragraph = Paragraph();
    }

    void FlushFontName()
    {
        if (m_fontBytes.empty())
            return;
        // Lends the unfinished entry to PageOf, so its name is decoded by the same rules as text
        // in that font.
        Font probe;
        probe.charset = m_fontCharset;
        probe.page = m_fontPage;
        m_fontName += win32::MultiByteToWide(m_fontBytes, PageOf(&probe));
        m_fontBytes.clear();
    }

    void EndFont()
    {
        FlushFontName();
        if (m_fontIndex >= 0) {
            // A number defined twice keeps the later entry.
            Font& font = m_fonts[m_fontIndex];
            font.name = std::move(m_fontName);
            font.charset = m_fontCharset;
            font.page = m_fontPage;
        }
        m_fontName.clear();
        m_fontIndex = -1;
    }

    void EndColor()
    {
        // Every semicolon adds an entry, even an empty one, because \cf and \cb count by position.
        // The usual leading semicolon thus makes index 0 mean no colour.
        m_colors.push_back(m_colorSet ? std::optional<Color>(m_color) : std::nullopt);
        m_colorSet = false;
        m_color = Color();
    }

    std::string_view m_in;
    size_t m_pos = 0;
    std::vector<State> m_stack;
    size_t m_overflow = 0;
    int m_skip = 0;
    // Used until the header names another page; the system's ANSI page steps in where 1252 is not
    // available.
    UINT m_documentPage = ValidPage(1252) ? 1252 : GetACP();
    int m_defaultFont = 0;
    std::map<int, Font> m_fonts;
    std::vector<std::optional<Color>> m_colors;
    int m_fontIndex = -1;
    int m_fontCharset = -1;
    UINT m_fontPage = 0;
    std::string m_fontBytes;
    std::u16string m_fontName;
    Color m_color;
    bool m_colorSet = false;
    std::string m_pending;
    Paragraph m_paragraph;
    Document m_document;
};

} // namespace

// The opening must be at the very first byte; after a space or a byte order mark the bytes do not
// count as RTF.
bool IsRtf(std::string_view bytes) { return bytes.starts_with("{\\rtf"); }

// Does not check the opening itself, so a caller that may hold plain text asks IsRtf first, as the
// control's StreamIn does.
ReadResult ReadRtf(std::string_view bytes) { return Reader(bytes).Read(); }

} // namespace richtext
