// The clipboard over Qt's: a window opens it, puts global blocks under
// formats and closes it; texts are the desktop's text, other formats travel
// between the user's processes under their registered names. Blocks put on
// the clipboard belong to it; blocks it hands out stay valid until it is
// emptied or opened again.
#pragma once

#include <mfc/mfc_export.h>
#include <win32/globalmem.h>

// FALSE (last error ERROR_ACCESS_DENIED) while another window holds it open.
MFC_API BOOL OpenClipboard(HWND owner);
MFC_API BOOL CloseClipboard();
MFC_API BOOL EmptyClipboard();
MFC_API HWND GetOpenClipboardWindow();
// Takes the block over and answers it; null (the block still the caller's)
// when the clipboard is not open (ERROR_CLIPBOARD_NOT_OPEN) or the block is
// dead. Rendering on request (a null block) is not offered.
MFC_API HANDLE SetClipboardData(UINT format, HANDLE block);
// A block of the format's bytes; null when the clipboard is not open, lacks
// the format, or carries a damaged block (ERROR_INVALID_DATA).
MFC_API HANDLE GetClipboardData(UINT format);
MFC_API BOOL IsClipboardFormatAvailable(UINT format);
MFC_API int CountClipboardFormats();
// The format after format (0 for the first); 0 after the last.
MFC_API UINT EnumClipboardFormats(UINT format);
