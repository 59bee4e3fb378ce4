/*
 * Draws the items of a window's popup menus with the toolbar pictures of their commands. SECBmpMgr
 * cuts toolbar strips into one bitmap per command id. As a popup opens, the plug-in turns its
 * plain items into owner-drawn ones whose item data is the key of a record in m_items; measuring,
 * drawing and mnemonic look-up find the record by that key, and closing the popup puts the items
 * back. Messages about items without such a record go on to the window. SECMenuBarFeature adds a
 * way for a menu bar to see messages before they are dispatched.
 */
#include <toolkit/bmp_menu.h>

#include "qt_text.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <mfc/menuitems.h>
#include <mfc/resource.h>
#include <toolkit/menu_bar.h>

IMPLEMENT_DYNAMIC(SECBmpMgr, CObject)
IMPLEMENT_DYNAMIC(SECBmpMenuPlugIn, SECWndPlugIn)
IMPLEMENT_DYNAMIC(SECMenuBarFeature, SECBmpMenuPlugIn)

BEGIN_MESSAGE_MAP(SECBmpMenuPlugIn, SECWndPlugIn)
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_UNINITMENUPOPUP, OnUninitMenuPopup)
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
ON_WM_MENUCHAR()
END_MESSAGE_MAP()

namespace {

// Goes through PNG in memory because the bitmap is loaded from encoded image data; null when
// either step fails.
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
    // Id 0 is a separator and has no picture in the strip, so only the other ids share its width:
    // a strip 64 wide for the ids 5, 0, 6, 7, 8 gives four pictures of 16.
    int pictures = 0;
    for (UINT id : *buttons)
        pictures += id != 0 ? 1 : 0;
    QImage strip;
    if (pictures == 0 || !strip.loadFromData(bytes->data(), static_cast<int>(bytes->size())))
        return FALSE;
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    const int width = strip.width() / pictures;
    // The division gives 0 when the strip has fewer pixel columns than pictures.
    if (width <= 0)
        return FALSE;
    int index = 0;
    for (UINT id : *buttons) {
        if (id == 0)
            continue;
        // The index advances only for real buttons, which keeps ids and pictures in step across
        // separators.
        const QImage picture = strip.copy(index++ * width, 0, width, strip.height());
        // A later strip replaces the picture of an id already known, and the old bitmap is
        // destroyed with any pointer GetBitmap gave out for it. A picture that cannot be converted
        // leaves the earlier one.
        if (std::unique_ptr<CBitmap> bitmap = BitmapOf(picture))
            m_bitmaps[id] = std::move(bitmap);
    }
    return TRUE;
}

// The bitmap stays the manager's; null when the command has no picture.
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

// The items must be restored while the records they point to still exist, hence before the members
// are destroyed.
SECBmpMenuPlugIn::~SECBmpMenuPlugIn() { SECBmpMenuPlugIn::UnPlug(); }

// Null goes back to the plug-in's own manager, or to none if it was made without one. A manager
// given here is not owned and must stay alive while it is set.
void SECBmpMenuPlugIn::SetBmpMgr(SECBmpMgr* manager) { m_pBmpMgr = manager ? manager : m_ownBmpMgr.get(); }

// Each RestoreItems call erases at least the record it was chosen by, even if the menu is gone, so
// the loop ends.
void SECBmpMenuPlugIn::UnPlug()
{
    // Menus of the window's stay with it; none keeps an item that names a
    // record of a plug-in that is gone.
    while (!m_items.empty())
        RestoreItems(m_items.begin()->second->menu);
    m_leftAlone.clear();
    SECWndPlugIn::UnPlug();
}

BOOL SECBmpMenuPlugIn::IsDrawnItem(ULONG_PTR itemData) const { return m_items.count(itemData) != 0; }

// Whether the item data belongs to an owner-drawn item of someone else's, met by PrepareItems in a
// popup that has not been restored since.
BOOL SECBmpMenuPlugIn::IsLeftAlone(ULONG_PTR itemData) const { return m_leftAlone.count(itemData) != 0; }

