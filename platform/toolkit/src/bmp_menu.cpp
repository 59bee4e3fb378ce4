#include <toolkit/bmp_menu.h>

#include <QBuffer>
#include <QImage>
#include <mfc/resource.h>
#include <toolkit/menu_bar.h>

IMPLEMENT_DYNAMIC(SECBmpMgr, CObject)
IMPLEMENT_DYNAMIC(SECBmpMenuPlugIn, SECWndPlugIn)
IMPLEMENT_DYNAMIC(SECMenuBarFeature, SECBmpMenuPlugIn)

BEGIN_MESSAGE_MAP(SECBmpMenuPlugIn, SECWndPlugIn)
ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

namespace {

std::unique_ptr<CBitmap> BitmapOf(const QImage& picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->LoadFromImageData(png.constData(), static_cast<size_t>(png.size())))
        return nullptr;
    return bitmap;
}

} // namespace

SECBmpMgr::SECBmpMgr() = default;

SECBmpMgr::~SECBmpMgr() = default;

BOOL SECBmpMgr::LoadToolBarResource(UINT toolBarId, UINT bitmapId)
{
    const std::vector<UINT>* buttons = AfxFindToolBar(toolBarId);
    const std::vector<unsigned char>* bytes = AfxFindBitmapData(bitmapId ? bitmapId : toolBarId);
    if (buttons == nullptr || bytes == nullptr)
        return FALSE;
    int pictures = 0;
    for (UINT id : *buttons)
        pictures += id != 0 ? 1 : 0;
    QImage strip;
    if (pictures == 0 || !strip.loadFromData(bytes->data(), static_cast<int>(bytes->size())))
        return FALSE;
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    const int width = strip.width() / pictures;
    if (width <= 0)
        return FALSE;
    int index = 0;
    for (UINT id : *buttons) {
        if (id == 0)
            continue;
        const QImage picture = strip.copy(index++ * width, 0, width, strip.height());
        if (std::unique_ptr<CBitmap> bitmap = BitmapOf(picture))
            m_bitmaps[id] = std::move(bitmap);
    }
    return TRUE;
}

CBitmap* SECBmpMgr::GetBitmap(UINT commandId) const
{
    auto found = m_bitmaps.find(commandId);
    return found == m_bitmaps.end() ? nullptr : found->second.get();
}

SECBmpMenuPlugIn::SECBmpMenuPlugIn(BOOL ownBmpMgr)
{
    if (ownBmpMgr) {
        m_ownBmpMgr = std::make_unique<SECBmpMgr>();
        m_pBmpMgr = m_ownBmpMgr.get();
    }
}

SECBmpMenuPlugIn::~SECBmpMenuPlugIn() { UnPlug(); }

void SECBmpMenuPlugIn::SetBmpMgr(SECBmpMgr* manager) { m_pBmpMgr = manager ? manager : m_ownBmpMgr.get(); }

void SECBmpMenuPlugIn::ApplyPictures(CMenu& menu) const
{
    if (m_pBmpMgr == nullptr)
        return;
    const UINT count = menu.GetMenuItemCount();
    for (UINT i = 0; i < count; ++i) {
        if (CMenu* popup = menu.GetSubMenu(static_cast<int>(i))) {
            ApplyPictures(*popup);
            continue;
        }
        const UINT id = menu.GetMenuItemID(static_cast<int>(i));
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        // A command the manager has no picture for shows none.
        CBitmap* picture = m_pBmpMgr->GetBitmap(id);
        menu.SetMenuItemBitmaps(i, MF_BYPOSITION, picture, picture);
    }
}

void SECBmpMenuPlugIn::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu)
{
    // The frame still sets the items up after: the message goes on to it.
    m_bExitMessage = FALSE;
    if (popup && !sysMenu)
        ApplyPictures(*popup);
}

SECMenuBarMessages::~SECMenuBarMessages() = default;

BOOL SECMenuBarMessages::MFPreTranslateMessage(MSG*) { return FALSE; }

SECMenuBarFeature::SECMenuBarFeature(BOOL ownBmpMgr) : SECBmpMenuPlugIn(ownBmpMgr) {}

SECMenuBarFeature::~SECMenuBarFeature() = default;

BOOL SECMenuBarFeature::PreTranslateMessage(MSG* msg)
{
    if (m_pMenuBar == nullptr || m_pMenuBar->m_hWnd == nullptr)
        return FALSE;
    auto* messages = dynamic_cast<SECMenuBarMessages*>(this);
    return messages && messages->MFPreTranslateMessage(msg);
}
