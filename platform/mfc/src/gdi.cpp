/*
 * Keeps the drawing objects and device contexts of the layer on top of QPainter. A created object
 * enters a process-wide set of live objects and uses its own address as handle, so a handle or
 * selected pointer can be checked before it is used. A device context starts with stock objects,
 * holds plain pointers to what is selected, and draws through a painter that Attach gives it: one
 * on a selected bitmap, one lent by a window's paint, or one on a scratch image. SaveDC and
 * RestoreDC keep the context's fields and the painter's own state stack in step.
 */
#include "drawing_layer.h"
#include "gdi_internal.h"
#include "text_cache.h"
#include "window_table.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <map>
#include <mutex>
#include <unordered_set>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

// The lock guards the set, which holds addresses only and owns nothing. MarkCreated adds to it and
// DeleteObject removes.
struct LiveObjects {
    std::mutex lock;
    std::unordered_set<const void*> objects;
};

LiveObjects& Live()
{
    // Never freed, so objects destroyed while the program ends can still take themselves out of
    // the set.
    static LiveObjects* live = new LiveObjects;
    return *live;
}

// The stock objects, made on first use and never destroyed.
CGdiObject* Stock(int index)
{
    // The whole table is built by the first call, and the language lets one thread build it while
    // others wait. After that it is only read, so it needs no lock.
    static std::map<int, CGdiObject*>* stock = [] {
        auto* made = new std::map<int, CGdiObject*>;
        auto brush = [](COLORREF color, bool hollow = false) {
            auto* b = new CBrush;
            // CreateSolidBrush clears m_hollow, so the flag must be set after it or NULL_BRUSH
            // would paint black.
            b->CreateSolidBrush(color);
            b->m_hollow = hollow;
            return static_cast<CGdiObject*>(b);
        };
        auto pen = [](int style, COLORREF color) { return static_cast<CGdiObject*>(new CPen(style, 1, color)); };
        auto font = [](LONG height, LPCSTR face, BYTE pitch) {
            auto* f = new CFont;
            f->CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, pitch, face);
            return static_cast<CGdiObject*>(f);
        };
        (*made)[WHITE_BRUSH] = brush(RGB(255, 255, 255));
        (*made)[LTGRAY_BRUSH] = brush(RGB(192, 192, 192));
        (*made)[GRAY_BRUSH] = brush(RGB(128, 128, 128));
        (*made)[DKGRAY_BRUSH] = brush(RGB(64, 64, 64));
        (*made)[BLACK_BRUSH] = brush(RGB(0, 0, 0));
        (*made)[NULL_BRUSH] = brush(RGB(0, 0, 0), true);
        (*made)[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
        (*made)[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
        (*made)[NULL_PEN] = pen(PS_NULL, RGB(0, 0, 0));
        // The fonts without a face are the application's font, at its size.
        (*made)[ANSI_FIXED_FONT] = font(0, "Monospace", FIXED_PITCH);
        (*made)[ANSI_VAR_FONT] = font(0, nullptr, VARIABLE_PITCH);
        (*made)[SYSTEM_FONT] = font(0, nullptr, VARIABLE_PITCH);
        (*made)[DEVICE_DEFAULT_FONT] = font(0, nullptr, VARIABLE_PITCH);
        (*made)[SYSTEM_FIXED_FONT] = font(0, "Monospace", FIXED_PITCH);
        (*made)[DEFAULT_GUI_FONT] = font(0, nullptr, VARIABLE_PITCH);
        return made;
    }();
    // An index outside the table gives null, which the callers turn into a failure of their own.
    auto it = stock->find(index);
    return it == stock->end() ? nullptr : it->second;
}

} // namespace

namespace afx {

// Each thread has its own map, so a CPaintDC finds only paints in progress on its own thread, and
// no lock is needed.
std::map<HWND, PaintInProgress>& PaintingPainters()
{
    thread_local std::map<HWND, PaintInProgress> painters;
    return painters;
}

namespace gdi {

// Compares the address without reading through it, so it may be asked about a pointer whose object
// is already destroyed.
bool IsLive(const CGdiObject* object)
{
    if (object == nullptr)
        return false;
    LiveObjects& live = Live();
    std::lock_guard<std::mutex> g(live.lock);
    return live.objects.count(object) != 0;
}

} // namespace gdi
} // namespace afx

