/*
 * Moves clipboard and drag data between global memory blocks and Qt MIME data. A source owns one
 * block for each format and hands out copies or a MIME object built from them. A data object reads
 * either its own copy of the clipboard or MIME data borrowed from the caller.
 */
#include "transfer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <mfc/clipboard.h>
#include <mfc/oledata.h>
#include <mfc/sharedfile.h>
#include <win32/error.h>

namespace {

// The source the clipboard took over last.
std::unique_ptr<COleDataSource>& ClipboardSource()
{
    thread_local std::unique_ptr<COleDataSource> source;
    return source;
}

// The caller owns the copy; null means the block could not be locked or memory ran out.
HGLOBAL CopyBlock(HGLOBAL block)
{
    const void* bytes = GlobalLock(block);
    if (bytes == nullptr)
        return nullptr;
    SIZE_T size = GlobalSize(block);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
    if (copy && size)
        std::memcpy(GlobalLock(copy), bytes, size);
    if (copy)
        GlobalUnlock(copy);
    GlobalUnlock(block);
    return copy;
}

} // namespace

COleDataSource::~COleDataSource() { Empty(); }

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL block, LPFORMATETC)
{
    HGLOBAL& kept = m_blocks[format];
    // The source owns the block from here on and frees the one it replaces. Caching the same
    // handle again must not free it, as it stays in use.
    if (kept && kept != block)
        GlobalFree(kept);
    kept = block;
}

void COleDataSource::Empty()
{
    for (auto& [format, block] : m_blocks)
        GlobalFree(block);
    m_blocks.clear();
}

std::unique_ptr<QMimeData> COleDataSource::ToMimeData() const
{
    auto data = std::make_unique<QMimeData>();
    for (const auto& [format, block] : m_blocks)
        if (!afx::transfer::Put(*data, format, block))
            return nullptr;
    return data;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD effects, LPCRECT, void*)
{
    std::unique_ptr<QMimeData> data = ToMimeData();
    if (data == nullptr)
        return DROPEFFECT_NONE;
    return AfxDragService().DoDragDrop(*data, effects) & effects;
}

BOOL COleDataSource::SetClipboard()
{
    if (!::OpenClipboard(nullptr))
        return FALSE;
    EmptyClipboard();
    BOOL all = TRUE;
    for (const auto& [format, block] : m_blocks) {
        // The clipboard owns a block it accepts, so it gets a copy and m_blocks stays with this
        // source. After a failure the copy is freed and the remaining formats are still tried.
        HGLOBAL copy = CopyBlock(block);
        if (copy == nullptr || ::SetClipboardData(format, copy) == nullptr) {
            GlobalFree(copy);
            all = FALSE;
        }
    }
    CloseClipboard();
    // The clipboard slot becomes the owner and deletes the source it held before, so this object
    // must come from new. Resetting the slot to the pointer it already holds would delete this
    // object, hence the test.
    if (ClipboardSource().get() != this)
        ClipboardSource().reset(this);
    return all;
}

COleDataObject::~COleDataObject() { Release(); }

BOOL COleDataObject::AttachClipboard()
{
    Release();
    const QMimeData* current = QGuiApplication::clipboard()->mimeData();
    if (current == nullptr)
        return FALSE;
    // A copy, so that the data stays as it was while attached.
    m_owned = std::make_unique<QMimeData>();
    for (const QString& type : current->formats())
        m_owned->setData(type, current->data(type));
    m_data = m_owned.get();
    return TRUE;
}

void COleDataObject::Attach(const QMimeData* data)
{
    Release();
    // The data is borrowed and must outlive the attachment.
    m_data = data;
}

void COleDataObject::Release()
{
    m_data = nullptr;
    m_owned.reset();
    m_formats.clear();
    m_nextFormat = 0;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format, LPFORMATETC) const
{
    return m_data && afx::transfer::Has(*m_data, format);
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format, LPFORMATETC) const
{
    if (m_data == nullptr) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return afx::transfer::Take(*m_data, format);
}

CFile* COleDataObject::GetFileData(CLIPFORMAT format, LPFORMATETC formatEtc) const
{
    HGLOBAL block = GetGlobalData(format, formatEtc);
    if (block == nullptr)
        return nullptr;
    auto file = std::make_unique<CSharedFile>();
    // FALSE keeps the file from growing the block. The caller owns the returned file.
    file->SetHandle(block, FALSE);
    return file.release();
}

void COleDataObject::BeginEnumFormats()
{
    // The list is taken once here, and GetNextFormat then walks it.
    m_formats = m_data ? afx::transfer::Formats(*m_data) : std::vector<UINT>{};
    m_nextFormat = 0;
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC formatEtc)
{
    if (formatEtc == nullptr || m_nextFormat >= m_formats.size())
        return FALSE;
    *formatEtc =
        FORMATETC{static_cast<CLIPFORMAT>(m_formats[m_nextFormat++]), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return TRUE;
}