void SECBmpMenuPlugIn::PrepareItems(CMenu& popup)
{
    const HMENU menu = popup.m_hMenu;
    const UINT count = popup.GetMenuItemCount();
    // GetMenuItemCount answers -1 on failure, which as a UINT would be an enormous count.
    for (UINT i = 0; i < count && count != static_cast<UINT>(-1); ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
        // Separators and items that open a submenu keep their normal look.
        if (!popup.GetMenuItemInfo(i, &info, TRUE) || info.hSubMenu != nullptr || (info.fType & MFT_SEPARATOR))
            continue;
        // Already owner-drawn: either an item of the plug-in's, when the popup is prepared again,
        // or one another owner draws. The latter is noted once per menu, since different menus may
        // use the same item data.
        if (info.fType & MFT_OWNERDRAW) {
            if (!IsDrawnItem(info.dwItemData)) {
                auto range = m_leftAlone.equal_range(info.dwItemData);
                if (std::none_of(range.first, range.second, [menu](const auto& e) { return e.second == menu; }))
                    m_leftAlone.emplace(info.dwItemData, menu);
            }
            continue;
        }
        auto item = std::make_unique<Item>();
        item->menu = menu;
        item->id = info.wID;
        // The item's own data is displaced by the key below and kept here for RestoreItems.
        item->data = info.dwItemData;
        popup.GetMenuString(i, item->text, MF_BYPOSITION);
        // The record's address serves as the key. It is unique while the record lives and does not
        // change when the pointer moves into the map.
        const auto key = reinterpret_cast<ULONG_PTR>(item.get());
        MENUITEMINFOA drawn{};
        drawn.cbSize = sizeof drawn;
        drawn.fMask = MIIM_FTYPE | MIIM_DATA;
        drawn.fType = info.fType | MFT_OWNERDRAW;
        drawn.dwItemData = key;
        // If the menu refuses the change, the record is freed at the end of this pass and the item
        // stays as it was.
        if (popup.SetMenuItemInfo(i, &drawn, TRUE))
            m_items.emplace(key, std::move(item));
    }
}

void SECBmpMenuPlugIn::RestoreItems(HMENU popup)
{
    // Runs until an index has no item, which also ends it at once for a menu that has been
    // destroyed.
    for (UINT i = 0;; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        if (!::GetMenuItemInfoA(popup, i, TRUE, &info))
            break;
        auto found = m_items.find(info.dwItemData);
        // The data alone is not enough: a plain item could carry the same number by chance.
        if (!(info.fType & MFT_OWNERDRAW) || found == m_items.end())
            continue;
        // Only the owner-draw bit goes, so a change made to the other type bits while the popup
        // was open survives.
        info.fType &= ~MFT_OWNERDRAW;
        info.dwItemData = found->second->data;
        ::SetMenuItemInfoA(popup, i, TRUE, &info);
    }
    // Records of items taken out of the menu (or of a menu destroyed) go
    // as well.
    std::erase_if(m_items, [popup](const auto& entry) { return entry.second->menu == popup; });
    std::erase_if(m_leftAlone, [popup](const auto& entry) { return entry.second == popup; });
}

void SECBmpMenuPlugIn::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu)
{
    // The frame still sets the items up after: the message goes on to it.
    m_bExitMessage = FALSE;
    // The window menu is left to the system.
    if (popup && !sysMenu)
        PrepareItems(*popup);
}

LRESULT SECBmpMenuPlugIn::OnUninitMenuPopup(WPARAM popup, LPARAM)
{
    m_bExitMessage = FALSE;
    // With the items restored at each close, code that reads or changes the menu between openings
    // finds its own types and item data.
    RestoreItems(reinterpret_cast<HMENU>(popup));
    return 0;
}

