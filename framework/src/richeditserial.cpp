#include <mxe/richeditserial.h>

#include <vector>

IMPLEMENT_DYNAMIC(CRichEditSerial, CRichEditCtrl)

namespace {

constexpr UINT kMemoryGrowth = 1024;
constexpr int kArchiveBuffer = 4096;

// The edit stream over an archive's file. What the archive holds back is
// written first, so the stream and the archive keep one order.
DWORD ArchiveStream(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done)
{
    auto* ar = reinterpret_cast<CArchive*>(cookie);
    ar->Flush();
    if (ar->IsStoring()) {
        ar->GetFile()->Write(buffer, static_cast<UINT>(count));
        *done = count;
    } else {
        *done = static_cast<LONG>(ar->GetFile()->Read(buffer, static_cast<UINT>(count)));
    }
    return 0;
}

} // namespace

void CRichEditSerial::Serialize(CArchive& ar) { Stream(ar, FALSE); }

void CRichEditSerial::Stream(CArchive& ar, BOOL selectionOnly)
{
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&ar), 0, &ArchiveStream};
    const int format = SF_RTF | (selectionOnly ? SFF_SELECTION : 0);
    if (ar.IsLoading()) {
        StreamIn(format, stream);
        Invalidate(TRUE);
    } else {
        StreamOut(format, stream);
    }
    if (stream.dwError != 0)
        AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(stream.dwError)),
                              static_cast<LONG>(stream.dwError));
}

CString CRichEditSerial::GetRawRichText()
{
    CMemFile file(kMemoryGrowth);
    {
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        Serialize(ar);
        ar.Close();
    }
    const std::vector<BYTE>& bytes = file.Data();
    // The text ends at the first zero byte, as a C string of the bytes does.
    size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    return CString(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(length));
}

void CRichEditSerial::SetRawRichText(CString rtf)
{
    CMemFile file(kMemoryGrowth);
    file.Write(rtf.GetString(), static_cast<UINT>(rtf.GetLength()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    Serialize(ar);
}
