// Pictures, tips and prompts of a tool bar's buttons.
#pragma once

#include <QImage>
#include <QToolBar>
#include <win32/types.h>

namespace afx {

// Gives the bar's buttons the pictures of the bitmap strip bitmapId (none:
// the buttons keep their texts), their prompts and their tips.
void DecorateToolBar(HWND bar, QToolBar* tools, DWORD barStyle, UINT bitmapId);

} // namespace afx

namespace afx {

// The picture at x of a bitmap strip, width wide, the light grey of the
// strips' button face showing through.
QImage StripPicture(const QImage& strip, int x, int width);

} // namespace afx