namespace {

// The parts of a drawn item: a column for the picture or check mark, the
// text, and the accelerator after the tab at the right.
constexpr int kPictureSize = 16;
// The column is 24 wide, so the text starts at 30 after the gap. ItemSize and OnDrawItem share
// these figures and must change together, or texts get cut off.
constexpr int kPictureColumn = kPictureSize + 8;
constexpr int kTextGap = 6;
constexpr int kAcceleratorGap = 24;
constexpr int kRightMargin = 12;
constexpr int kMinimumHeight = kPictureSize + 6;

QFont MenuFont() { return QApplication::font("QMenu"); }

QColor ColourOf(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

// "Open\tCtrl+O" gives the label "Open" and the accelerator "Ctrl+O"; without a tab the
// accelerator is empty.
void SplitText(const CString& text, QString& label, QString& accelerator)
{
    const QString all = toolkit::ToQt(text.GetString());
    const qsizetype tab = all.indexOf('\t');
    label = tab < 0 ? all : all.left(tab);
    accelerator = tab < 0 ? QString() : all.mid(tab + 1);
}

// The picture with the strip's light grey ground let through.
QImage Picture(const CBitmap* bitmap)
{
    if (bitmap == nullptr || bitmap->GetImage() == nullptr)
        return QImage();
    return AfxClearStripGround(*bitmap->GetImage());
}

// The mnemonic of a text ("&File" has f), 0 for none.
char MnemonicOf(const CString& text)
{
    // Stops one short of the end, since a lone "&" there marks nothing.
    for (int at = 0; at + 1 < text.GetLength(); ++at) {
        if (text[at] != '&')
            continue;
        if (text[at + 1] != '&')
            return AfxToLower(text[at + 1]);
        // "&&" is a literal ampersand and both are skipped: "Save && E&xit" gives x.
        ++at;
    }
    return 0;
}

} // namespace

// The width is 42 plus the label, and an accelerator adds its own width and a gap of 24. The
// height is at least 22, to hold a picture with 3 pixels above and below.
CSize SECBmpMenuPlugIn::ItemSize(const CString& text)
{
    QString label, accelerator;
    SplitText(text, label, accelerator);
    const QFontMetrics metrics(MenuFont());
    int width = kPictureColumn + kTextGap + metrics.size(Qt::TextShowMnemonic, label).width() + kRightMargin;
    if (!accelerator.isEmpty())
        width += kAcceleratorGap + metrics.horizontalAdvance(accelerator);
    return CSize(width, std::max(metrics.height() + 6, kMinimumHeight));
}

void SECBmpMenuPlugIn::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis)
{
    auto found = mis && mis->CtlType == ODT_MENU ? m_items.find(mis->itemData) : m_items.end();
    if (found == m_items.end()) {
        // Not an item of the plug-in's: its owner measures it.
        m_bExitMessage = FALSE;
        return;
    }
    // m_bExitMessage is still TRUE here, so the window does not measure the item again.
    const CSize size = ItemSize(found->second->text);
    mis->itemWidth = static_cast<UINT>(size.cx);
    mis->itemHeight = static_cast<UINT>(size.cy);
}

