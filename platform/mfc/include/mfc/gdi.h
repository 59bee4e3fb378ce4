// The drawing the system does, over QPainter: device contexts with text,
// shapes, bitmaps, clipping and mapping modes, and the fonts, brushes, pens,
// bitmaps and regions they select. A CPaintDC draws on its window during
// WM_PAINT; a memory DC draws into the bitmap selected into it. Logical
// units are 96-dpi pixels in MM_TEXT; the metric and English modes convert.
#pragma once

#include <memory>
#include <vector>
#include <mfc/wnd.h>

class QPainter;
class QImage;
class QRegion;
class QFont;

using COLORREF = DWORD;
using OLE_COLOR = DWORD;
using HGDIOBJ = void*;
using HDC = struct HDC__*;
using HFONT = struct HFONT__*;
using HPEN = struct HPEN__*;
using HBITMAP = struct HBITMAP__*;
using HRGN = struct HRGN__*;
using HPALETTE = struct HPALETTE__*;
using LPSIZE = SIZE*;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_MODIFYSTRING = 0x10000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;
constexpr UINT DT_HIDEPREFIX = 0x100000;

// Text alignment of TextOut and ExtTextOut.
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_NULL = 5;
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE EASTEUROPE_CHARSET = 238;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// Raster operations of BitBlt and PatBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// GetDeviceCaps indices.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int DT_RASDISPLAY = 1;
constexpr int RC_BITBLT = 1;
constexpr int RC_STRETCHBLT = 0x0800;

// Region kinds and combinations.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// DrawEdge edges and borders.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_ADJUST = 0x2000;
// A flat frame: each border one colour all round, the outer the shadow and
// the inner the face (with BF_MONO the window frame and the window).
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

// HIMETRIC units: hundredths of a millimetre, 2540 to the inch.
constexpr int HIMETRIC_PER_INCH = 2540;
// Pixels at 96 to the inch to HIMETRIC and back, rounded to the nearest.
MFC_API LONG PixelsToHimetric(LONG pixels);
MFC_API LONG HimetricToPixels(LONG himetric);
MFC_API void AtlPixelToHiMetric(const SIZE* pixels, SIZE* himetric);
MFC_API void AtlHiMetricToPixel(const SIZE* himetric, SIZE* pixels);

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[32];
};
using LOGFONT = LOGFONTA;

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using TEXTMETRIC = TEXTMETRICA;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

class CDC;

// A GDI object's handle is its address; FromHandle answers null for a handle
// whose object is gone.
class MFC_API CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    BOOL DeleteObject();
    BOOL IsCreated() const { return m_hObject != nullptr; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Makes this a copy of the stock object.
    BOOL CreateStockObject(int index);
    static CGdiObject* FromHandle(HGDIOBJ handle);
    HGDIOBJ m_hObject = nullptr;

protected:
    void MarkCreated();
    virtual void CopyStock(const CGdiObject& stock) = 0;
    friend class CDC;
};

