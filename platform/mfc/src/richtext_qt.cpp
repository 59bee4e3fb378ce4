/*
 * Translates between the rich-text model and a live Qt document, with matching pairs of helpers
 * for strings, colours, character formats and block formats. ModelOf walks blocks and their
 * fragments, clips them to a range and gathers them into paragraphs and runs. InsertModel goes the
 * other way through a cursor, and one edit block holds all its changes. Values the model does not
 * hold are lost on the way through, so each new property needs a line in both directions.
 */
#include "richtext_qt.h"

#include <QTextBlock>
#include <QTextFragment>
#include <algorithm>
#include <cmath>

namespace afx {
namespace {

// Indents are twips in the model and pixels at 96 dots an inch in the
// document.
constexpr double kTwipsPerPixel = 15.0;

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string Model(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

QColor ToColor(const richtext::Color& c) { return QColor(c.red, c.green, c.blue); }

richtext::Color FromColor(const QColor& c)
{
    return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

QTextCharFormat CharFormat(const richtext::Run& run)
{
    QTextCharFormat format;
    if (!run.font.empty())
        format.setFontFamilies(QStringList{ToQString(run.font)});
    // The model counts half points: 21 becomes 10.5 points here, and RunOf doubles it back to 21.
    format.setFontPointSize(run.halfPoints / 2.0);
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    format.setFontStrikeOut(run.strike);
    // A run without a colour leaves the property unset, so that the text follows the widget's
    // palette and RunOf reads it back as no colour.
    if (run.color)
        format.setForeground(ToColor(*run.color));
    if (run.background)
        format.setBackground(ToColor(*run.background));
    return format;
}

richtext::Run RunOf(const QTextCharFormat& format)
{
    richtext::Run run;
    QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        run.font = Model(families.front());
    // Text that has no point size set reports zero and keeps the run's default size.
    if (format.fontPointSize() > 0)
        run.halfPoints = static_cast<int>(std::lround(format.fontPointSize() * 2));
    // The model knows only bold or not, so a weight between Normal and Bold comes back as not
    // bold.
    run.bold = format.fontWeight() >= QFont::Bold;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    run.strike = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        run.color = FromColor(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        run.background = FromColor(format.background().color());
    return run;
}

QTextBlockFormat BlockFormat(const richtext::Paragraph& paragraph)
{
    QTextBlockFormat format;
    switch (paragraph.align) {
    case richtext::Align::Left: format.setAlignment(Qt::AlignLeft); break;
    case richtext::Align::Center: format.setAlignment(Qt::AlignHCenter); break;
    case richtext::Align::Right: format.setAlignment(Qt::AlignRight); break;
    case richtext::Align::Justify: format.setAlignment(Qt::AlignJustify); break;
    }
    // Half an inch is 720 twips and becomes 48 pixels. ApplyBlockFormat multiplies by the same
    // constant and rounds, which brings back 720.
    format.setLeftMargin(paragraph.leftIndent / kTwipsPerPixel);
    format.setRightMargin(paragraph.rightIndent / kTwipsPerPixel);
    format.setTextIndent(paragraph.firstIndent / kTwipsPerPixel);
    return format;
}

void ApplyBlockFormat(richtext::Paragraph& paragraph, const QTextBlockFormat& format)
{
    // The vertical alignment bits are masked off first; whatever is not centre, right or justify
    // counts as left.
    Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    paragraph.align = align & Qt::AlignHCenter ? richtext::Align::Center
        : align & Qt::AlignRight               ? richtext::Align::Right
        : align & Qt::AlignJustify             ? richtext::Align::Justify
                                               : richtext::Align::Left;
    paragraph.leftIndent = static_cast<int>(std::lround(format.leftMargin() * kTwipsPerPixel));
    paragraph.rightIndent = static_cast<int>(std::lround(format.rightMargin() * kTwipsPerPixel));
    paragraph.firstIndent = static_cast<int>(std::lround(format.textIndent() * kTwipsPerPixel));
}

} // namespace

// The range is half open, [from, to), in document positions, where each block's closing separator
// takes one. An empty or reversed range gives a model without paragraphs.
richtext::Document ModelOf(const QTextDocument& document, int from, int to)
{
    richtext::Document model;
    if (from >= to)
        return model;
    // The test is <= so that a range ending just after a paragraph break also gets the empty
    // paragraph behind it. With blocks "ab" at 0 and "cd" at 3, the range 0 to 3 gives "ab" and an
    // empty paragraph, and 0 to 2 gives "ab" alone.
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        richtext::Paragraph paragraph;
        ApplyBlockFormat(paragraph, block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment fragment = it.fragment();
            // Fragment positions count from the start of the document, so the clipped bounds are
            // shifted back before cutting the fragment's text.
            int start = std::max(fragment.position(), from);
            int end = std::min(fragment.position() + fragment.length(), to);
            if (start < end)
                richtext::Append(paragraph, RunOf(fragment.charFormat()),
                                 Model(fragment.text().mid(start - fragment.position(), end - start)));
        }
        model.paragraphs.push_back(std::move(paragraph));
        if (block.position() + block.length() > to)
            break;
    }
    return model;
}

richtext::Document ModelOf(const QTextDocument& document)
{
    if (document.isEmpty())
        return {};
    // Leaves out the last block's separator, which Qt counts as a character but which is not text.
    return ModelOf(document, 0, document.characterCount() - 1);
}

void InsertModel(QTextCursor& cursor, const richtext::Document& model, bool takeFirstFormat)
{
    // The removal and the insertions form one undo step. An empty model just deletes the
    // selection.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    for (size_t i = 0; i < model.paragraphs.size(); ++i) {
        const richtext::Paragraph& paragraph = model.paragraphs[i];
        // Each paragraph after the first opens its own block and brings its format. The first
        // joins text already there, so its alignment and indents would otherwise change the
        // surrounding paragraph.
        if (i > 0)
            cursor.insertBlock(BlockFormat(paragraph));
        else if (takeFirstFormat)
            cursor.setBlockFormat(BlockFormat(paragraph));
        for (const richtext::Run& run : paragraph.runs)
            cursor.insertText(ToQString(run.text), CharFormat(run));
    }
    cursor.endEditBlock();
}

} // namespace afx
