// Any drag data: the clipboard record either reads an archive within its
// bounds or raises the archive exception; what it read it writes back in no
// more bytes than it was read from (every text in its shortest narrow form,
// the active code page being single-byte).
#include <matrel/clipboard.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile in(data, static_cast<UINT>(size));
    CClipBoardOb record;
    try {
        CArchive ar(&in, CArchive::load);
        record.Serialize(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        return 0;
    }
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        record.Serialize(ar);
        ar.Close();
    }
    if (out.Data().size() > size)
        std::abort();
    return 0;
}