using afx::gdi::ToQColor;

// --- Objects -------------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

// An object that already has a handle keeps it. Calling CreatePen on a live pen therefore changes
// its values in place, and contexts that have it selected keep pointing at it.
void CGdiObject::MarkCreated()
{
    if (m_hObject)
        return;
    m_hObject = this;
    LiveObjects& live = Live();
    std::lock_guard<std::mutex> g(live.lock);
    live.objects.insert(this);
}

// Drops the handle and the live entry but leaves the values alone. A second call finds no handle
// and returns FALSE, so the destructor may call it after an explicit delete.
BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    m_hObject = nullptr;
    LiveObjects& live = Live();
    std::lock_guard<std::mutex> g(live.lock);
    live.objects.erase(this);
    return TRUE;
}

BOOL CGdiObject::CreateStockObject(int index)
{
    CGdiObject* stock = Stock(index);
    // The types must match exactly: a CPen can't take WHITE_BRUSH, and an object of a class
    // derived from CPen can't take BLACK_PEN.
    if (stock == nullptr || typeid(*stock) != typeid(*this))
        return FALSE;
    // The values are copied and the object gets a handle of its own, so deleting it leaves the
    // shared stock object as it was.
    CopyStock(*stock);
    MarkCreated();
    return TRUE;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle)
{
    auto* object = static_cast<CGdiObject*>(handle);
    return afx::gdi::IsLive(object) ? object : nullptr;
}

HGDIOBJ GetStockObject(int index)
{
    CGdiObject* stock = Stock(index);
    return stock ? stock->m_hObject : nullptr;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    m_style = style;
    m_width = width;
    m_color = color;
    MarkCreated();
    return TRUE;
}

void CPen::CopyStock(const CGdiObject& stock)
{
    const auto& pen = static_cast<const CPen&>(stock);
    m_style = pen.m_style;
    m_width = pen.m_width;
    m_color = pen.m_color;
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    m_color = color;
    m_hollow = FALSE;
    MarkCreated();
    return TRUE;
}

BOOL CBrush::CreateSysColorBrush(int index)
{
    // An index without a system brush fails here, before the object is changed.
    if (GetSysColorBrush(index) == nullptr)
        return FALSE;
    return CreateSolidBrush(GetSysColor(index));
}

void CBrush::CopyStock(const CGdiObject& stock)
{
    const auto& brush = static_cast<const CBrush&>(stock);
    m_color = brush.m_color;
    m_hollow = brush.m_hollow;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font)
{
    if (font == nullptr)
        return FALSE;
    m_logFont = *font;
    // The caller's face name may fill the whole array without an end, so the last character is
    // forced to be one.
    m_logFont.lfFaceName[sizeof m_logFont.lfFaceName - 1] = '\0';
    MarkCreated();
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCSTR faceName)
{
    // The values follow the field order of LOGFONT. The face starts empty and stays so for a null
    // name; a longer name is cut to fit by snprintf.
    LOGFONT lf{height,    width,   escapement,   orientation,   weight,  italic,         underline,
               strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, {}};
    if (faceName)
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", faceName);
    return CreateFontIndirect(&lf);
}

