// The list's cache: one entry per listed row, its bookmark of the rowset's
// bookmark length and its text in the active code page (or none for a
// null value). Room grows from nothing to 16 entries and then doubles; an
// entry that finds no room is refused and the cache keeps what it has.
#pragma once

#include <oledb/oledb.h>

#include <memory>
#include <optional>
#include <string>

namespace mfdbcombo {

class ListCache {
public:
    // Empties the cache for rows of the given bookmark length (0: none).
    void Reset(DBLENGTH bookmarkLength);
    // FALSE when there is no room for it; nothing is added then.
    bool Append(const BYTE* bookmark, const std::optional<std::string>& text);

    DBLENGTH BookmarkLength() const { return m_length; }
    LONG Count() const { return m_count; }
    LONG Capacity() const { return m_capacity; }
    const BYTE* Bookmark(LONG index) const { return m_bookmarks.get() + static_cast<size_t>(index) * m_length; }
    const std::optional<std::string>& Text(LONG index) const { return m_texts[static_cast<size_t>(index)]; }
    // The first entry whose bookmark is these bytes; -1 without bookmarks
    // and for a bookmark of another length, which no entry can be.
    LONG Find(const BYTE* bookmark, DBLENGTH length) const;

private:
    bool Grow();

    DBLENGTH m_length = 0;
    LONG m_count = 0;
    LONG m_capacity = 0;
    std::unique_ptr<BYTE[]> m_bookmarks;
    std::unique_ptr<std::optional<std::string>[]> m_texts;
};

} // namespace mfdbcombo
