// Image lists and icons. An image list keeps equal-sized pictures cut from
// bitmap strips, a mask colour showing through; icons are pictures with
// transparency, loaded from the module's bitmaps or the standard set.
#pragma once

#include <memory>
#include <mfc/gdi.h>
#include <mfc/resource.h>

class QImage;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_FOCUS = 0x0002;
constexpr UINT ILD_SELECTED = 0x0004;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// The standard icons.
#define IDI_APPLICATION (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32512)))
#define IDI_ERROR (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32513)))
#define IDI_QUESTION (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32514)))
#define IDI_WARNING (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32515)))
#define IDI_INFORMATION (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32516)))

constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;

// An icon from the module's icon of the id (MAKEINTRESOURCE), else from its
// bitmap of the id, or a standard one (IDI_*) with a null instance; null,
// reported once, when there is none. Icons live until DestroyIcon.
MFC_API HICON LoadIconA(HINSTANCE instance, LPCSTR name);
inline HICON LoadIcon(HINSTANCE instance, LPCSTR name) { return LoadIconA(instance, name); }
MFC_API BOOL DestroyIcon(HICON icon);
// Draws nothing, answering FALSE, for a dead icon.
MFC_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// cx or cy 0 draws at the icon's own size.
MFC_API BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);

class MFC_API CImageList : public CObject {
public:
    CImageList();
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // The images of the module's bitmap strip of the id, cx wide each.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL DeleteImageList();
    // The images of a strip as wide as a whole number of images; the index
    // of the first, -1 when nothing could be added. A mask colour
    // (CLR_NONE for none) shows through.
    int Add(CBitmap* bitmap, COLORREF mask);
    int Add(HICON icon);
    BOOL Remove(int image);
    int GetImageCount() const;
    CSize GetImageSize() const;
    // ILD_SELECTED blends the image with the highlight colour.
    BOOL Draw(CDC* dc, int image, POINT point, UINT style);
    // A new icon of the image, the caller's to destroy.
    HICON ExtractIcon(int image);
    // The picture of an image, null for an index not in the list.
    const QImage* Image(int image) const;

private:
    struct Images;
    std::unique_ptr<Images> m_images;
};
