/*
 * Answers system metrics from the current Qt style, font and screens, with fixed fallbacks, and
 * grows a client rectangle to its window rectangle. AdjustWindowRectEx takes its sizes from
 * GetSystemMetrics, so both agree. Nothing is cached here, so a change of style or font shows in
 * the next call.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <mfc/metrics.h>
#include <mfc/services.h>

namespace {

// A metric of 0 counts as missing too, so the fallback must be a usable size.
int Style(QStyle::PixelMetric metric, int fallback)
{
    QStyle* style = QApplication::style();
    int value = style ? style->pixelMetric(metric) : -1;
    return value > 0 ? value : fallback;
}

int Screen(bool width)
{
    std::vector<AFX_SCREEN> screens = AfxServices().Screens();
    if (screens.empty())
        return 0;
    // Only the first screen counts. The edges are subtracted, so a screen from 1920 to 3840 is
    // 1920 wide.
    const RECT& r = screens.front().rect;
    return width ? r.right - r.left : r.bottom - r.top;
}

} // namespace

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: return Screen(true);
    case SM_CYSCREEN: return Screen(false);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return Style(QStyle::PM_ScrollBarExtent, 16);
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return Style(QStyle::PM_ScrollBarSliderMin, 16);
    case SM_CYCAPTION: return Style(QStyle::PM_TitleBarHeight, 22);
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return Style(QStyle::PM_DefaultFrameWidth, 2) + 1;
    case SM_CXFRAME:
    case SM_CYFRAME: return Style(QStyle::PM_MdiSubWindowFrameWidth, 4);
    case SM_CXEDGE:
    case SM_CYEDGE: return Style(QStyle::PM_DefaultFrameWidth, 2);
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return Style(QStyle::PM_LargeIconSize, 32);
    case SM_CXSMICON:
    case SM_CYSMICON: return Style(QStyle::PM_SmallIconSize, 16);
    case SM_CYMENU: {
        // A menu bar's line: the font's height and the bar's margins.
        QFontMetrics metrics(QApplication::font());
        // With a font height of 16 and 1 for each style metric this is 16 + 2 * (1 + 1) + 2 * 1 =
        // 22.
        return metrics.height() + 2 * (Style(QStyle::PM_MenuBarVMargin, 1) + Style(QStyle::PM_MenuBarPanelWidth, 1)) +
            2 * Style(QStyle::PM_MenuBarItemSpacing, 1);
    }
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return std::max(1, QApplication::startDragDistance());
    case SM_CMONITORS: return static_cast<int>(AfxServices().Screens().size());
    default: return 0;
    }
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (rect == nullptr)
        return FALSE;
    auto inflate = [rect](int x, int y) {
        rect->left -= x;
        rect->right += x;
        rect->top -= y;
        rect->bottom += y;
    };
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a bare
    // border must not add a title bar.
    if ((style & WS_CAPTION) == WS_CAPTION)
        rect->top -= GetSystemMetrics(SM_CYCAPTION);
    if (menu)
        rect->top -= GetSystemMetrics(SM_CYMENU);
    // Just one of these frames applies, the thick one first. With the fallback sizes, a captioned
    // window without a thick frame or menu turns 0, 0, 100, 50 into -3, -25, 103, 53: 22 for the
    // caption and 3 for the frame.
    if (style & WS_THICKFRAME)
        inflate(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        inflate(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
    else if (style & WS_BORDER)
        inflate(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    if (exStyle & WS_EX_CLIENTEDGE)
        inflate(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    if (exStyle & WS_EX_STATICEDGE)
        inflate(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    return TRUE;
}
