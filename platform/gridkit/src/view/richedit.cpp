/*
 * Draws, edits and reads back cells whose value is RTF; a value that fails the IsRtf test is
 * handled as plain text. Drawing needs no window: the RTF is parsed and its lines are measured and
 * painted here, broken only at paragraph ends and line separators, not wrapped at the cell's
 * width. Editing uses a rich-edit window, filled and read through stream callbacks that share a
 * small cookie. The editor accepts both kinds of text but hands back RTF, so a plain value comes
 * out of it as RTF.
 */
#include "editor.h"

#include <algorithm>
#include <gridkit/model/gridcore.h>
#include <gridkit/view/paint.h>
#include <gridkit/view/richedit.h>
#include <map>
#include <memory>
#include <mfc/richedit.h>
#include <mfc/richtext.h>
#include <string>
#include <tuple>
#include <win32/codepage.h>

namespace {

// Cell values and the drawing calls here work on byte strings, so the parser's UTF-16 text goes to
// the ANSI code page.
CString Narrow(std::u16string_view text) { return CString(win32::WideToMultiByte(text, CP_ACP).c_str()); }

// A run's font at the grid's zoom; the style's face where the run names none.
CFont* RunFont(const richtext::Run& run, const CString& styleFace, int zoom)
{
    using Key = std::tuple<std::string, int, bool, bool, bool, bool, int>;
    // The cache is shared by all callers and its fonts are never dropped, so a returned pointer
    // stays valid. The key must hold everything that varies in the CreateFont call below; an
    // attribute left out would let two different runs share one font.
    static std::map<Key, std::unique_ptr<CFont>> fonts;
    CString face = run.font.empty() ? styleFace : Narrow(run.font);
    if (face.IsEmpty())
        face = "Sans Serif";
    Key key{face.GetString(), run.halfPoints, run.bold, run.italic, run.underline, run.strike, zoom};
    // A missing key is inserted here as an empty pointer, which the next step fills through the
    // reference.
    std::unique_ptr<CFont>& made = fonts[key];
    if (!made) {
        made = std::make_unique<CFont>();
        // Half points at 96 pixels to the inch, then the zoom.
        int halfPoints = run.halfPoints > 0 ? run.halfPoints : 24;
        // The divisor 14400 is 2 half points times 72 points times 100 percent, and 7200 rounds to
        // the nearest pixel. 24 half points at zoom 100 give (230400 + 7200) / 14400 = 16 pixels.
        // The minimum of 1 matters because a height of 0 would ask for a default size.
        LONG pixels = std::max<LONG>(1, (static_cast<LONG>(halfPoints) * 96 * zoom + 7200) / 14400);
        // A negative height asks for the character height, without the internal leading that a
        // positive one includes.
        made->CreateFont(-pixels, 0, 0, 0, run.bold ? FW_BOLD : FW_NORMAL, static_cast<BYTE>(run.italic),
                         static_cast<BYTE>(run.underline), static_cast<BYTE>(run.strike), DEFAULT_CHARSET, 0, 0, 0,
                         DEFAULT_PITCH, face.GetString());
    }
    return made.get();
}

COLORREF ColorOf(const richtext::Color& color) { return RGB(color.red, color.green, color.blue); }

// A paragraph's runs split at its line breaks, each piece with its run.
struct Piece {
    // Points into the paragraph, which must outlive the pieces.
    const richtext::Run* run;
    CString text;
};
// Gives at least one line, even for a paragraph without runs. Runs "ab|c" and "d", with the bar
// for a line separator, give the lines "ab" and "c", "d"; a separator at the very end adds an
// empty line.
std::vector<std::vector<Piece>> LinesOf(const richtext::Paragraph& paragraph)
{
    std::vector<std::vector<Piece>> lines(1);
    for (const richtext::Run& run : paragraph.runs) {
        size_t start = 0;
        for (;;) {
            size_t at = run.text.find(u'\u2028', start);
            std::u16string_view part(run.text.data() + start,
                                     (at == std::u16string::npos ? run.text.size() : at) - start);
            // Empty parts are left out, so a line without pieces is an empty line, and
            // DrawDocument tests for just that.
            if (!part.empty())
                lines.back().push_back({&run, Narrow(part)});
            if (at == std::u16string::npos)
                break;
            lines.emplace_back();
            start = at + 1;
        }
    }
    return lines;
}

// Goes over each line twice, first to measure the pieces for the line's width and height, then to
// draw them, since alignment and base line depend on the whole line.
void DrawDocument(CDC& dc, const CRect& rect, const richtext::Document& document, const CGXStyle& style,
                  const CGXGridCore& grid)
{
    const int zoom = grid.GetZoom();
    CString face = style.GetFont().m_faceName;
    COLORREF automatic = style.GetTextColor();
    CRect inner = rect;
    inner.DeflateRect(2, 1);
    dc.SetBkMode(TRANSPARENT);
    // Keeps the font that was selected before the first of ours, and stays null if no font is ever
    // selected.
    CFont* old = nullptr;
    LONG y = inner.top;
    for (const richtext::Paragraph& paragraph : document.paragraphs) {
        for (const std::vector<Piece>& line : LinesOf(paragraph)) {
            // This leaves only the inner loop. Since y never goes back, the first line of each
            // later paragraph stops here too.
            if (y >= inner.bottom)
                break;
            // The line's height is its tallest font's; an empty line keeps
            // the height of the paragraph's first run.
            LONG width = 0, height = 0;
            // Runs parallel to the line's pieces, so that the drawing pass need not measure again.
            std::vector<CSize> sizes;
            for (const Piece& piece : line) {
                CFont* font = dc.SelectObject(RunFont(*piece.run, face, zoom));
                old = old ? old : font;
                sizes.push_back(dc.GetTextExtent(piece.text));
                width += sizes.back().cx;
                height = std::max(height, sizes.back().cy);
            }
            // Empty text has no height to measure, so the letter X stands in. A paragraph without
            // runs takes a default run, which gives the cell's own face.
            if (line.empty()) {
                richtext::Run plain = paragraph.runs.empty() ? richtext::Run{} : paragraph.runs.front();
                CFont* font = dc.SelectObject(RunFont(plain, face, zoom));
                old = old ? old : font;
                height = dc.GetTextExtent("X").cy;
            }
            // Indents count 1440 to the inch: 720 at zoom 100 gives 720 * 96 * 100 / 144000 = 48
            // pixels. The LL suffix makes the product 64 bits wide, and a negative sum is held at
            // the left edge below.
            LONG indent = static_cast<LONG>((paragraph.leftIndent + paragraph.firstIndent) * 96LL * zoom / 144000);
            LONG x = inner.left + std::max<LONG>(0, indent);
            if (paragraph.align == richtext::Align::Center)
                x = inner.left + (inner.Width() - width) / 2;
            else if (paragraph.align == richtext::Align::Right)
                x = inner.right - width;
            for (size_t i = 0; i < line.size(); ++i) {
                const richtext::Run& run = *line[i].run;
                // Measuring left the last piece's font selected, so each piece must select its own
                // again.
                dc.SelectObject(RunFont(run, face, zoom));
                // Runs of one line stand on one base line at its bottom.
                LONG top = y + height - sizes[i].cy;
                // A run without a background lets the cell's fill show through, as text is drawn
                // transparent.
                if (run.background)
                    dc.FillSolidRect(CRect(x, top, x + sizes[i].cx, top + sizes[i].cy),
                                     GXPrintGroundColor(grid, ColorOf(*run.background)));
                dc.SetTextColor(GXPrintInkColor(grid, run.color ? ColorOf(*run.color) : automatic));
                dc.TextOut(x, top, line[i].text);
                x += sizes[i].cx;
            }
            y += height;
        }
    }
    // The cached fonts outlive this call and must not stay selected in the caller's device
    // context.
    if (old)
        dc.SelectObject(old);
}

// A given value wins over the style's, even when it is empty; only a null pointer falls back.
CString ValueOf(LPCSTR value, const CGXStyle& style) { return value ? CString(value) : style.GetValue(); }

// Streams a CString into or out of the rich-edit window.
struct StreamCookie {
    const CString* in = nullptr;
    int offset = 0;
    CString* out = nullptr;
};
// Hands out the next chunk on each call and reports 0 bytes once the text is used up, which ends
// the stream. Ten bytes read through a buffer of four go out as 4, 4, 2.
DWORD StreamInCallback(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done)
{
    auto* stream = reinterpret_cast<StreamCookie*>(cookie);
    LONG left = stream->in->GetLength() - stream->offset;
    *done = std::min(size, left);
    std::copy_n(stream->in->GetString() + stream->offset, *done, reinterpret_cast<char*>(buffer));
    stream->offset += *done;
    return 0;
}
// The buffer has no terminating zero, so the text is appended by its size.
DWORD StreamOutCallback(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done)
{
    auto* stream = reinterpret_cast<StreamCookie*>(cookie);
    *stream->out += CString(reinterpret_cast<const char*>(buffer), size);
    *done = size;
    return 0;
}

} // namespace

