// CFileFind: the files of a directory whose names match a pattern with "*"
// and "?", compared without case as the system's file names were. The
// entries come in name order, "." and ".." among them as a directory lists.
#pragma once

#include <mfc/cstring.h>
#include <mfc/timevalues.h>
#include <vector>

class MFC_API CFileFind {
public:
    CFileFind() = default;
    virtual ~CFileFind() = default;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // FALSE (last error ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND) when
    // nothing matches; "*.*" matches every name, as it did.
    BOOL FindFile(LPCSTR pattern = nullptr, DWORD flags = 0);
    // Moves to the next match; FALSE when the match it moved to is the last.
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    // The name without its extension.
    CString GetFileTitle() const;
    CString GetRoot() const { return m_root; }
    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(CTime& time) const;
    BOOL IsDirectory() const;
    BOOL IsDots() const;
    BOOL IsReadOnly() const;
    BOOL IsHidden() const;

private:
    struct Entry {
        CString name;
        ULONGLONG length = 0;
        time_t written = 0;
        bool directory = false;
        bool readOnly = false;
    };
    const Entry* Current() const;
    CString m_root;
    std::vector<Entry> m_found;
    // The entry FindNextFile moved to; none before the first call.
    size_t m_next = 0;
};
