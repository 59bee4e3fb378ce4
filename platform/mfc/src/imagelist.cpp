/*
 * Keeps icons and image lists as QImages and paints them through a device context's painter. An
 * icon handle is a key into a table held per thread: loading a resource or extracting from a list
 * adds an entry, drawing looks it up, and DestroyIcon removes it. An image list owns equally wide
 * pictures cut from a bitmap strip or scaled from icons, and must be created before anything can
 * be added. Pictures and icons are copied between the two, so neither depends on the other's
 * lifetime.
 */
#include "gdi_internal.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <map>
#include <mfc/imagelist.h>
#include <mfc/resource.h>
#include <set>
#include <vector>

namespace {

// Icons by handle; handles count up and are never reused.
struct Icons {
    std::map<uintptr_t, QImage> live;
    uintptr_t next = 1;
};

Icons& IconTable()
{
    // Each thread has its own table and its own count, so a handle means something only on the
    // thread that made it.
    thread_local Icons icons;
    return icons;
}

HICON NewIcon(QImage image)
{
    Icons& icons = IconTable();
    // The count starts at 1 and is shifted, giving 16, 32, 48 and so on, so a new handle is never
    // null, which is what callers take for failure.
    uintptr_t key = icons.next++ << 4;
    icons.live.emplace(key, std::move(image));
    return reinterpret_cast<HICON>(key);
}

// The pointer stays good while other icons are added, because a map doesn't move its entries, but
// it ends when this icon is destroyed.
const QImage* IconImage(HICON icon)
{
    auto it = IconTable().live.find(reinterpret_cast<uintptr_t>(icon));
    return it == IconTable().live.end() ? nullptr : &it->second;
}

QImage Masked(const QImage& source, COLORREF mask)
{
    // The format needs an alpha channel, since the masked pixels are made transparent by writing 0
    // to them.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (mask == CLR_NONE || mask == CLR_DEFAULT)
        return image;
    // COLORREF has red in its lowest byte and QRgb has blue there, so the channels are taken out
    // one by one: pure red is 0x0000FF in the first and 0xFF0000 in the second. The comparison
    // below leaves alpha out.
    QRgb clear = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (clear & 0xFFFFFF))
                image.setPixel(x, y, 0);
    return image;
}

void ReportMissing(uintptr_t id)
{
    static std::set<uintptr_t> reported;
    // The insert succeeds only the first time for an id, so an icon asked for at every repaint is
    // reported once.
    if (reported.insert(id).second)
        std::fprintf(stderr, "mfc: icon %lu is missing\n", static_cast<unsigned long>(id));
}

bool Paint(HDC dc, int x, int y, const QImage& image, int cx, int cy)
{
    CDC* target = CDC::FromHandle(dc);
    QPainter* painter = target ? target->GetPainter() : nullptr;
    if (painter == nullptr)
        return false;
    // A width or height of 0 stands for the image's own, each independently of the other.
    painter->drawImage(QRect(x, y, cx ? cx : image.width(), cy ? cy : image.height()), image);
    return true;
}

} // namespace

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    auto id = reinterpret_cast<uintptr_t>(name);
    // A value below 0x10000 is a resource id carried in the pointer; anything above is a real
    // string. Icons are found by id only, so a string is reported under id 0 and fails.
    if (id >= 0x10000) {
        ReportMissing(0);
        return nullptr;
    }
    if (instance == nullptr && id >= 32512 && id <= 32516) {
        static const QStyle::StandardPixmap standard[] = {QStyle::SP_DesktopIcon, QStyle::SP_MessageBoxCritical,
                                                          QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxWarning,
                                                          QStyle::SP_MessageBoxInformation};
        // The table follows the order of the ids, so 32514 gives index 2, the question mark. The
        // range check above keeps the index within its five entries.
        QIcon icon = QApplication::style()->standardIcon(standard[id - 32512]);
        return NewIcon(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32));
    }
    // An icon resource of the id, else a bitmap of the id drawn as an icon.
    const std::vector<unsigned char>* bytes = AfxFindIconData(static_cast<UINT>(id));
    if (bytes == nullptr)
        bytes = AfxFindBitmapData(static_cast<UINT>(id));
    QImage image;
    // loadFromData takes its size as an int, so the size is checked before the cast.
    if (bytes == nullptr || bytes->size() > static_cast<size_t>(INT_MAX) ||
        !image.loadFromData(bytes->data(), static_cast<int>(bytes->size()))) {
        ReportMissing(id);
        return nullptr;
    }
    return NewIcon(image.convertToFormat(QImage::Format_ARGB32));
}