// The size is in tenths of a point, and adding 360, half of 720, rounds to the nearest pixel. For
// 100, that is 10 points, (9600 + 360) / 720 gives 13, and the height becomes -13; the minus sign
// asks for character height rather than cell height.
BOOL CFont::CreatePointFont(int pointSize10, LPCSTR faceName, CDC*)
{
    LOGFONT lf{};
    // 96 pixels to the inch, rounded as the system rounds it.
    lf.lfHeight = -((pointSize10 * 96 + 360) / 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (faceName)
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", faceName);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* font) const
{
    if (font == nullptr || !IsCreated())
        return 0;
    *font = m_logFont;
    return sizeof(LOGFONT);
}

QFont CFont::ToQFont() const { return afx::gdi::TypefaceOf(this).font; }

void CFont::CopyStock(const CGdiObject& stock) { m_logFont = static_cast<const CFont&>(stock).m_logFont; }

// --- Device contexts -------------------------------------------------------------

CDC::CDC()
    : m_font(static_cast<CFont*>(Stock(SYSTEM_FONT))), m_brush(static_cast<CBrush*>(Stock(WHITE_BRUSH))),
      m_pen(static_cast<CPen*>(Stock(BLACK_PEN)))
{
    // The handle is the context's own address, which FromHandle casts back.
    m_hDC = reinterpret_cast<HDC>(this);
}

CDC::~CDC() { DeleteDC(); }

CDC* CDC::FromHandle(HDC dc) { return reinterpret_cast<CDC*>(dc); }

BOOL CDC::CreateCompatibleDC(CDC*)
{
    // Ends any earlier use as a memory context first, so a bitmap selected then is free for other
    // contexts. The context then starts on a bitmap of one pixel, and a larger one has to be
    // selected before drawing shows anything useful.
    DeleteDC();
    m_memory = TRUE;
    m_defaultBitmap = std::make_unique<CBitmap>();
    m_defaultBitmap->CreateBitmap(1, 1, 1, 32, nullptr);
    m_bitmap = m_defaultBitmap.get();
    m_bitmap->m_selectedInto = this;
    BeginOnBitmap();
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    // The saved states are unwound while the painter is still there, since each SaveDC also saved
    // the painter's state.
    while (m_saved > 0)
        RestoreDC(-1);
    if (m_printJob) {
        // A document still open is abandoned rather than half printed.
        AbortDoc();
        m_painter = nullptr;
        m_printJob.reset();
        return TRUE;
    }
    // A context that neither prints nor draws in memory has nothing to release, and the result is
    // FALSE.
    if (!m_memory)
        return FALSE;
    // The order matters: the painter must end before its image can go, and m_bitmap may be the
    // default bitmap, so its m_selectedInto is cleared before m_defaultBitmap is freed.
    m_bitmapPainter.reset();
    m_painter = nullptr;
    if (m_bitmap)
        m_bitmap->m_selectedInto = nullptr;
    m_bitmap = nullptr;
    m_defaultBitmap.reset();
    m_memory = FALSE;
    return TRUE;
}

void CDC::BeginOnBitmap()
{
    // The old painter ends before a new one is made, because an image takes only one active
    // painter at a time. Without an image the context is left with no painter.
    m_bitmapPainter.reset();
    m_painter = nullptr;
    if (m_bitmap && m_bitmap->GetImage())
        m_bitmapPainter = std::make_unique<QPainter>(m_bitmap->GetImage());
    Attach(m_bitmapPainter.get());
}

// Puts the default bitmap back when the given bitmap is the selected one; for another bitmap it
// does nothing. The painter ends first, while the old image is still the one it draws on.
void CDC::ReleaseBitmap(CBitmap* bitmap)
{
    if (m_bitmap != bitmap)
        return;
    m_bitmapPainter.reset();
    m_bitmap = m_defaultBitmap.get();
    if (m_bitmap)
        m_bitmap->m_selectedInto = this;
    BeginOnBitmap();
}

// The painter is borrowed, not owned. It knows nothing of this context yet, so the font, transform
// and clip are put on it here; null just leaves the context without a painter.
void CDC::Attach(QPainter* painter)
{
    m_painter = painter;
    if (m_painter == nullptr)
        return;
    m_painter->setFont(CurrentFont());
    ApplyTransform();
    ApplyClip();
}

void CDC::Detach() { m_painter = nullptr; }

// The size depends on the mapping mode and extents as well as the selected font, so one CFont can
// give different fonts in two contexts.
QFont CDC::CurrentFont() const { return afx::gdi::DeviceTypeface(m_font, m_mapMode, m_windowExt, m_viewportExt).font; }

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    CGdiObject* previous = nullptr;
    // Must come before the dynamic_casts, which read the object and would fail on one already
    // destroyed.
    if (!afx::gdi::IsLive(object))
        return nullptr;
    if (auto* font = dynamic_cast<CFont*>(object)) {
        previous = m_font;
        m_font = font;
        if (m_painter)
            m_painter->setFont(CurrentFont());
    } else if (auto* brush = dynamic_cast<CBrush*>(object)) {
        // Brush and pen are only remembered here; unlike the font, they are not set on the
        // painter.
        previous = m_brush;
        m_brush = brush;
    } else if (auto* pen = dynamic_cast<CPen*>(object)) {
        previous = m_pen;
        m_pen = pen;
    } else if (auto* bitmap = dynamic_cast<CBitmap*>(object)) {
        // Only a memory DC takes a bitmap, and a bitmap is in one DC at a time.
        if (!m_memory || bitmap->GetImage() == nullptr || (bitmap->m_selectedInto && bitmap->m_selectedInto != this))
            return nullptr;
        previous = m_bitmap;
        // The old bitmap is let go before the new one is marked. When the same bitmap is selected
        // again, the other order would leave it marked as free.
        if (m_bitmap)
            m_bitmap->m_selectedInto = nullptr;
        m_bitmap = bitmap;
        bitmap->m_selectedInto = this;
        BeginOnBitmap();
    }
    return previous;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    CGdiObject* stock = Stock(index);
    return stock ? SelectObject(stock) : nullptr;
}

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_text, color); }

COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_back, color); }

int CDC::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }

UINT CDC::SetTextAlign(UINT align) { return std::exchange(m_align, align); }

// Returns the new depth, 1 for the first save, which RestoreDC accepts as a name. The clip is
// copied, so later changes to m_clip don't reach the saved state.
int CDC::SaveDC()
{
    if (m_painter)
        m_painter->save();
    m_states.push_back({m_text, m_back, m_bkMode, m_align, m_font, m_brush, m_pen, m_position, m_mapMode, m_windowOrg,
                        m_viewportOrg, m_windowExt, m_viewportExt,
                        m_clip ? std::make_shared<QRegion>(*m_clip) : nullptr});
    return ++m_saved;
}

// A positive number names the saved state to go back to, a negative one
// counts back from the latest; the states saved after it are dropped too.
BOOL CDC::RestoreDC(int saved)
{
    // With three states saved, -1 gives 3, -3 gives 1, and -4 gives 0, which is refused. A
    // positive 2 is taken as it is.
    const int target = saved < 0 ? m_saved + saved + 1 : saved;
    if (target < 1 || target > m_saved)
        return FALSE;
    // Pops one painter state for each dropped level. With three saved and target 2 it runs twice
    // and leaves m_saved at 1.
    for (; m_saved >= target; --m_saved)
        if (m_painter)
            m_painter->restore();
    // Level 1 is at index 0. The state is copied out because the resize below removes it along
    // with the later ones.
    const SavedState state = m_states[static_cast<size_t>(target - 1)];
    m_states.resize(static_cast<size_t>(target - 1));
    m_text = state.text;
    m_back = state.back;
    m_bkMode = state.bkMode;
    m_align = state.align;
    // Objects are looked up as live before every use, so one destroyed
    // since the save is not drawn with.
    m_font = state.font;
    m_brush = state.brush;
    m_pen = state.pen;
    m_position = state.position;
    m_mapMode = state.mapMode;
    m_windowOrg = state.windowOrg;
    m_viewportOrg = state.viewportOrg;
    m_windowExt = state.windowExt;
    m_viewportExt = state.viewportExt;
    m_clip = state.clip ? std::make_unique<QRegion>(*state.clip) : nullptr;
    ApplyClip();
    return TRUE;
}

// While the window is being painted on this thread, the context borrows that paint's painter and
// takes its area as rcPaint. Otherwise it draws on a scratch image of one pixel, so drawing calls
// still have a painter but nothing reaches the window.
CPaintDC::CPaintDC(CWnd* window)
{
    HWND hwnd = window ? window->m_hWnd : nullptr;
    auto& painters = afx::PaintingPainters();
    auto it = painters.find(hwnd);
    m_ps.hdc = m_hDC;
    if (it != painters.end()) {
        Attach(it->second.painter);
        m_ps.rcPaint = afx::gdi::FromQRect(it->second.area);
        return;
    }
    m_scratch = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32);
    m_own = std::make_unique<QPainter>(m_scratch.get());
    Attach(m_own.get());
}

CPaintDC::~CPaintDC()
{
    // Undoes saves the caller left open, so a borrowed painter goes back to the paint in progress
    // without leftover states.
    while (m_saved > 0)
        RestoreDC(-1);
}
