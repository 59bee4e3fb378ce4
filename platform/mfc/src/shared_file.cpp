/*
 * Implements a memory file whose contents live in a global memory block that can be taken from or
 * given to other code. The block stays locked while the file holds it, which keeps m_bytes usable.
 * Write and SetLength call Reserve before touching new bytes, so the length stays within the
 * capacity.
 */
#include <algorithm>
#include <cstring>
#include <mfc/sharedfile.h>

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT allocFlags, UINT growBytes)
    : CMemFile(growBytes), m_allocFlags(allocFlags), m_grow(growBytes ? growBytes : 4096)
{
}

CSharedFile::~CSharedFile() { Close(); }

// Frees the block held so far, then takes ownership of the new one: Close will free it unless
// Detach is called first.
void CSharedFile::SetHandle(HGLOBAL block, BOOL allowGrow)
{
    Close();
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    if (bytes == nullptr)
        AfxThrowFileException(CFileException::invalidFile);
    m_block = block;
    m_bytes = bytes;
    m_capacity = m_length = GlobalSize(block);
    m_allowGrow = allowGrow;
}

// Hands the unlocked block to the caller, who must free it, and resets the file to empty and
// growable.
HGLOBAL CSharedFile::Detach()
{
    HGLOBAL block = m_block;
    if (block)
        GlobalUnlock(block);
    m_block = nullptr;
    m_bytes = nullptr;
    m_capacity = m_length = m_position = 0;
    m_allowGrow = TRUE;
    return block;
}

void CSharedFile::Close()
{
    if (HGLOBAL block = Detach())
        GlobalFree(block);
}

void CSharedFile::Reserve(size_t bytes)
{
    if (bytes <= m_capacity)
        return;
    // A block adopted without permission to grow can still be written up to its capacity.
    if (m_block && !m_allowGrow)
        AfxThrowMemoryException();
    // Rounds up to whole growth steps: 5000 bytes with a step of 4096 reserve 8192.
    size_t capacity = ((bytes + m_grow - 1) / m_grow) * m_grow;
    if (m_block == nullptr) {
        m_block = GlobalAlloc(m_allocFlags & (GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT), capacity);
        if (m_block == nullptr)
            AfxThrowMemoryException();
    } else {
        GlobalUnlock(m_block);
        if (GlobalReAlloc(m_block, capacity, GMEM_MOVEABLE) == nullptr) {
            // A failed reallocation leaves the old block intact, so it is locked again before
            // throwing and the file remains usable.
            m_bytes = static_cast<BYTE*>(GlobalLock(m_block));
            AfxThrowMemoryException();
        }
    }
    m_bytes = static_cast<BYTE*>(GlobalLock(m_block));
    m_capacity = capacity;
}

UINT CSharedFile::Read(void* buffer, UINT count)
{
    // A position beyond the end reads 0 bytes; the test keeps the unsigned subtraction from
    // wrapping.
    size_t n = std::min<size_t>(count, m_length > m_position ? m_length - m_position : 0);
    if (n)
        std::memcpy(buffer, m_bytes + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

void CSharedFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    Reserve(m_position + count);
    std::memcpy(m_bytes + m_position, buffer, count);
    m_position += count;
    m_length = std::max(m_length, m_position);
}

ULONGLONG CSharedFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = from == current ? static_cast<LONGLONG>(m_position)
        : from == end               ? static_cast<LONGLONG>(m_length)
                                    : 0;
    if (base + offset < 0)
        AfxThrowFileException(CFileException::badSeek);
    m_position = static_cast<size_t>(base + offset);
    return m_position;
}

void CSharedFile::SetLength(ULONGLONG length)
{
    Reserve(static_cast<size_t>(length));
    if (length > m_length)
        std::memset(m_bytes + m_length, 0, static_cast<size_t>(length) - m_length);
    m_length = static_cast<size_t>(length);
    // Shortening the file pulls the position back to the new end.
    m_position = std::min(m_position, m_length);
}
