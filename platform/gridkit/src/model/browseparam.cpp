/*
 * Resets and serializes the settings of a browsing grid. Loading has two halves: LoadMore reads
 * and checks everything into locals and returns a function that puts it in place, so an archive
 * that fails midway leaves the object as it was.
 */
#include <gridkit/model/browseparam.h>

#include <mfc/file.h>
#include <vector>

IMPLEMENT_SERIAL(CGXBrowseParam, CGXGridParam, 1)

void CGXBrowseParam::ResetRecordCount()
{
    m_nRecordLastSeen = -1;
    m_bEOFSeen = FALSE;
}

void CGXBrowseParam::ResetIndexes()
{
    m_awColIndex.RemoveAll();
    m_rowIndex.RemoveAll();
}

void CGXBrowseParam::StoreMore(CArchive& ar)
{
    ar << static_cast<DWORD>(m_awColIndex.GetSize());
    for (INT_PTR i = 0; i < m_awColIndex.GetSize(); ++i)
        ar << m_awColIndex[i];
    ar << m_nRecordStep << m_nWaitCursorThreshold;
}

std::function<void()> CGXBrowseParam::LoadMore(CArchive& ar)
{
    DWORD count = 0;
    ar >> count;
    std::vector<DWORD> colIndex;
    for (DWORD i = 0; i < count; ++i) {
        DWORD col = 0;
        ar >> col;
        colIndex.push_back(col);
    }
    LONG step = 0, threshold = 0;
    ar >> step >> threshold;
    if (step <= 0 || threshold < 0)
        throw new CArchiveException(CArchiveException::genericException);
    return [this, colIndex, step, threshold] {
        m_awColIndex.SetSize(static_cast<INT_PTR>(colIndex.size()));
        for (size_t i = 0; i < colIndex.size(); ++i)
            m_awColIndex[static_cast<INT_PTR>(i)] = colIndex[i];
        m_nRecordStep = step;
        m_nWaitCursorThreshold = threshold;
        // Neither the row index nor the record count is archived, so both start afresh: rows in
        // record order, the end not yet seen.
        m_rowIndex.RemoveAll();
        ResetRecordCount();
    };
}