// Text that is not RTF takes the ordinary cell face; RTF is parsed again on each draw.
void CGXRichEditCtrl::Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle*)
{
    CString value = ValueOf(nullptr, style);
    if (!richtext::IsRtf(std::string_view(value.GetString(), static_cast<size_t>(value.GetLength())))) {
        CString text;
        CGXControl::GetControlText(text, row, col, nullptr, style);
        GXDrawCellFace(*dc, rect, style, text, Grid()->GetZoom());
        return;
    }
    // A style without an interior is painted on white.
    dc->FillSolidRect(
        &rect, GXPrintGroundColor(*Grid(), style.GetIncludeInterior() ? style.GetInterior() : RGB(255, 255, 255)));
    richtext::ReadResult read =
        richtext::ReadRtf(std::string_view(value.GetString(), static_cast<size_t>(value.GetLength())));
    DrawDocument(*dc, rect, read.document, style, *Grid());
}

// Gives the document's text without its formatting, so callers do not see RTF codes.
BOOL CGXRichEditCtrl::GetControlText(CString& text, ROWCOL row, ROWCOL col, LPCSTR value, const CGXStyle& style)
{
    CString held = ValueOf(value, style);
    std::string_view bytes(held.GetString(), static_cast<size_t>(held.GetLength()));
    if (!richtext::IsRtf(bytes))
        return CGXControl::GetControlText(text, row, col, value, style);
    text = Narrow(richtext::ReadRtf(bytes).document.PlainText());
    return TRUE;
}

