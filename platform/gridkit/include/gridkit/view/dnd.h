// Drag and drop of grids: the flags of the data source and the drop target,
// and the proxy through which the grid's hooks read dropped data.
#pragma once

#include <gridkit/gridkit_export.h>
#include <mfc/oledata.h>

// What a grid drags and takes.
inline constexpr DWORD GX_DNDSTYLES = 0x04; // the cells' styles (the library's own format)
inline constexpr DWORD GX_DNDTEXT = 0x08; // the cells' text
inline constexpr DWORD GX_DNDCOMPOSE = 0x10; // drops go where the mouse is
inline constexpr DWORD GX_DNDAUTOSCROLL = 0x40; // the grid scrolls while a drag waits at an edge
inline constexpr DWORD GX_DNDEGDESCROLL = 0x80; // the grid scrolls when a drag reaches an edge

// What a drag offers, as the hooks fill it; the source takes each block over.
class GRIDKIT_API CGXNoOleDataSourceProxy {
public:
    explicit CGXNoOleDataSourceProxy(COleDataSource* source) : m_pDataSource(source) {}
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL block, LPFORMATETC formatEtc = nullptr);
    void Empty();
    COleDataSource* GetDataSource() const { return m_pDataSource; }

private:
    COleDataSource* m_pDataSource;
};

// The dropped data as the hooks see it; a block is read within its size.
class GRIDKIT_API CGXNoOleDataObjectProxy {
public:
    explicit CGXNoOleDataObjectProxy(COleDataObject* data) : m_pDataObject(data) {}
    BOOL IsDataAvailable(CLIPFORMAT format) const;
    HGLOBAL GetGlobalData(CLIPFORMAT format) const;
    CFile* GetFileData(CLIPFORMAT format) const;
    // The format's bytes when the block holds at least `minimum` and at most
    // `maximum` of them; FALSE (and nothing read) otherwise.
    BOOL ReadBlock(CLIPFORMAT format, std::vector<BYTE>& bytes, SIZE_T minimum, SIZE_T maximum) const;
    // The text of CF_TEXT up to its end or its block's; FALSE without it.
    BOOL ReadText(CString& text) const;
    COleDataObject* GetDataObject() const { return m_pDataObject; }

private:
    COleDataObject* m_pDataObject;
};
