// Bitmaps as 32-bit images and regions as Qt regions.
#include "gdi_internal.h"

#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <cstring>
#include <mfc/resource.h>
#include <set>

// Bitmaps hold a 32-bit QImage and regions hold a QRegion, both behind the MFC calls. The bitmap
// creators build and check the new image first, then detach the old one from its device context,
// delete it, store the new image and mark the object created, so a failure leaves the old bitmap
// as it was. A region gets its QRegion in the constructor, and its methods work on that without a
// null check.
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

constexpr int largestSide = 1 << 15;

bool SaneSize(int width, int height)
{
    return width > 0 && height > 0 && width <= largestSide && height <= largestSide;
}

} // namespace

CBitmap::CBitmap() = default;

CBitmap::~CBitmap() { Unselect(); }

void CBitmap::Unselect()
{
    // A bitmap knows the one device context it is selected into. That context has to let go before
    // the image is replaced or destroyed.
    if (m_selectedInto)
        m_selectedInto->ReleaseBitmap(this);
    m_selectedInto = nullptr;
}

BOOL CBitmap::LoadBitmap(UINT id)
{
    const std::vector<unsigned char>* bytes = AfxFindBitmapData(id);
    if (bytes && LoadFromImageData(bytes->data(), bytes->size()))
        return TRUE;
    // Painting goes on without the picture; the missing resource is told once.
    static std::set<UINT> reported;
    // The insert succeeds just the first time an id fails, so a handler that repaints with the
    // same bad id prints one line.
    if (reported.insert(id).second)
        std::fprintf(stderr, "mfc: bitmap resource %u %s\n", id, bytes ? "cannot be read" : "is missing");
    return FALSE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height)
{
    return CreateBitmap(width, height, 1, 32, nullptr);
}

// Planes and depth are ignored: bits must hold width * height * 4 bytes, top row first and without
// padding, so 10 by 2 reads 80 bytes. Null bits give a black image.
BOOL CBitmap::CreateBitmap(int width, int height, UINT, UINT, const void* bits)
{
    if (!SaneSize(width, height))
        return FALSE;
    auto image = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return FALSE;
    if (bits) {
        // The offset is computed in size_t because the largest size, 32768 by 32768 at 4 bytes, is
        // 2^32 and would overflow an int.
        for (int y = 0; y < height; ++y)
            std::memcpy(image->scanLine(y), static_cast<const BYTE*>(bits) + static_cast<size_t>(y) * width * 4,
                        static_cast<size_t>(width) * 4);
    } else {
        image->fill(Qt::black);
    }
    Unselect();
    DeleteObject();
    m_image = std::move(image);
    MarkCreated();
    return TRUE;
}

BOOL CBitmap::LoadFromImageData(const void* bytes, size_t size)
{
    QImage loaded;
    // The size is held to INT_MAX because it is cast to int for the decoder.
    if (bytes == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX) ||
        !loaded.loadFromData(static_cast<const uchar*>(bytes), static_cast<int>(size)) ||
        !SaneSize(loaded.width(), loaded.height()))
        return FALSE;
    Unselect();
    DeleteObject();
    m_image = std::make_unique<QImage>(loaded.convertToFormat(QImage::Format_RGB32));
    MarkCreated();
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* info) const
{
    if (info == nullptr || !IsCreated() || !m_image)
        return 0;
    *info = BITMAP{0, m_image->width(), m_image->height(), m_image->width() * 4, 1, 32, nullptr};
    return sizeof(BITMAP);
}

CSize CBitmap::GetBitmapDimension() const { return m_image ? CSize(m_image->width(), m_image->height()) : CSize(0, 0); }

void CBitmap::CopyStock(const CGdiObject&) {}

CRgn::CRgn() : m_region(std::make_unique<QRegion>()) {}

CRgn::~CRgn() = default;

int CRgn::Kind() const
{
    if (m_region->isEmpty())
        return NULLREGION;
    return m_region->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    *m_region = QRegion(QRect(left, top, right - left, bottom - top).normalized());
    MarkCreated();
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect)
{
    return rect && CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    *m_region = QRegion(QRect(left, top, right - left, bottom - top).normalized(), QRegion::Ellipse);
    MarkCreated();
    return TRUE;
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom)
{
    *m_region = QRegion(QRect(left, top, right - left, bottom - top).normalized());
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    // Only RGN_COPY does without the second region.
    if (a == nullptr || (mode != RGN_COPY && b == nullptr))
        return ERROR;
    switch (mode) {
    // Each result is complete before it is assigned, so this region may also be one of the
    // operands.
    case RGN_AND: *m_region = a->Region().intersected(b->Region()); break;
    case RGN_OR: *m_region = a->Region().united(b->Region()); break;
    case RGN_XOR: *m_region = a->Region().xored(b->Region()); break;
    case RGN_DIFF: *m_region = a->Region().subtracted(b->Region()); break;
    case RGN_COPY: *m_region = a->Region(); break;
    // An unknown mode leaves the region unchanged and does not mark it created.
    default: return ERROR;
    }
    MarkCreated();
    return Kind();
}

int CRgn::OffsetRgn(int dx, int dy)
{
    m_region->translate(dx, dy);
    return Kind();
}

BOOL CRgn::PtInRegion(int x, int y) const { return m_region->contains(QPoint(x, y)); }

BOOL CRgn::RectInRegion(LPCRECT rect) const { return rect && m_region->intersects(afx::gdi::ToQRect(*rect)); }

int CRgn::GetRgnBox(LPRECT rect) const
{
    if (rect == nullptr)
        return ERROR;
    *rect = m_region->isEmpty() ? RECT{0, 0, 0, 0} : afx::gdi::FromQRect(m_region->boundingRect());
    return Kind();
}

void CRgn::CopyStock(const CGdiObject&) {}
