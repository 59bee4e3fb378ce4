// Writes the model as the subset the reader interprets, so that reading the
// result gives the model back. Every font is declared in the active code
// page's character set and the text is in that page; characters it cannot
// hold go out as \u with a "?" for readers that do not know it.
#include "rtf_charsets.h"

#include <mfc/richtext.h>

#include <algorithm>
#include <win32/codepage.h>

namespace richtext {
namespace {

// Looks the value up by a linear search and appends it only when absent, so the table holds no
// duplicates and an index stays good as the table grows. With {Arial, Times}, asking for Times
// gives 1 and asking for Courier appends it and gives 2.
template <typename T> size_t IndexOf(std::vector<T>& table, const T& value)
{
    auto it = std::find(table.begin(), table.end(), value);
    if (it != table.end())
        return static_cast<size_t>(it - table.begin());
    table.push_back(value);
    return table.size() - 1;
}

// Walks the document twice: RTF wants the font and color tables ahead of the text that refers to
// them by number, so the first pass only collects and the second writes. IndexOf gives the second
// pass the same numbers again.
class Writer {
public:
    std::string Write(const Document& document)
    {
        std::vector<std::u16string> fonts;
        std::vector<Color> colors;
        for (const Paragraph& paragraph : document.paragraphs)
            for (const Run& run : paragraph.runs) {
                IndexOf(fonts, run.font);
                if (run.color)
                    IndexOf(colors, *run.color);
                if (run.background)
                    IndexOf(colors, *run.background);
            }

        const UINT page = GetACP();
        m_out = "{\\rtf1\\ansi\\ansicpg" + std::to_string(page) + "\\deff0\\uc1";
        if (!fonts.empty()) {
            m_out += "{\\fonttbl";
            for (size_t i = 0; i < fonts.size(); ++i) {
                m_out += "{";
                Word("f", static_cast<long long>(i));
                Word("fnil");
                Word("fcharset", CodePageCharset(page));
                Text(fonts[i], true);
                m_out += ";}";
            }
            m_out += "}";
        }
        if (!colors.empty()) {
            // The lone ";" is entry 0, the automatic color. Listed colors therefore start at 1,
            // which is why \cf and \highlight below add one to the table index.
            m_out += "{\\colortbl ;";
            for (const Color& color : colors) {
                Word("red", color.red);
                Word("green", color.green);
                Word("blue", color.blue);
                m_out += ";";
            }
            m_out += "}";
        }
        m_out += "\r\n";

        for (const Paragraph& paragraph : document.paragraphs) {
            // \pard puts paragraph settings back to their defaults, so only what differs is
            // written. Without it, a centered paragraph would pass its \qc on to the next one.
            Word("pard");
            switch (paragraph.align) {
            case Align::Left: break;
            case Align::Center: Word("qc"); break;
            case Align::Right: Word("qr"); break;
            case Align::Justify: Word("qj"); break;
            }
            if (paragraph.leftIndent)
                Word("li", paragraph.leftIndent);
            if (paragraph.rightIndent)
                Word("ri", paragraph.rightIndent);
            if (paragraph.firstIndent)
                Word("fi", paragraph.firstIndent);
            for (const Run& run : paragraph.runs) {
                // \plain clears the previous run's formatting, so no word is needed to turn bold
                // or a color off. It also resets font and size, so \f and \fs are written for each
                // run.
                Word("plain");
                Word("f", static_cast<long long>(IndexOf(fonts, run.font)));
                Word("fs", run.halfPoints);
                if (run.bold)
                    Word("b");
                if (run.italic)
                    Word("i");
                if (run.underline)
                    Word("ul");
                if (run.strike)
                    Word("strike");
                if (run.color)
                    Word("cf", static_cast<long long>(IndexOf(colors, *run.color) + 1));
                if (run.background)
                    Word("highlight", static_cast<long long>(IndexOf(colors, *run.background) + 1));
                Text(run.text, false);
            }
            Word("par");
            m_out += "\r\n";
            // The line break has already ended \par, so no space is owed.
            m_delimit = false;
        }
        m_out += "}";
        return std::move(m_out);
    }

private:
    // Leaves the word open and records that in m_delimit. Another backslash or a brace ends it
    // unaided, but a letter or digit would be read as part of it: bold followed by "old" must be
    // "\b old", not "\bold".
    void Word(std::string_view name)
    {
        m_out += '\\';
        m_out += name;
        m_delimit = true;
    }

    void Word(std::string_view name, long long value)
    {
        Word(name);
        m_out += std::to_string(value);
    }

    void Literal(char c)
    {
        if (m_delimit)
            m_out += ' ';
        m_delimit = false;
        m_out += c;
    }

    // Needs no space before it, since the backslash ends an open word. The high half goes first:
    // 0xE9 becomes \'e9.
    void Hex(unsigned char byte)
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        m_out += "\\'";
        m_out += kDigits[byte >> 4];
        m_out += kDigits[byte & 0xF];
        m_delimit = false;
    }

    void Text(std::u16string_view text, bool fontName)
    {
        for (char16_t c : text) {
            if (c == u'\\' || c == u'{' || c == u'}') {
                if (m_delimit)
                    m_out += ' ';
                m_out += '\\';
                m_out += static_cast<char>(c);
                m_delimit = false;
            } else if (c == u';' && fontName) {
                // A bare semicolon would end the font's entry in the table.
                Hex(';');
            } else if (c == u'\t' && !fontName) {
                Word("tab");
            } else if (c == u'\u2028' && !fontName) {
                Word("line");
            } else if (c >= 0x20 && c < 0x7F) {
                Literal(static_cast<char>(c));
            } else if (std::string bytes = InPage(c); !bytes.empty()) {
                // In a double-byte page one character gives two bytes, hence two escapes in a row.
                for (char byte : bytes)
                    Hex(static_cast<unsigned char>(byte));
            } else {
                Word("u", static_cast<short>(c));
                Literal('?');
            }
        }
    }

    // The character's bytes in the active code page, empty when the page
    // does not hold it.
    static std::string InPage(char16_t c)
    {
        if (c < 0x80)
            return {};
        std::u16string_view one(&c, 1);
        std::string bytes = win32::WideToMultiByte(one, CP_ACP);
        if (win32::MultiByteToWide(bytes, CP_ACP) != one)
            return {};
        return bytes;
    }

    std::string m_out;
    bool m_delimit = false;
};

} // namespace

std::string WriteRtf(const Document& document) { return Writer().Write(document); }

} // namespace richtext
