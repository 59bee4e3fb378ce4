/*
 * Implements files over POSIX descriptors, a buffered text file, a file in memory and the archive
 * that stores objects in them. System errors become CFileException with a portable cause and the
 * original errno. CArchive collects written bytes and passes them to its file in blocks, while
 * reads go straight through. Objects are written as tags and numbered as they first appear, and
 * loading rebuilds the same numbering, so shared and circular references come back as one object.
 * Call Close on an archive before its file, since that is where write errors surface.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mfc/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win32/codepage.h>
#include <win32/retry.h>

IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

// --- Errors ------------------------------------------------------------------

int CFileException::OsErrorToException(LONG error)
{
    // Several system errors share one cause, and what is not listed becomes genericException. The
    // exact number stays available in m_lOsError.
    switch (error) {
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ENOSPC: return diskFull;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    default: return genericException;
    }
}

BOOL CFileException::GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    const char* name = m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString();
    CString text;
    switch (m_cause) {
    case fileNotFound: text.Format("%s was not found.", name); break;
    case badPath: text.Format("%s contains an incorrect path.", name); break;
    case tooManyOpenFiles: text.Format("%s could not be opened because there are too many open files.", name); break;
    case accessDenied: text.Format("Access to %s was denied.", name); break;
    case diskFull: text.Format("There was not enough space on the disk while accessing %s.", name); break;
    case endOfFile: text.Format("An attempt was made to access %s past its end.", name); break;
    // Without a cause there is no text; the buffer is left alone, and FALSE makes ReportError use
    // its fallbacks.
    case none: return FALSE;
    default: text.Format("An unexpected error occurred while accessing %s.", name); break;
    }
    AfxCopyMessage(text, buffer, size);
    return TRUE;
}

void AfxThrowFileException(int cause, LONG osError, LPCSTR fileName)
{
    throw new CFileException(cause, osError, fileName);
}

BOOL CArchiveException::GetErrorMessage(LPSTR buffer, UINT size, UINT*) const
{
    static const char* texts[] = {"",
                                  "An unexpected error occurred while reading the document.",
                                  "The document was opened for reading only.",
                                  "An attempt was made to read past the end of the document.",
                                  "The document was opened for writing only.",
                                  "The document has an invalid format.",
                                  "The document contains an unexpected object.",
                                  "The document contains an object of an unknown version."};
    // The cause is the index into the table, so the texts must stay in the order of the
    // enumerators and a new cause needs its text here.
    if (m_cause <= none || m_cause > badSchema)
        return FALSE;
    AfxCopyMessage(texts[m_cause], buffer, size);
    return TRUE;
}

// --- CFile ---------------------------------------------------------------------

CFile::CFile(LPCSTR path, UINT flags)
{
    // Open reports failure by its result; the constructor has none, so it turns the collected
    // details into an exception.
    CFileException error;
    if (!Open(path, flags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

BOOL CFile::Open(LPCSTR path, UINT flags, CFileException* error)
{
    // An object can be opened again: the old descriptor is closed first, and an error from that
    // close is thrown.
    if (m_fd >= 0)
        Close();
    m_strFileName = path ? path : "";
    // The access mode sits in the lowest two bits; a value that is neither modeWrite nor
    // modeReadWrite opens for reading. An existing file is emptied by modeCreate unless
    // modeNoTruncate is given too.
    int mode = (flags & 3) == modeWrite ? O_WRONLY : (flags & 3) == modeReadWrite ? O_RDWR : O_RDONLY;
    if (flags & modeCreate)
        mode |= O_CREAT | ((flags & modeNoTruncate) ? 0 : O_TRUNC);
    // O_CLOEXEC keeps the descriptor from passing to programs this process starts.
    m_fd = path ? ::open(path, mode | O_CLOEXEC, 0644) : -1;
    if (m_fd < 0) {
        // Without a path no system call was made and errno says nothing, so the file counts as not
        // found. Otherwise errno is read at once, before another call can change it.
        int os = path ? errno : ENOENT;
        if (error) {
            error->m_cause = CFileException::OsErrorToException(os);
            error->m_lOsError = os;
            error->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    size_t done = 0;
    // A single read may return less than was asked for, so it is repeated. A result below count
    // therefore means the end of the file: asking for 10000 bytes with 6000 left returns 6000.
    while (done < count) {
        ssize_t n =
            win32::RetryOnInterrupt([&] { return ::read(m_fd, static_cast<char*>(buffer) + done, count - done); });
        if (n < 0)
            AfxThrowFileException(CFileException::OsErrorToException(errno), errno, m_strFileName);
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<UINT>(done);
}

void CFile::Write(const void* buffer, UINT count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t n = win32::RetryOnInterrupt(
            [&] { return ::write(m_fd, static_cast<const char*>(buffer) + done, count - done); });
        if (n < 0)
            AfxThrowFileException(CFileException::OsErrorToException(errno), errno, m_strFileName);
        // The system may accept a part of the data; the loop goes on with the rest until
        // everything is written or an error is thrown.
        done += static_cast<size_t>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    // Any origin other than current and end counts from the beginning.
    int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    off_t at = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (at < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        AfxThrowFileException(CFileException::invalidFile, errno, m_strFileName);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG length)
{
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        AfxThrowFileException(CFileException::OsErrorToException(errno), errno, m_strFileName);
}

ULONGLONG CFile::GetPosition() const
{
    off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(at);
}

void CFile::Flush()
{
    // EINVAL is accepted because descriptors such as pipes cannot be synchronised at all, which is
    // no write error.
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL)
        AfxThrowFileException(CFileException::hardIO, errno, m_strFileName);
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    int fd = m_fd;
    // The member is cleared before the close, so that after an exception the object counts as
    // closed and the destructor does not close a number the system may have given to another file.
    m_fd = -1;
    if (::close(fd) != 0)
        AfxThrowFileException(CFileException::hardIO, errno, m_strFileName);
}

// Closes like Close but ignores errors, which suits a path that is already handling one.
void CFile::Abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

CString CFile::GetFileName() const
{
    int cut = std::max(m_strFileName.ReverseFind('/'), m_strFileName.ReverseFind('\\'));
    return m_strFileName.Mid(cut + 1);
}

BOOL CFile::Remove(LPCSTR path)
{
    if (path == nullptr || ::unlink(path) != 0)
        AfxThrowFileException(CFileException::OsErrorToException(path ? errno : ENOENT), errno, path);
    return TRUE;
}

BOOL CFile::Rename(LPCSTR from, LPCSTR to)
{
    if (from == nullptr || to == nullptr || ::rename(from, to) != 0)
        AfxThrowFileException(CFileException::OsErrorToException(errno), errno, from);
    return TRUE;
}

// --- CStdioFile --------------------------------------------------------------------

BOOL CStdioFile::Open(LPCSTR path, UINT flags, CFileException* error)
{
    m_text = !(flags & typeBinary);
    // Bytes read ahead from a file opened earlier must not show up in the new one.
    m_pending.clear();
    m_pendingAt = 0;
    return CFile::Open(path, flags, error);
}

UINT CStdioFile::Read(void* buffer, UINT count)
{
    // Bytes read ahead by ReadString come first.
    UINT done = 0;
    while (done < count && m_pendingAt < m_pending.size())
        static_cast<char*>(buffer)[done++] = m_pending[m_pendingAt++];
    // The file is asked only for what the read-ahead bytes did not cover, so ReadString and Read
    // can be mixed without losing or repeating data.
    return done + CFile::Read(static_cast<char*>(buffer) + done, count - done);
}

BOOL CStdioFile::ReadString(CString& line)
{
    // Collects characters from blocks of 4096 bytes up to the next '\n', which is not kept. FALSE
    // means the end was reached with nothing read; an empty line and a last line without '\n' both
    // return TRUE. "a\r\nb" in text mode gives "a", then "b", then FALSE.
    line.Empty();
    bool any = false;
    for (;;) {
        if (m_pendingAt >= m_pending.size()) {
            m_pending.resize(4096);
            m_pendingAt = 0;
            UINT n = CFile::Read(m_pending.data(), static_cast<UINT>(m_pending.size()));
            // Shrinking to the bytes actually read leaves the buffer empty at the end of the file,
            // so a later call asks the file again.
            m_pending.resize(n);
            if (n == 0)
                return any;
        }
        char c = m_pending[m_pendingAt++];
        any = true;
        if (c == '\n') {
            if (m_text && line.GetLength() > 0 && line[line.GetLength() - 1] == '\r')
                line.Delete(line.GetLength() - 1);
            return TRUE;
        }
        line.AppendChar(c);
    }
}

void CStdioFile::WriteString(LPCSTR text)
{
    if (text == nullptr)
        AfxThrowNotSupportedException();
    if (!m_text) {
        Write(text, static_cast<UINT>(std::strlen(text)));
        return;
    }
    // Text mode puts '\r' before each '\n', so "a\n" goes out as three bytes; binary mode above
    // writes the text unchanged.
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            out += '\r';
        out += *p;
    }
    Write(out.data(), static_cast<UINT>(out.size()));
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from)
{
    // Bytes read ahead belong to the file position the caller sees.
    LONGLONG ahead = static_cast<LONGLONG>(m_pending.size() - m_pendingAt);
    m_pending.clear();
    m_pendingAt = 0;
    // The descriptor stands behind the bytes read ahead, so a relative move has to take them back.
    // With 100 of 4096 bytes consumed, 3996 are ahead, and moving by 10 seeks by -3986, to
    // position 110.
    return CFile::Seek(from == current ? offset - ahead : offset, from);
}

// The unread bytes are subtracted for the same reason: a descriptor at 4096 with 3996 bytes
// pending means position 100.
ULONGLONG CStdioFile::GetPosition() const { return CFile::GetPosition() - (m_pending.size() - m_pendingAt); }

// --- CMemFile ------------------------------------------------------------------------

CMemFile::CMemFile(const BYTE* data, UINT size, UINT growBytes)
    : m_growBytes(growBytes ? growBytes : 1024), m_data(data, data + size)
{
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // Seek allows a position past the end; the test keeps the unsigned subtraction from wrapping,
    // and such a read returns 0.
    size_t n = std::min<size_t>(count, m_data.size() > m_position ? m_data.size() - m_position : 0);
    if (n > 0)
        std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (m_position + count > m_data.size()) {
        // The buffer grows in steps of the growth size.
        size_t wanted = m_position + count;
        // Rounds up to a whole number of steps: 1500 bytes with a step of 1024 reserve 2048. The
        // constructor replaces a step of 0, which would divide by zero here.
        size_t capacity = ((wanted + m_growBytes - 1) / m_growBytes) * m_growBytes;
        m_data.reserve(capacity);
        // The size stays the exact length of the file, apart from the reserved room. A gap left by
        // seeking past the end is filled with zeros.
        m_data.resize(wanted);
    }
    if (count > 0)
        std::memcpy(m_data.data() + m_position, buffer, count);
    m_position += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = from == current ? static_cast<LONGLONG>(m_position)
        : from == end               ? static_cast<LONGLONG>(m_data.size())
                                    : 0;
    // A position before the start is refused, one past the end is accepted, and the buffer does
    // not grow until something is written there.
    if (base + offset < 0)
        AfxThrowFileException(CFileException::badSeek);
    m_position = static_cast<size_t>(base + offset);
    return m_position;
}

void CMemFile::SetLength(ULONGLONG length)
{
    m_data.resize(static_cast<size_t>(length));
    // Shortening the file pulls a position beyond the new end back to it; growing it fills with
    // zeros and leaves the position.
    m_position = std::min(m_position, m_data.size());
}

std::vector<BYTE> CMemFile::Detach()
{
    // The bytes are moved out to the caller, and the object is left as an empty file that can be
    // written again.
    std::vector<BYTE> data = std::move(m_data);
    m_data.clear();
    m_position = 0;
    return data;
}

// --- CArchive ------------------------------------------------------------------------

namespace {

// An object starts with a 16-bit tag: 0 is the null object, 0xFFFF announces a class seen for the
// first time, and a set top bit refers to a class already known. Other values name an earlier
// object, except 0x7FFF, which says that the index follows as a dword with its own top bit as the
// class mark. These values are the stored format, so changing one makes existing archives
// unreadable.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// Far deeper than any object graph the system writes.
constexpr int kMaxLoadDepth = 1000;

} // namespace

CArchive::CArchive(CFile* file, UINT mode, int, void*) : m_file(file), m_mode(mode) {}

CArchive::~CArchive()
{
    // Errors while flushing in a destructor cannot be reported; Close
    // reports them.
    if (m_file && IsStoring() && !(m_mode & bNoFlushOnDelete)) {
        try {
            Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

UINT CArchive::Read(void* buffer, UINT count)
{
    if (!IsLoading())
        throw new CArchiveException(CArchiveException::writeOnly, m_file ? m_file->GetFilePath().GetString() : nullptr);
    // Nothing is read ahead, so the file's position is exactly what has been consumed. The length
    // check for strings depends on that.
    return m_file->Read(buffer, count);
}

void CArchive::Write(const void* buffer, UINT count)
{
    if (!IsStoring())
        throw new CArchiveException(CArchiveException::readOnly, m_file ? m_file->GetFilePath().GetString() : nullptr);
    const BYTE* bytes = static_cast<const BYTE*>(buffer);
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
    // Small writes are gathered and passed on from 4096 bytes up, so a write error can appear well
    // after the call that caused it.
    if (m_buffer.size() >= 4096)
        Flush();
}

void CArchive::Flush()
{
    if (IsStoring() && !m_buffer.empty()) {
        std::vector<BYTE> out;
        // The buffer is emptied before the write, so if that throws, a later Flush does not send
        // the same bytes a second time.
        out.swap(m_buffer);
        m_file->Write(out.data(), static_cast<UINT>(out.size()));
    }
}

void CArchive::Close()
{
    Flush();
    // The file itself stays open, as it belongs to the caller. Without the pointer the destructor
    // has nothing to flush, and the archive must not be read or written any more.
    m_file = nullptr;
}

BOOL CArchive::ReadString(CString& line)
{
    line.Empty();
    BYTE c = 0;
    bool any = false;
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n')
            break;
        line.AppendChar(static_cast<char>(c));
    }
    // One '\r' at the end is dropped, also on a last line that has no '\n'. An empty line returns
    // TRUE, the end of the data FALSE.
    if (line.GetLength() && line[line.GetLength() - 1] == '\r')
        line.Delete(line.GetLength() - 1);
    return any;
}

// Neither a length nor a terminator is written, so text meant for ReadString has to bring its own
// '\n'.
void CArchive::WriteString(LPCSTR text) { Write(text, static_cast<UINT>(std::strlen(text))); }

void CArchive::WriteCount(DWORD_PTR count)
{
    // The count takes the smallest of three forms, and the largest value of a form announces the
    // next. 65534 fits a word, 65535 already needs the dword, and 70000 is written as 0xFFFF and
    // the dword 70000, six bytes in all.
    if (count < 0xFFFF) {
        Put(static_cast<WORD>(count));
        return;
    }
    Put(static_cast<WORD>(0xFFFF));
    if (count < 0xFFFFFFFFu) {
        Put(static_cast<DWORD>(count));
        return;
    }
    Put(static_cast<DWORD>(0xFFFFFFFFu));
    Put(static_cast<ULONGLONG>(count));
}

DWORD_PTR CArchive::ReadCount()
{
    // Undoes WriteCount: the full value 0xFFFF or 0xFFFFFFFF is not a count but leads to the next
    // wider one.
    WORD word = 0;
    Get(word);
    if (word != 0xFFFF)
        return word;
    DWORD dword = 0;
    Get(dword);
    if (dword != 0xFFFFFFFFu)
        return dword;
    ULONGLONG quad = 0;
    Get(quad);
    return static_cast<DWORD_PTR>(quad);
}

CArchive& CArchive::operator<<(float v)
{
    uint32_t bits;
    // Copying the bytes keeps the exact bit pattern and lets the number go out through the integer
    // path; a cast would convert the value instead.
    std::memcpy(&bits, &v, sizeof bits);
    return Put(bits);
}

CArchive& CArchive::operator<<(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return Put(bits);
}

CArchive& CArchive::operator>>(float& v)
{
    uint32_t bits = 0;
    Get(bits);
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    uint64_t bits = 0;
    Get(bits);
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

CArchive& CArchive::operator<<(const CString& v)
{
    // The length is a byte, or 0xFF and a word, or 0xFF 0xFFFF and a dword.
    DWORD length = static_cast<DWORD>(v.GetLength());
    if (length < 0xFF) {
        Put(static_cast<BYTE>(length));
    } else if (length < 0xFFFE) {
        Put(static_cast<BYTE>(0xFF));
        Put(static_cast<WORD>(length));
    } else {
        // Lengths from 0xFFFE up take this form, because the word 0xFFFE is read back as the mark
        // of a 16-bit string. A text of 300 characters uses the form before it: 0xFF and the word
        // 300.
        Put(static_cast<BYTE>(0xFF));
        Put(static_cast<WORD>(0xFFFF));
        Put(length);
    }
    Write(v.GetString(), length);
    return *this;
}

CArchive& CArchive::operator>>(CString& v)
{
    // Reads the three length forms of operator<<, and also strings of 16-bit units, which
    // operator<< does not write.
    BYTE small = 0;
    Get(small);
    DWORD length = small;
    bool wide = false;
    if (small == 0xFF) {
        WORD word = 0;
        Get(word);
        length = word;
        if (word == 0xFFFE) {
            // A 16-bit string follows, with its own length.
            wide = true;
            Get(small);
            length = small;
            if (small == 0xFF) {
                Get(word);
                length = word;
                if (word == 0xFFFF)
                    Get(length);
            }
        } else if (word == 0xFFFF) {
            Get(length);
        }
    }
    // A length past the end of the file is a damaged archive, not an allocation.
    ULONGLONG left = m_file->GetLength() - std::min(m_file->GetLength(), m_file->GetPosition());
    // The length is widened to 64 bits before it is doubled: 0x80000000 units would wrap to 0 in
    // 32 bits and pass the check.
    if (static_cast<ULONGLONG>(length) * (wide ? 2 : 1) > left)
        throw new CArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());
    if (wide) {
        std::u16string text(length, u'\0');
        for (DWORD i = 0; i < length; ++i) {
            WORD unit = 0;
            Get(unit);
            text[i] = static_cast<char16_t>(unit);
        }
        // The units become bytes of the ANSI code page, so the characters in v can differ in
        // number from the stored length.
        v = CString(win32::WideToMultiByte(text, CP_ACP));
        return *this;
    }
    std::string text(length, '\0');
    if (Read(text.data(), length) != length)
        throw new CArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());
    v = CString(text);
    return *this;
}

void CArchive::WriteTag(DWORD index, bool isClass)
{
    // Index 5 becomes 0x0005 for an object and 0x8005 for a class. From 0x7FFF on the index no
    // longer fits beside the marks, so class 0x8000 is written as 0x7FFF and the dword 0x80008000.
    if (index < kBigObjectTag) {
        Put(static_cast<WORD>(isClass ? (kClassTag | index) : index));
    } else {
        Put(kBigObjectTag);
        Put(isClass ? (kBigClassTag | index) : index);
    }
}

void CArchive::WriteObject(const CObject* object)
{
    if (object == nullptr) {
        Put(kNullTag);
        return;
    }
    // An object already stored is written as its number alone, which preserves sharing and ends
    // cycles. Objects are told apart by address, so one must not be freed and its memory reused
    // while the archive is still storing.
    if (auto it = m_stored.find(object); it != m_stored.end()) {
        WriteTag(it->second, false);
        return;
    }
    CRuntimeClass* cls = object->GetRuntimeClass();
    if (auto it = m_stored.find(cls); it != m_stored.end()) {
        WriteTag(it->second, true);
    } else {
        Put(kNewClassTag);
        Put(static_cast<WORD>(cls->m_wSchema));
        WORD length = static_cast<WORD>(std::strlen(cls->m_lpszClassName));
        Put(length);
        Write(cls->m_lpszClassName, length);
        // Classes and objects draw their numbers from one counter, the class before its first
        // object. ReadObject has to add its entries in the same order, or later references point
        // to the wrong one.
        m_stored[cls] = m_nextIndex++;
    }
    // The number is given before Serialize runs, so that a member pointing back at this object
    // finds it.
    m_stored[object] = m_nextIndex++;
    // Serialize serves both directions and is therefore not const, though storing is asked for
    // here.
    const_cast<CObject*>(object)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested)
{
    auto fail = [this](int cause) -> CObject* {
        throw new CArchiveException(cause, m_file ? m_file->GetFilePath().GetString() : nullptr);
    };
    WORD tag = 0;
    Get(tag);
    if (tag == kNullTag)
        return nullptr;
    DWORD index = tag;
    // 0xFFFF has the class bit set as well, so it is excluded by hand. A tag of 0x8003 refers to
    // class entry 3, while 0x0003 refers to object entry 3.
    bool isClass = (tag & kClassTag) != 0 && tag != kNewClassTag;
    if (tag == kBigObjectTag) {
        Get(index);
        isClass = (index & kBigClassTag) != 0;
        index &= ~kBigClassTag;
    } else if (isClass) {
        index = tag & ~kClassTag;
    }
    // m_loaded[0] stands for the null tag.
    if (m_loaded.empty())
        m_loaded.emplace_back(nullptr, false);
    const CRuntimeClass* cls = nullptr;
    if (tag == kNewClassTag) {
        WORD schema = 0, length = 0;
        Get(schema);
        Get(length);
        std::string name(length, '\0');
        if (Read(name.data(), length) != length)
            return fail(CArchiveException::endOfFile);
        cls = CRuntimeClass::FromName(name.c_str());
        if (cls == nullptr)
            return fail(CArchiveException::badClass);
        // Data written by another version of the class is refused before an object is made from
        // it.
        if (cls->m_wSchema != schema)
            return fail(CArchiveException::badSchema);
        m_loaded.emplace_back(cls, true);
    } else {
        if (index >= m_loaded.size())
            return fail(CArchiveException::badIndex);
        if (!isClass) {
            // The flag beside each pointer says whether it is a class or an object. The table
            // holds void pointers, so following a reference to the wrong kind would cast it to an
            // unrelated type.
            if (m_loaded[index].second)
                return fail(CArchiveException::badIndex);
            // The long form of the null tag names the null object too.
            if (index == 0)
                return nullptr;
            auto* object = static_cast<CObject*>(const_cast<void*>(m_loaded[index].first));
            if (requested && !object->IsKindOf(requested))
                return fail(CArchiveException::badClass);
            return object;
        }
        if (!m_loaded[index].second)
            return fail(CArchiveException::badIndex);
        cls = static_cast<const CRuntimeClass*>(m_loaded[index].first);
    }
    // Tested before the object is created, so a class the caller did not ask for is not even
    // constructed.
    if (requested && !cls->IsDerivedFrom(requested))
        return fail(CArchiveException::badClass);
    // Nested objects are read by recursion, and the limit ends the load with an exception before
    // damaged data can use up the stack.
    if (m_loadDepth >= kMaxLoadDepth)
        return fail(CArchiveException::genericException);
    CObject* object = cls->CreateObject();
    if (object == nullptr)
        return fail(CArchiveException::badClass);
    // Everything read from here on belongs to this object; if it fails,
    // none of it may be named again by a later reference.
    const size_t first = m_loaded.size();
    // Entered before Serialize, as when storing, so that references from inside the object back to
    // it can be resolved.
    m_loaded.emplace_back(object, false);
    ++m_loadDepth;
    try {
        object->Serialize(*this);
    } catch (...) {
        --m_loadDepth;
        // Cutting the table back also drops the entries of nested objects and classes added since.
        // The object is deleted after its entry is gone, and the exception goes on to the caller.
        m_loaded.resize(first);
        delete object;
        throw;
    }
    --m_loadDepth;
    // The table keeps a plain pointer for later references; the destructor above does not delete
    // loaded objects, so they are left to the caller.
    return object;
}