class MFC_API CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    static CPen* FromHandle(HPEN pen) { return dynamic_cast<CPen*>(CGdiObject::FromHandle(pen)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = 0;

protected:
    void CopyStock(const CGdiObject& stock) override;
};

class MFC_API CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateSysColorBrush(int index);
    static CBrush* FromHandle(HBRUSH brush) { return dynamic_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    COLORREF m_color = 0;
    // The hollow brush paints nothing.
    BOOL m_hollow = FALSE;

protected:
    void CopyStock(const CGdiObject& stock) override;
};

class MFC_API CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    BOOL CreateFontIndirect(const LOGFONT* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCSTR faceName);
    // Tenths of a point, as MFC takes them.
    BOOL CreatePointFont(int pointSize10, LPCSTR faceName, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* font) const;
    static CFont* FromHandle(HFONT font) { return dynamic_cast<CFont*>(CGdiObject::FromHandle(font)); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    // The Qt font of a created font (the application's font otherwise).
    QFont ToQFont() const;
    LOGFONT m_logFont{};

protected:
    void CopyStock(const CGdiObject& stock) override;
};

// A device-dependent bitmap: 32-bit pixels a memory DC draws into.
class MFC_API CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap();
    ~CBitmap() override;
    // The module's bitmap resource; FALSE (reported once per id) when no
    // module has it or its image cannot be read.
    BOOL LoadBitmap(UINT id);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // bits, when given, are rows of 32-bit 0x00RRGGBB pixels, top row first.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // An image's pixels (PNG, BMP ...), as a bitmap resource holds them.
    BOOL LoadFromImageData(const void* bytes, size_t size);
    int GetBitmap(BITMAP* info) const;
    CSize GetBitmapDimension() const;
    static CBitmap* FromHandle(HBITMAP bitmap) { return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    QImage* GetImage() const { return m_image.get(); }

protected:
    void CopyStock(const CGdiObject& stock) override;

private:
    // The DC drawing into this bitmap lets it go first.
    void Unselect();
    std::unique_ptr<QImage> m_image;
    CDC* m_selectedInto = nullptr;
    friend class CDC;
};

// The picture (of a picture strip, a menu item) with the strips' light grey
// ground (0xC0C0C0) made clear, so that the face under it shows through.
MFC_API QImage AfxClearStripGround(const QImage& picture);

class MFC_API CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn();
    ~CRgn() override;
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    void SetRectRgn(int left, int top, int right, int bottom);
    // This region becomes a and b combined; the kind of the result.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
    int OffsetRgn(int dx, int dy);
    BOOL PtInRegion(int x, int y) const;
    BOOL RectInRegion(LPCRECT rect) const;
    int GetRgnBox(LPRECT rect) const;
    static CRgn* FromHandle(HRGN region) { return dynamic_cast<CRgn*>(CGdiObject::FromHandle(region)); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    const QRegion& Region() const { return *m_region; }

protected:
    void CopyStock(const CGdiObject& stock) override;

private:
    int Kind() const;
    std::unique_ptr<QRegion> m_region;
};

// The stock objects, which live as long as the process.
MFC_API HGDIOBJ GetStockObject(int index);

class MFC_API CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    // A memory DC until CreateCompatibleDC; selecting a bitmap gives it pixels.
    CDC();
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    static CDC* FromHandle(HDC dc);
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    CGdiObject* SelectObject(CGdiObject* object);
    CFont* SelectObject(CFont* font) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(font))); }
    CBrush* SelectObject(CBrush* brush) { return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(brush))); }
    CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen))); }
    CBitmap* SelectObject(CBitmap* bitmap)
    {
        return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(bitmap)));
    }
    CGdiObject* SelectStockObject(int index);
    CFont* GetCurrentFont() const { return m_font; }
    CBitmap* GetCurrentBitmap() const { return m_bitmap; }

    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    COLORREF GetTextColor() const { return m_text; }
    COLORREF GetBkColor() const { return m_back; }
    int GetBkMode() const { return m_bkMode; }
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_align; }

    // Text at a point placed by the text alignment.
    BOOL TextOut(int x, int y, LPCSTR text, int length = -1);
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    // ETO_OPAQUE fills rect with the background colour first; ETO_CLIPPED
    // keeps the text inside it; widths, when given, place each character.
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT length, const int* widths = nullptr);
    // The height of the text drawn; with DT_CALCRECT the rectangle it needs
    // (wrapped at the rectangle's width with DT_WORDBREAK) and nothing drawn.
    int DrawText(LPCSTR text, int length, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format)
    {
        return DrawText(text, text.GetLength(), rect, format);
    }
    CSize GetTextExtent(LPCSTR text, int length = -1) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;

    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    void DrawFocusRect(LPCRECT rect);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    COLORREF SetPixel(int x, int y, COLORREF color);
    // CLR_INVALID outside the pixels (or where the DC keeps none).
    COLORREF GetPixel(int x, int y) const;

    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    // The source's pixels, from its selected bitmap; a window's own pixels
    // cannot be read back, so such a source gives FALSE.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int sourceWidth,
                    int sourceHeight, DWORD rop);

    // Clipping, in logical units; each answers the kind of the new region.
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    // A null region removes the clipping.
    int SelectClipRgn(CRgn* region);
    int GetClipBox(LPRECT rect) const;

    int SetMapMode(int mode);
    int GetMapMode() const { return m_mapMode; }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetViewportOrg(int x, int y);
    CPoint GetWindowOrg() const { return m_windowOrg; }
    CPoint GetViewportOrg() const { return m_viewportOrg; }
    CSize SetWindowExt(int cx, int cy);
    CSize SetViewportExt(int cx, int cy);
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void DPtoLP(LPSIZE size) const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void LPtoDP(LPSIZE size) const;
    void HIMETRICtoDP(LPSIZE size) const;
    void DPtoHIMETRIC(LPSIZE size) const;
    void HIMETRICtoLP(LPSIZE size) const;
    void LPtoHIMETRIC(LPSIZE size) const;
    int GetDeviceCaps(int index) const;

    int SaveDC();
    BOOL RestoreDC(int saved);
    QPainter* GetPainter() const { return m_painter; }
    HDC m_hDC = nullptr;

    // A DC on a printer of the printer service (printing_dc.cpp), with the
    // document and page calls of a print job.
    BOOL CreatePrinterDC(LPCSTR printerName, int orientation);
    int StartDoc(LPCSTR docName);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    BOOL IsPrinting() const { return m_bPrinting; }
    BOOL m_bPrinting = FALSE;
    // The job a printer DC draws into.
    std::shared_ptr<void> m_printJob;