// False for a handle that is unknown or already destroyed, which makes a second call harmless to
// the table.
BOOL DestroyIcon(HICON icon) { return IconTable().live.erase(reinterpret_cast<uintptr_t>(icon)) != 0; }

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH flicker, UINT)
{
    const QImage* image = IconImage(icon);
    if (image == nullptr)
        return FALSE;
    // With a brush, the icon's area is filled first and the icon painted over it, so its
    // transparent pixels show the brush's colour.
    if (CBrush* brush = CBrush::FromHandle(flicker)) {
        CDC* target = CDC::FromHandle(dc);
        if (target)
            target->FillSolidRect(x, y, cx ? cx : image->width(), cy ? cy : image->height(), brush->m_color);
    }
    return Paint(dc, x, y, *image, cx, cy);
}

struct CImageList::Images {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    std::vector<QImage> pictures;
};

CImageList::CImageList() = default;

CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0)
        return FALSE;
    // A new list replaces the old one with all its pictures; a size that is refused above leaves
    // the old list as it was.
    m_images = std::make_unique<Images>();
    m_images->cx = cx;
    m_images->cy = cy;
    m_images->flags = flags;
    return TRUE;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    CBitmap strip;
    if (!strip.LoadBitmap(bitmapId))
        return FALSE;
    // The strip's height becomes the height of every picture, and only the width is the caller's
    // to give.
    if (!Create(cx, strip.GetBitmapDimension().cy, ILC_MASK, 0, grow))
        return FALSE;
    return Add(&strip, mask) >= 0;
}

BOOL CImageList::DeleteImageList()
{
    bool had = m_images != nullptr;
    m_images.reset();
    return had;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask)
{
    if (!m_images || bitmap == nullptr || bitmap->GetImage() == nullptr)
        return -1;
    const QImage& strip = *bitmap->GetImage();
    // The strip has to divide into whole pictures: with a width of 16, a strip of 64 gives four
    // and one of 60 is refused before any is added.
    if (strip.width() < m_images->cx || strip.width() % m_images->cx != 0)
        return -1;
    int first = GetImageCount();
    for (int x = 0; x < strip.width(); x += m_images->cx)
        m_images->pictures.push_back(
            Masked(strip.copy(x, 0, m_images->cx, std::min(strip.height(), m_images->cy)), mask));
    return first;
}

int CImageList::Add(HICON icon)
{
    const QImage* image = IconImage(icon);
    if (!m_images || image == nullptr)
        return -1;
    // An icon of another shape is stretched to the list's size, without keeping its proportions.
    m_images->pictures.push_back(
        image->scaled(m_images->cx, m_images->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return GetImageCount() - 1;
}

BOOL CImageList::Remove(int image)
{
    if (!m_images)
        return FALSE;
    // -1 removes every image.
    if (image == -1) {
        m_images->pictures.clear();
        return TRUE;
    }
    if (image < 0 || image >= GetImageCount())
        return FALSE;
    // The images after the removed one move down by one, so indexes kept by the caller change
    // their meaning.
    m_images->pictures.erase(m_images->pictures.begin() + image);
    return TRUE;
}

int CImageList::GetImageCount() const { return m_images ? static_cast<int>(m_images->pictures.size()) : 0; }

CSize CImageList::GetImageSize() const { return m_images ? CSize(m_images->cx, m_images->cy) : CSize(0, 0); }

// Gives null for an index out of range or a list not created. The pointer holds only until
// pictures are next added or removed.
const QImage* CImageList::Image(int image) const
{
    if (image < 0 || image >= GetImageCount())
        return nullptr;
    return &m_images->pictures[static_cast<size_t>(image)];
}

BOOL CImageList::Draw(CDC* dc, int image, POINT point, UINT style)
{
    const QImage* picture = Image(image);
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (picture == nullptr || painter == nullptr)
        return FALSE;
    painter->drawImage(QPoint(point.x, point.y), *picture);
    if (style & ILD_SELECTED) {
        // Half the highlight over the image's own pixels.
        QImage tint = *picture;
        QPainter over(&tint);
        // SourceAtop keeps the picture's alpha, so the highlight colours only what the picture
        // shows and its transparent parts stay clear.
        over.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QColor highlight = afx::gdi::ToQColor(GetSysColor(COLOR_HIGHLIGHT));
        highlight.setAlpha(128);
        over.fillRect(tint.rect(), highlight);
        // Painting on the tint has to end before the tint itself is drawn.
        over.end();
        painter->drawImage(QPoint(point.x, point.y), tint);
    }
    return TRUE;
}

// The icon is a copy with a handle of its own. It outlives the list, and the caller destroys it.
HICON CImageList::ExtractIcon(int image)
{
    const QImage* picture = Image(image);
    return picture ? NewIcon(*picture) : nullptr;
}
