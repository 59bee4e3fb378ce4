/*
 * Builds the paragraph-and-run model from plain bytes and flattens it back. FromPlainText decodes
 * with the ANSI code page and cuts at line ends, while ToPlainText joins through PlainText and
 * encodes with the same page. Append is the common way to add text, and it keeps neighbouring runs
 * of equal format merged.
 */
#include <mfc/richtext.h>

#include <win32/codepage.h>

namespace richtext {

bool Run::SameFormat(const Run& other) const
{
    return font == other.font && halfPoints == other.halfPoints && bold == other.bold && italic == other.italic &&
        underline == other.underline && strike == other.strike && color == other.color &&
        background == other.background;
}

void Append(Paragraph& paragraph, const Run& format, std::u16string_view text)
{
    // Empty text adds no run, so a paragraph without runs is an empty line.
    if (text.empty())
        return;
    // Merging also rejoins the two halves of a surrogate pair when they arrive in separate calls.
    if (!paragraph.runs.empty() && paragraph.runs.back().SameFormat(format)) {
        paragraph.runs.back().text += text;
        return;
    }
    Run run = format;
    run.text = text;
    paragraph.runs.push_back(std::move(run));
}

std::u16string Document::PlainText() const
{
    std::u16string text;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            text += u"\r\n";
        for (const Run& run : paragraphs[i].runs)
            for (char16_t c : run.text) {
                if (c == u'\u2028')
                    text += u"\r\n";
                else
                    text += c;
            }
    }
    return text;
}

// "\r\n", "\r" and "\n" each end one paragraph. "a\r\n" gives "a" and an empty paragraph, so
// PlainText restores the final line end.
Document FromPlainText(std::string_view bytes)
{
    std::u16string text = win32::MultiByteToWide(bytes, CP_ACP);
    Document document;
    Paragraph paragraph;
    const Run format;
    size_t start = 0;
    // Runs one step past the last character so that the text after the final line end is added
    // too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        Append(paragraph, format, std::u16string_view(text).substr(start, i - start));
        if (i == text.size())
            break;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        document.paragraphs.push_back(std::move(paragraph));
        paragraph = Paragraph();
        start = i + 1;
    }
    // No text gives no paragraphs, not one empty paragraph.
    if (!text.empty())
        document.paragraphs.push_back(std::move(paragraph));
    return document;
}

std::string ToPlainText(const Document& document) { return win32::WideToMultiByte(document.PlainText(), CP_ACP); }

} // namespace richtext
