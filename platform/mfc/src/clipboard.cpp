/*
 * Implements the Win32 clipboard calls on top of Qt's clipboard, with afx::transfer converting
 * between global memory blocks and mime data. Each thread has a state record holding an open flag,
 * an owner window and the blocks it must free. Setting, getting, emptying and enumerating need a
 * successful OpenClipboard first, while asking whether a format is there does not. Blocks outlive
 * CloseClipboard and are freed by EmptyClipboard or the next fresh open.
 */
#include "transfer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <map>
#include <memory>
#include <mfc/clipboard.h>
#include <mfc/wnd.h>
#include <win32/error.h>

namespace {

struct Clipboard {
    bool open = false;
    HWND owner = nullptr;
    // Blocks the clipboard owns: those put on it and those it handed out.
    std::map<UINT, HGLOBAL> blocks;

    void FreeBlocks()
    {
        for (auto& [format, block] : blocks)
            GlobalFree(block);
        blocks.clear();
    }
};

Clipboard& State()
{
    thread_local Clipboard clipboard;
    return clipboard;
}

bool RequireOpen()
{
    if (!State().open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    return true;
}

const QMimeData* Current() { return QGuiApplication::clipboard()->mimeData(); }

// A copy of what the clipboard holds, so that one more format can join it.
std::unique_ptr<QMimeData> CopyOfCurrent()
{
    auto copy = std::make_unique<QMimeData>();
    if (const QMimeData* data = Current())
        for (const QString& type : data->formats())
            copy->setData(type, data->data(type));
    return copy;
}

} // namespace

BOOL OpenClipboard(HWND owner)
{
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Clipboard& clipboard = State();
    // A second open by the same owner, null included, succeeds and keeps the blocks; a different
    // owner is refused until CloseClipboard.
    if (clipboard.open && clipboard.owner != owner) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Blocks of the last session are freed here and not on close, so handles from GetClipboardData
    // stay usable after CloseClipboard.
    if (!clipboard.open)
        clipboard.FreeBlocks();
    clipboard.open = true;
    clipboard.owner = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!RequireOpen())
        return FALSE;
    State().open = false;
    State().owner = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!RequireOpen())
        return FALSE;
    State().FreeBlocks();
    QGuiApplication::clipboard()->clear();
    return TRUE;
}

HWND GetOpenClipboardWindow() { return State().open ? State().owner : nullptr; }

HANDLE SetClipboardData(UINT format, HANDLE block)
{
    if (!RequireOpen())
        return nullptr;
    if (block == nullptr || format == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Qt replaces its whole content at once, so the formats already there are copied and joined by
    // the new one. A failed Put returns before the clipboard changes.
    std::unique_ptr<QMimeData> data = CopyOfCurrent();
    if (!afx::transfer::Put(*data, format, block))
        return nullptr;
    // QClipboard takes ownership of the mime data, hence the release.
    QGuiApplication::clipboard()->setMimeData(data.release());
    HGLOBAL& kept = State().blocks[format];
    // Setting the same handle again must not free it, as it is about to be kept.
    if (kept && kept != block)
        GlobalFree(kept);
    kept = block;
    return block;
}

HANDLE GetClipboardData(UINT format)
{
    if (!RequireOpen())
        return nullptr;
    Clipboard& clipboard = State();
    // A repeated request returns the same handle, which the clipboard still owns.
    if (auto it = clipboard.blocks.find(format); it != clipboard.blocks.end())
        return it->second;
    const QMimeData* data = Current();
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    HGLOBAL block = afx::transfer::Take(*data, format);
    if (block)
        clipboard.blocks[format] = block;
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    const QMimeData* data = Current();
    return data && afx::transfer::Has(*data, format);
}

int CountClipboardFormats()
{
    const QMimeData* data = Current();
    return data ? static_cast<int>(afx::transfer::Formats(*data).size()) : 0;
}

UINT EnumClipboardFormats(UINT format)
{
    if (!RequireOpen())
        return 0;
    const QMimeData* data = Current();
    if (data == nullptr)
        return 0;
    std::vector<UINT> formats = afx::transfer::Formats(*data);
    // Format 0 starts the walk and an unknown format ends it. With formats 1 and 13, passing 0
    // gives 1, 1 gives 13 and 13 gives 0.
    auto it = format == 0 ? formats.begin() : std::find(formats.begin(), formats.end(), format);
    if (format != 0 && it != formats.end())
        ++it;
    // Clearing the error lets a caller tell the end of the list from a clipboard that is not open,
    // as both return 0.
    SetLastError(ERROR_SUCCESS);
    return it == formats.end() ? 0 : *it;
}

BOOL CWnd::OpenClipboard() { return ::OpenClipboard(m_hWnd); }
