#include "text_cache.h"

#include "gdi_internal.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

namespace afx::gdi {
namespace {

// What of a logical font makes its Qt font.
struct FontKey {
    bool created;
    LONG height;
    LONG weight;
    BYTE italic, underline, strikeOut, pitchAndFamily;
    std::string face;
    int pixelSize;
    bool operator==(const FontKey&) const = default;
};

struct FontKeyHash {
    size_t operator()(const FontKey& k) const
    {
        size_t h = std::hash<std::string>()(k.face);
        for (long part : {static_cast<long>(k.created), static_cast<long>(k.height), static_cast<long>(k.weight),
                          static_cast<long>(k.italic | k.underline << 8 | k.strikeOut << 16 | k.pitchAndFamily << 24),
                          static_cast<long>(k.pixelSize)})
            h = h * 1000003u ^ static_cast<size_t>(part);
        return h;
    }
};

FontKey KeyOf(const CFont* font, int pixelSize)
{
    if (font == nullptr || !font->IsCreated())
        return FontKey{false, 0, 0, 0, 0, 0, 0, {}, pixelSize};
    const LOGFONT& lf = font->m_logFont;
    return FontKey{true,
                   lf.lfHeight,
                   lf.lfWeight,
                   lf.lfItalic,
                   lf.lfUnderline,
                   lf.lfStrikeOut,
                   lf.lfPitchAndFamily,
                   std::string(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName)),
                   pixelSize};
}

QFont MakeFont(const FontKey& key, const QFont& application)
{
    QFont qfont = application;
    if (key.created) {
        if (!key.face.empty())
            qfont.setFamily(afx::ToQt(key.face));
        if ((key.pitchAndFamily & 0x3) == FIXED_PITCH)
            qfont.setStyleHint(QFont::Monospace);
        // A negative height is the character height, a positive one the
        // cell height (character height and internal leading); Qt's pixel
        // size is the character height.
        if (key.height != 0)
            qfont.setPixelSize(std::max(1, static_cast<int>(key.height < 0 ? -key.height : key.height * 4 / 5)));
        if (key.weight != FW_DONTCARE)
            qfont.setWeight(key.weight >= FW_BOLD ? QFont::Bold : key.weight >= 550 ? QFont::DemiBold : QFont::Normal);
        qfont.setItalic(key.italic != 0);
        qfont.setUnderline(key.underline != 0);
        qfont.setStrikeOut(key.strikeOut != 0);
    }
    if (key.pixelSize > 0)
        qfont.setPixelSize(key.pixelSize);
    return qfont;
}

// A program uses a few dozen fonts; should it make many more, the cache
// starts again rather than grow.
constexpr size_t kMaxTypefaces = 256;
// More texts than the cells of a few large grids in view, and few enough
// that looking one up stays in the processor's caches.
constexpr size_t kMaxTexts = 4096;

struct TextKey {
    std::uint64_t serial;
    QString text;
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    size_t operator()(const TextKey& k) const
    {
        return qHash(k.text) ^ static_cast<size_t>(k.serial * 0x9E3779B97F4A7C15u);
    }
};

struct TextEntry {
    TextKey key;
    int advance = -1;
    // Whether it was drawn since it came into the cache.
    bool drawn = false;
    std::optional<ShapedLine> shaped;
};

// Each thread keeps its own: a QFont is not to be shared between threads.
struct Typefaces {
    QFont application;
    bool started = false;
    std::unordered_map<FontKey, Typeface, FontKeyHash> made;
};

// Serials go on rising when the typefaces start again, so that no text
// shaped in a former typeface is taken for one of a new typeface's.
std::uint64_t NextSerial()
{
    thread_local std::uint64_t serial = 0;
    return ++serial;
}

Typefaces& CurrentTypefaces()
{
    thread_local Typefaces typefaces;
    // A new application font changes every font not wholly given.
    QFont application = QGuiApplication::font();
    if (!typefaces.started || !(application == typefaces.application)) {
        typefaces.made.clear();
        typefaces.application = application;
        typefaces.started = true;
    }
    return typefaces;
}

struct Texts {
    // Most recently used first.
    std::list<TextEntry> entries;
    std::unordered_map<TextKey, std::list<TextEntry>::iterator, TextKeyHash> index;
};

TextEntry& Entry(const Typeface& face, const QString& text)
{
    thread_local Texts texts;
    // A text is mostly measured and then drawn at once.
    if (!texts.entries.empty() && texts.entries.front().key.serial == face.serial &&
        texts.entries.front().key.text == text)
        return texts.entries.front();
    TextKey key{face.serial, text};
    if (auto it = texts.index.find(key); it != texts.index.end()) {
        texts.entries.splice(texts.entries.begin(), texts.entries, it->second);
        return *it->second;
    }
    if (texts.entries.size() >= kMaxTexts) {
        texts.index.erase(texts.entries.back().key);
        texts.entries.pop_back();
    }
    texts.entries.push_front(TextEntry{key, -1, false, std::nullopt});
    texts.index.emplace(std::move(key), texts.entries.begin());
    return texts.entries.front();
}

} // namespace

