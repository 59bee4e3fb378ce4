// CSharedFile: a memory file whose bytes are a global memory block, as the
// clipboard and drag data carry them. The block grows in steps of the growth
// size, so its size is the capacity and the file's length may be less.
#pragma once

#include <mfc/file.h>
#include <win32/globalmem.h>

class MFC_API CSharedFile : public CMemFile {
    DECLARE_DYNAMIC(CSharedFile)
public:
    explicit CSharedFile(UINT allocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT growBytes = 4096);
    ~CSharedFile() override;

    // Takes the block over: the file reads its bytes (the whole block is the
    // file's length) and, allowed to grow, writes past them. Closing the file
    // frees the block unless it was detached. A dead handle throws.
    void SetHandle(HGLOBAL block, BOOL allowGrow = TRUE);
    // Hands the block over, written bytes and all; the file is empty after.
    HGLOBAL Detach();

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_length; }
    void SetLength(ULONGLONG length) override;
    ULONGLONG GetPosition() const override { return m_position; }
    void Close() override;

private:
    void Reserve(size_t bytes);
    UINT m_allocFlags;
    UINT m_grow;
    HGLOBAL m_block = nullptr;
    BYTE* m_bytes = nullptr;
    size_t m_capacity = 0;
    size_t m_length = 0;
    size_t m_position = 0;
    BOOL m_allowGrow = TRUE;
};
