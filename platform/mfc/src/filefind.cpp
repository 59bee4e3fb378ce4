/*
 * Takes a snapshot of one directory: FindFile reads every matching entry with its stat data into
 * m_found and sorts it, and the getters then answer from memory. m_next counts the entries stepped
 * onto so far, so the current one sits at m_next - 1 and nothing is current until FindNextFile has
 * run once. A new FindFile first discards the previous search.
 */
#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <memory>
#include <mfc/filefind.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win32/error.h>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

BOOL CFileFind::FindFile(LPCSTR pattern, DWORD)
{
    Close();
    std::string whole = pattern && *pattern ? pattern : "*.*";
    size_t slash = whole.rfind('/');
    std::string dir = slash == std::string::npos ? "." : whole.substr(0, slash == 0 ? 1 : slash);
    std::string mask = slash == std::string::npos ? whole : whole.substr(slash + 1);
    // fnmatch would insist on a dot in the name and miss "README", while on Windows "*.*" matches
    // all names.
    if (mask == "*.*")
        mask = "*";
    std::unique_ptr<DIR, DirCloser> listing(::opendir(dir.c_str()));
    if (!listing) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    m_root = slash == std::string::npos ? CString() : CString(dir.c_str());
    while (dirent* entry = ::readdir(listing.get())) {
        if (::fnmatch(mask.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        Entry found;
        found.name = entry->d_name;
        struct stat st {};
        std::string path = dir + "/" + entry->d_name;
        // An entry that cannot be examined, such as a dangling link, is still listed, without
        // these details.
        if (::stat(path.c_str(), &st) == 0) {
            found.length = static_cast<ULONGLONG>(st.st_size);
            found.written = st.st_mtime;
            found.directory = S_ISDIR(st.st_mode);
            found.readOnly = ::access(path.c_str(), W_OK) != 0;
        }
        m_found.push_back(std::move(found));
    }
    if (m_found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::sort(m_found.begin(), m_found.end(),
              [](const Entry& a, const Entry& b) { return a.name.CompareNoCase(b.name) < 0; });
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_next >= m_found.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    ++m_next;
    // TRUE means that another entry follows the one just made current. With two entries the calls
    // give TRUE, then FALSE with the second entry current, so callers must still handle an entry
    // after FALSE. A third call sets ERROR_NO_MORE_FILES and stays on the last entry.
    return m_next < m_found.size();
}

void CFileFind::Close()
{
    m_found.clear();
    m_root.Empty();
    m_next = 0;
}

const CFileFind::Entry* CFileFind::Current() const
{
    return m_next == 0 || m_next > m_found.size() ? nullptr : &m_found[m_next - 1];
}

CString CFileFind::GetFileName() const
{
    const Entry* e = Current();
    return e ? e->name : CString();
}

CString CFileFind::GetFilePath() const
{
    const Entry* e = Current();
    if (e == nullptr)
        return CString();
    if (m_root.IsEmpty())
        return e->name;
    return m_root == "/" ? m_root + e->name : m_root + "/" + e->name;
}

CString CFileFind::GetFileTitle() const
{
    CString name = GetFileName();
    // A dot at position 0 does not start an extension: ".profile" stays whole, while "a.tar.gz"
    // gives "a.tar".
    int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const
{
    const Entry* e = Current();
    return e ? e->length : 0;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const
{
    const Entry* e = Current();
    if (e == nullptr)
        return FALSE;
    time = CTime(e->written);
    return TRUE;
}

BOOL CFileFind::IsDirectory() const
{
    const Entry* e = Current();
    return e && e->directory;
}

BOOL CFileFind::IsDots() const
{
    const Entry* e = Current();
    return e && e->directory && (e->name == "." || e->name == "..");
}

BOOL CFileFind::IsReadOnly() const
{
    const Entry* e = Current();
    return e && e->readOnly;
}

BOOL CFileFind::IsHidden() const
{
    const Entry* e = Current();
    return e && e->name.GetLength() > 0 && e->name[0] == '.' && !IsDots();
}