CRichEditCtrl* CGXRichEditCtrl::GetRichEditWnd() const { return static_cast<CRichEditCtrl*>(GetEditorWnd()); }

std::unique_ptr<CWnd> CGXRichEditCtrl::CreateEditor(CWnd& parent, UINT id)
{
    // The rich-edit window class has to be registered before the window can be created.
    AfxInitRichEdit();
    auto edit = std::make_unique<gxview::EditorWnd<CRichEditCtrl>>(*Grid());
    // The size is only a start, as CGXWndControl places the editor over its cell later. On failure
    // the object is freed and the null result makes Activate fail.
    if (!edit->Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 1, 1), &parent, id))
        return nullptr;
    // A rich-edit control sends EN_CHANGE only when its event mask asks for it; without this
    // IsChangeNotification would never see an edit.
    edit->SetEventMask(ENM_CHANGE);
    return edit;
}

BOOL CGXRichEditCtrl::LoadEditor(CWnd& editor, const CString& text, const CGXStyle&)
{
    auto& edit = static_cast<CRichEditCtrl&>(editor);
    // The cell's value (or what was typed over it) with its formatting.
    CString value = text;
    BOOL rtf = richtext::IsRtf(std::string_view(value.GetString(), static_cast<size_t>(value.GetLength())));
    StreamCookie cookie;
    cookie.in = &value;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&cookie), 0, &StreamInCallback};
    edit.StreamIn(rtf ? SF_RTF : SF_TEXT, stream);
    long end = edit.GetTextLength();
    // Puts the caret after the last character with nothing selected, so typing appends.
    edit.SetSel(end, end);
    // Filling the window is not an edit by the user, so the modified flag is cleared after it.
    edit.SetModify(FALSE);
    return stream.dwError == 0;
}

// Without an active editor the result is FALSE and the caller's text is left alone.
BOOL CGXRichEditCtrl::GetCurrentText(CString& text)
{
    auto* edit = static_cast<CRichEditCtrl*>(ActiveEditor());
    if (!edit)
        return FALSE;
    // The callback appends, so old text has to go first.
    text.Empty();
    StreamCookie cookie;
    cookie.out = &text;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&cookie), 0, &StreamOutCallback};
    edit->StreamOut(SF_RTF, stream);
    return stream.dwError == 0;
}

BOOL CGXRichEditCtrl::IsChangeNotification(UINT message, WPARAM wParam, LPARAM lParam)
{
    return IsEditorNotification(message, wParam, lParam, EN_CHANGE);
}
