/*
 * Paints a bitmap resource as the background of a dialog: tiled, stretched or centred. SetBitmap
 * loads the picture and invalidates the window, and OnPaint draws it through a memory DC at the
 * next paint.
 */
#include <toolkit/bitmap_dialog.h>

IMPLEMENT_DYNAMIC(SECBitmapDialog, CDialog)

BEGIN_MESSAGE_MAP(SECBitmapDialog, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

SECBitmapDialog::SECBitmapDialog() = default;

SECBitmapDialog::SECBitmapDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

SECBitmapDialog::~SECBitmapDialog() = default;

BOOL SECBitmapDialog::SetBitmap(UINT bitmapId, UINT displayStyle)
{
    // A refused style leaves the present bitmap in place, whereas a failed load has already
    // dropped it.
    if (displayStyle > SEC_BITMAP_CENTER)
        return FALSE;
    m_bitmap.DeleteObject();
    m_bHasBitmap = m_bitmap.LoadBitmap(bitmapId);
    m_nDisplayStyle = displayStyle;
    if (m_hWnd)
        Invalidate();
    return m_bHasBitmap;
}

void SECBitmapDialog::OnPaint()
{
    // Made even when there is nothing to draw: it validates the update region, without which
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    const CSize size = m_bHasBitmap ? m_bitmap.GetBitmapDimension() : CSize(0, 0);
    CDC memory;
    if (size.cx <= 0 || size.cy <= 0 || !memory.CreateCompatibleDC(&dc))
        return;
    CRect client;
    GetClientRect(&client);
    CBitmap* old = memory.SelectObject(&m_bitmap);
    switch (m_nDisplayStyle) {
    case SEC_BITMAP_STRETCH:
        dc.StretchBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, size.cx, size.cy, SRCCOPY);
        break;
    case SEC_BITMAP_CENTER:
        // A bitmap larger than the client area is cropped evenly: 300 wide in 200 starts at -50.
        dc.BitBlt((client.Width() - size.cx) / 2, (client.Height() - size.cy) / 2, size.cx, size.cy, &memory, 0, 0,
                  SRCCOPY);
        break;
    default:
        for (int y = 0; y < client.Height(); y += size.cy)
            for (int x = 0; x < client.Width(); x += size.cx)
                dc.BitBlt(x, y, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
        break;
    }
    // The bitmap must be out of the DC before it can be deleted or selected elsewhere.
    memory.SelectObject(old);
}