protected:
    void Attach(QPainter* painter);
    void Detach();
    void ApplyTransform();
    QFont CurrentFont() const;
    // The device area the DC draws in when it is part of a larger device (a
    // window's client area): the clip never reaches beyond it.
    void SetSurface(const RECT& area);
    QPainter* m_painter = nullptr;
    COLORREF m_text = RGB(0, 0, 0);
    COLORREF m_back = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    UINT m_align = TA_LEFT | TA_TOP;
    CFont* m_font = nullptr;
    CBrush* m_brush = nullptr;
    CPen* m_pen = nullptr;
    CBitmap* m_bitmap = nullptr;
    CPoint m_position;
    int m_saved = 0;
    int m_mapMode = MM_TEXT;
    CPoint m_windowOrg;
    CPoint m_viewportOrg;
    CSize m_windowExt{1, 1};
    CSize m_viewportExt{1, 1};

private:
    void BeginOnBitmap();
    // A bitmap being destroyed leaves the DC with its default one.
    void ReleaseBitmap(CBitmap* bitmap);
    friend class CBitmap;
    void ApplyClip();
    // The device's area, or the surface's when the DC has one.
    RECT DeviceArea() const;
    // The clipping region in device units; none clips nothing.
    std::unique_ptr<QRegion> m_clip;
    RECT m_surface{};
    bool m_hasSurface = false;
    // What SaveDC keeps of the DC's own state, besides the painter's.
    struct SavedState {
        COLORREF text, back;
        int bkMode;
        UINT align;
        CFont* font;
        CBrush* brush;
        CPen* pen;
        CPoint position;
        int mapMode;
        CPoint windowOrg, viewportOrg;
        CSize windowExt, viewportExt;
        std::shared_ptr<QRegion> clip;
    };
    std::vector<SavedState> m_states;
    // A memory DC's painter on its selected bitmap, and the 1 by 1 bitmap
    // it starts with.
    std::unique_ptr<QPainter> m_bitmapPainter;
    std::unique_ptr<CBitmap> m_defaultBitmap;
    BOOL m_memory = FALSE;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

class MFC_API CPaintDC : public CDC {
public:
    // Inside the window's WM_PAINT; elsewhere it only measures.
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    std::unique_ptr<QImage> m_scratch;
    std::unique_ptr<QPainter> m_own;
};

namespace afx {
class WindowDrawing;
}

// A DC on a window outside WM_PAINT: what it draws is on the screen once it
// is released (destroyed, or given back through ReleaseDC) and stays there
// until the window paints that part again. CClientDC draws in the client
// area; CWindowDC in the whole window, from its top-left corner. A DC of no
// window is the screen's: it measures, and what it draws shows nowhere.
class MFC_API CWindowSurfaceDC : public CDC {
public:
    ~CWindowSurfaceDC() override;
    HWND m_hWnd = nullptr;

protected:
    CWindowSurfaceDC(CWnd* window, bool wholeWindow);

private:
    std::unique_ptr<afx::WindowDrawing> m_drawing;
};

class MFC_API CClientDC : public CWindowSurfaceDC {
public:
    explicit CClientDC(CWnd* window) : CWindowSurfaceDC(window, false) {}
};

class MFC_API CWindowDC : public CWindowSurfaceDC {
public:
    explicit CWindowDC(CWnd* window) : CWindowSurfaceDC(window, true) {}
};

// The DC of a window's client area (of its whole window), or of the screen
// for no window; ReleaseDC gives it back and shows what it drew (1), 0 for
// a DC that GetDC did not hand out for that window.
MFC_API HDC GetDC(HWND hwnd);
MFC_API HDC GetWindowDC(HWND hwnd);
MFC_API int ReleaseDC(HWND hwnd, HDC dc);

// A window's update region (CWnd's members of the same names); rect and
// region in client coordinates, both null: the client area.
MFC_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
MFC_API BOOL ValidateRect(HWND hwnd, const RECT* rect);
MFC_API BOOL UpdateWindow(HWND hwnd);
MFC_API BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

// The standard colours of the system's palette (COLOR_WINDOW ...).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_DESKTOP = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;
// The colour of the index in the application's palette; 0 for an index
// that names no colour.
MFC_API COLORREF GetSysColor(int index);
// A stock brush of the colour; null for an index that names no colour.
MFC_API HBRUSH GetSysColorBrush(int index);
// An OLE colour: 0x80000000 + index is a system colour, 0x00bbggrr itself,
// 0x02bbggrr a palette-relative RGB; a palette index needs a palette
// (E_INVALIDARG without one, as for any other form).
MFC_API HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE palette, COLORREF* result);
