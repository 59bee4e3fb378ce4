// The rich-text model that RTF is read into and written from: paragraphs of
// runs, with the formatting desks send and nothing more. It knows no widget,
// so the rich-edit control, the grid kit's rich-text cells and the printers
// share one reader and one writer.
#pragma once

#include <compare>
#include <cstdint>
#include <mfc/mfc_export.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace richtext {

struct Color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    auto operator<=>(const Color&) const = default;
};

// A run's text is UTF-16; a tab is U+0009 and a line break inside a
// paragraph is U+2028, as the widget's document has them.
struct Run {
    std::u16string text;
    std::u16string font;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<Color> color; // none: the automatic colour
    std::optional<Color> background; // none: no highlight
    bool SameFormat(const Run& other) const;
    bool operator==(const Run&) const = default;
};

enum class Align { Left, Center, Right, Justify };

// Indents in twips; the first-line indent is relative to the left one.
struct Paragraph {
    Align align = Align::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    std::vector<Run> runs;
    bool operator==(const Paragraph&) const = default;
};

struct Document {
    std::vector<Paragraph> paragraphs;
    // Paragraphs joined by "\r\n", line breaks as "\r\n" too, as the edit
    // control counts its text.
    MFC_API std::u16string PlainText() const;
    bool operator==(const Document&) const = default;
};

// Adds text in a format to the paragraph, merging it into the last run when
// that has the same format.
MFC_API void Append(Paragraph& paragraph, const Run& format, std::u16string_view text);

struct ReadResult {
    Document document;
    bool truncated = false; // the input ended inside a group
};

// True when the bytes start as an RTF document does ("{\rtf").
MFC_API bool IsRtf(std::string_view bytes);

// Reads any bytes without failing: what is not understood is skipped, and
// nothing named in the text (files, links, objects) is ever opened.
MFC_API ReadResult ReadRtf(std::string_view bytes);

// A whole document in the active code page, which ReadRtf reads back into
// the same model.
MFC_API std::string WriteRtf(const Document& document);

// Plain text in the active code page: lines become paragraphs, and back.
MFC_API Document FromPlainText(std::string_view bytes);
MFC_API std::string ToPlainText(const Document& document);

} // namespace richtext
