#include <gridkit/model/browseparam.h>

#include <mfc/file.h>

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

void CGXBrowseParam::Serialize(CArchive& ar)
{
    CGXGridParam::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_awColIndex.GetSize());
        for (INT_PTR i = 0; i < m_awColIndex.GetSize(); ++i)
            ar << m_awColIndex[i];
        ar << m_nRecordStep << m_nWaitCursorThreshold;
        return;
    }
    DWORD count = 0;
    ar >> count;
    CDWordArray colIndex;
    for (DWORD i = 0; i < count; ++i) {
        DWORD col = 0;
        ar >> col;
        colIndex.Add(col);
    }
    LONG step = 0, threshold = 0;
    ar >> step >> threshold;
    if (step <= 0 || threshold < 0)
        throw new CArchiveException(CArchiveException::genericException);
    m_awColIndex.RemoveAll();
    m_awColIndex.Append(colIndex);
    m_nRecordStep = step;
    m_nWaitCursorThreshold = threshold;
    m_rowIndex.RemoveAll();
    ResetRecordCount();
}
