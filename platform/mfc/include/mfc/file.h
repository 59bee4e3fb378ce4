// Files and archives: CFile over a POSIX descriptor, CStdioFile with text
// lines (CR LF in the file, as the system's text files have them), CMemFile,
// and CArchive's byte layout (little-endian, MFC's string and object tags).
#pragma once

#include <cstdio>
#include <map>
#include <mfc/cstring.h>
#include <mfc/exceptions.h>
#include <vector>

class CDocument;

class MFC_API CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };
    CFileException(int cause = none, LONG osError = -1, LPCSTR fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
    {
    }
    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
    BOOL GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext = nullptr) const override;
    // The cause of an errno value.
    static int OsErrorToException(LONG error);
};

[[noreturn]] MFC_API void AfxThrowFileException(int cause, LONG osError = -1, LPCSTR fileName = nullptr);

class MFC_API CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Throws CFileException when the file cannot be opened.
    CFile(LPCSTR path, UINT flags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE (and the reason in *error) when the file cannot be opened.
    virtual BOOL Open(LPCSTR path, UINT flags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    virtual void Close();
    void Abort();
    const CString& GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;
    BOOL IsOpen() const { return m_fd >= 0; }

    static BOOL Remove(LPCSTR path);
    static BOOL Rename(LPCSTR from, LPCSTR to);

protected:
    int m_fd = -1;
    CString m_strFileName;
};

class MFC_API CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    CStdioFile(LPCSTR path, UINT flags) : CFile(path, flags) {}
    BOOL Open(LPCSTR path, UINT flags, CFileException* error = nullptr) override;
    // The next line without its end; FALSE at the end of the file.
    BOOL ReadString(CString& line);
    // In text mode each "\n" is written as CR LF.
    void WriteString(LPCSTR text);
    UINT Read(void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;

private:
    BOOL m_text = TRUE;
    std::vector<char> m_pending;
    size_t m_pendingAt = 0;
};

class MFC_API CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT growBytes = 1024) : m_growBytes(growBytes ? growBytes : 1024) {}
    CMemFile(const BYTE* data, UINT size, UINT growBytes = 0);
    BOOL Open(LPCSTR, UINT, CFileException* = nullptr) override { return FALSE; }
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_data.size(); }
    void SetLength(ULONGLONG length) override;
    ULONGLONG GetPosition() const override { return m_position; }
    void Flush() override {}
    void Close() override
    {
        m_data.clear();
        m_position = 0;
    }
    const std::vector<BYTE>& Data() const { return m_data; }
    // The bytes written, handed over; the file is empty afterwards.
    std::vector<BYTE> Detach();

private:
    UINT m_growBytes;
    std::vector<BYTE> m_data;
    size_t m_position = 0;
};

class MFC_API CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(int cause = none, LPCSTR fileName = nullptr) : m_cause(cause), m_strFileName(fileName) {}
    int m_cause;
    CString m_strFileName;
    BOOL GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext = nullptr) const override;
};

class MFC_API CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };
    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_mode & load) != 0; }
    BOOL IsStoring() const { return !IsLoading(); }
    CFile* GetFile() const { return m_file; }
    // Reads up to count bytes; fewer only at the end of the file.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    void Flush();
    void Close();
    BOOL ReadString(CString& line);
    void WriteString(LPCSTR text);
    // A count as a word, or 0xFFFF and a dword, or 0xFFFFFFFF and a quad word.
    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();

    // Objects with class tags, each written once and referred to after.
    void WriteObject(const CObject* object);
    CObject* ReadObject(const CRuntimeClass* requested);

    CArchive& operator<<(BYTE v) { return Put(v); }
    CArchive& operator<<(char v) { return Put(static_cast<BYTE>(v)); }
    CArchive& operator<<(WORD v) { return Put(v); }
    CArchive& operator<<(short v) { return Put(static_cast<WORD>(v)); }
    CArchive& operator<<(DWORD v) { return Put(v); }
    CArchive& operator<<(LONG v) { return Put(static_cast<DWORD>(v)); }
    CArchive& operator<<(ULONGLONG v) { return Put(v); }
    CArchive& operator<<(LONGLONG v) { return Put(static_cast<ULONGLONG>(v)); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const CString& v);
    CArchive& operator<<(const CObject* v)
    {
        WriteObject(v);
        return *this;
    }
    CArchive& operator>>(BYTE& v) { return Get(v); }
    CArchive& operator>>(char& v) { return Get(reinterpret_cast<BYTE&>(v)); }
    CArchive& operator>>(WORD& v) { return Get(v); }
    CArchive& operator>>(short& v) { return Get(reinterpret_cast<WORD&>(v)); }
    CArchive& operator>>(DWORD& v) { return Get(v); }
    CArchive& operator>>(LONG& v) { return Get(reinterpret_cast<DWORD&>(v)); }
    CArchive& operator>>(ULONGLONG& v) { return Get(v); }
    CArchive& operator>>(LONGLONG& v) { return Get(reinterpret_cast<ULONGLONG&>(v)); }
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(CString& v);
    CArchive& operator>>(CObject*& v)
    {
        v = ReadObject(nullptr);
        return *this;
    }

    CDocument* m_pDocument = nullptr;

private:
    template <typename T> CArchive& Put(T v)
    {
        BYTE bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<BYTE>(static_cast<uint64_t>(v) >> (8 * i));
        Write(bytes, sizeof bytes);
        return *this;
    }
    template <typename T> CArchive& Get(T& v)
    {
        BYTE bytes[sizeof(T)];
        if (Read(bytes, sizeof bytes) != sizeof bytes)
            throw new CArchiveException(CArchiveException::endOfFile);
        uint64_t value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
        v = static_cast<T>(value);
        return *this;
    }
    void WriteTag(DWORD index, bool isClass);
    CFile* m_file;
    UINT m_mode;
    std::vector<BYTE> m_buffer;
    std::map<const void*, DWORD> m_stored;
    // Loaded classes and objects by index; true for a class.
    std::vector<std::pair<const void*, bool>> m_loaded;
    DWORD m_nextIndex = 1;
    // Objects being loaded inside one another; bounded, since each level is
    // a few bytes of the archive but a stack frame of the reader.
    int m_loadDepth = 0;
};