const Typeface& TypefaceOf(const CFont* font, int pixelSize)
{
    Typefaces& typefaces = CurrentTypefaces();
    FontKey key = KeyOf(font, pixelSize);
    if (auto it = typefaces.made.find(key); it != typefaces.made.end())
        return it->second;
    if (typefaces.made.size() >= kMaxTypefaces)
        typefaces.made.clear();
    QFont made = MakeFont(key, typefaces.application);
    QFontMetrics metrics(made);
    return typefaces.made.emplace(std::move(key), Typeface{made, metrics, NextSerial()}).first->second;
}

const Typeface& DeviceTypeface(const CFont* font, int mapMode, const SIZE& windowExt, const SIZE& viewportExt)
{
    const CFont* live = IsLive(font) ? font : nullptr;
    const Typeface& face = TypefaceOf(live);
    const int pixels = face.font.pixelSize();
    // Heights are logical units; the font is drawn at its device size.
    if (mapMode == MM_TEXT || pixels <= 0 || windowExt.cy == 0)
        return face;
    double scale = std::abs(static_cast<double>(viewportExt.cy) / windowExt.cy);
    int scaled = std::max(1, static_cast<int>(pixels * scale + 0.5));
    return scaled == pixels ? face : TypefaceOf(live, scaled);
}

bool IsPlainLine(const Typeface& face, const QString& text)
{
    if (face.font.underline() || face.font.strikeOut() || face.font.overline())
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

int Advance(const Typeface& face, const QString& text)
{
    TextEntry& entry = Entry(face, text);
    if (entry.advance < 0)
        entry.advance = face.metrics.horizontalAdvance(text);
    return entry.advance;
}

const ShapedLine* ShapedIfDrawnBefore(const Typeface& face, const QString& text)
{
    TextEntry& entry = Entry(face, text);
    if (!entry.drawn) {
        entry.drawn = true;
        return nullptr;
    }
    if (!entry.shaped) {
        QTextLayout layout(text, face.font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        ShapedLine shaped;
        if (line.isValid()) {
            // As wide as Qt lays out a line it does not wrap.
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        if (line.isValid()) {
            shaped.naturalWidth = line.horizontalAdvance();
            shaped.ascent = line.ascent();
            shaped.runs = layout.glyphRuns();
            for (QGlyphRun& run : shaped.runs) {
                QList<QPointF> positions = run.positions();
                for (QPointF& at : positions)
                    at.ry() -= shaped.ascent;
                run.setPositions(positions);
            }
        }
        entry.shaped = std::move(shaped);
    }
    return &*entry.shaped;
}

void DrawShaped(QPainter& painter, const ShapedLine& line, QPointF origin)
{
    for (const QGlyphRun& run : line.runs)
        painter.drawGlyphRun(origin, run);
}

} // namespace afx::gdi