void SECBmpMenuPlugIn::OnDrawItem(int, LPDRAWITEMSTRUCT dis)
{
    auto found = dis && dis->CtlType == ODT_MENU ? m_items.find(dis->itemData) : m_items.end();
    CDC* dc = found != m_items.end() ? CDC::FromHandle(dis->hDC) : nullptr;
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    // Covers an item without a record as well as a DC that gives no painter; the window then gets
    // the message.
    if (painter == nullptr) {
        m_bExitMessage = FALSE;
        return;
    }
    const Item& item = *found->second;
    const QRect area(dis->rcItem.left, dis->rcItem.top, dis->rcItem.right - dis->rcItem.left,
                     dis->rcItem.bottom - dis->rcItem.top);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const bool grayed = (dis->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const bool checked = (dis->itemState & ODS_CHECKED) != 0;
    // The painter belongs to the DC, so its pen, font and opacity are put back at the end for
    // whoever draws next.
    painter->save();
    // A grayed item is not highlighted even when selected, which matches its text colour below.
    painter->fillRect(area, ColourOf(GetSysColor(selected && !grayed ? COLOR_HIGHLIGHT : COLOR_MENU)));

    // Centred in the column: in a row 22 high the box lies 4 from the left and 3 from the top.
    const QRect box(area.left() + (kPictureColumn - kPictureSize) / 2, area.top() + (area.height() - kPictureSize) / 2,
                    kPictureSize, kPictureSize);
    const QImage picture = m_pBmpMgr ? Picture(m_pBmpMgr->GetBitmap(item.id)) : QImage();
    const QColor text = ColourOf(GetSysColor(grayed         ? COLOR_GRAYTEXT
                                                 : selected ? COLOR_HIGHLIGHTTEXT
                                                            : COLOR_MENUTEXT));
    if (!picture.isNull()) {
        if (checked) {
            painter->setPen(ColourOf(GetSysColor(COLOR_GRAYTEXT)));
            // Qt draws the outline one pixel beyond the rectangle at the right and bottom, so
            // these offsets leave the frame 2 pixels outside the picture on every side.
            painter->drawRect(box.adjusted(-2, -2, 1, 1));
        }
        painter->setOpacity(grayed ? 0.4 : 1.0);
        painter->drawImage(box, picture);
        // Back to full opacity before the text, which shows its grayed state by colour alone.
        painter->setOpacity(1.0);
    } else if (checked) {
        // A check mark where a command without a picture has none.
        painter->setPen(QPen(text, 2));
        painter->drawLine(box.left() + 3, box.center().y(), box.left() + 6, box.bottom() - 4);
        painter->drawLine(box.left() + 6, box.bottom() - 4, box.right() - 3, box.top() + 4);
    }

    QString label, accelerator;
    SplitText(item.text, label, accelerator);
    painter->setFont(MenuFont());
    painter->setPen(text);
    // Label and accelerator share this area from opposite ends; the width from ItemSize keeps them
    // apart.
    const QRect textArea = area.adjusted(kPictureColumn + kTextGap, 0, -kRightMargin, 0);
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, label);
    if (!accelerator.isEmpty())
        painter->drawText(textArea, Qt::AlignRight | Qt::AlignVCenter, accelerator);
    painter->restore();
}

// The system does not match mnemonics in owner-drawn items, so the plug-in answers for its own.
// The first item with the letter wins, and the answer holds its position in the low word and
// MNC_EXECUTE in the high word.
LRESULT SECBmpMenuPlugIn::OnMenuChar(UINT ch, UINT, CMenu* menu)
{
    const char wanted = AfxToLower(static_cast<char>(ch));
    // A character of 0 is kept out because MnemonicOf answers 0 for a text without a mnemonic, and
    // the two would match.
    for (UINT i = 0; menu != nullptr && wanted != 0; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        if (!menu->GetMenuItemInfo(i, &info, TRUE))
            break;
        // Items without a record are skipped but still counted, as the answer is a position in the
        // whole menu.
        auto found = (info.fType & MFT_OWNERDRAW) ? m_items.find(info.dwItemData) : m_items.end();
        if (found != m_items.end() && MnemonicOf(found->second->text) == wanted)
            return MAKELRESULT(i, MNC_EXECUTE);
    }
    // No item of the plug-in's has it: the owner's answer holds.
    m_bExitMessage = FALSE;
    return 0;
}

SECMenuBarMessages::~SECMenuBarMessages() = default;

// By default no message is taken.
BOOL SECMenuBarMessages::MFPreTranslateMessage(MSG*) { return FALSE; }

SECMenuBarFeature::SECMenuBarFeature(BOOL ownBmpMgr) : SECBmpMenuPlugIn(ownBmpMgr) {}

SECMenuBarFeature::~SECMenuBarFeature() = default;

BOOL SECMenuBarFeature::PreTranslateMessage(MSG* msg)
{
    // Without a menu bar that has a window, messages pass untouched.
    if (m_pMenuBar == nullptr || m_pMenuBar->m_hWnd == nullptr)
        return FALSE;
    // A cast across to an interface that a derived class may add beside this one; when the object
    // lacks it the result is null and the message goes on.
    auto* messages = dynamic_cast<SECMenuBarMessages*>(this);
    return messages && messages->MFPreTranslateMessage(msg);
}
