/*
 * Keeps listed rows in two parallel arrays, bookmarks packed end to end in one byte block and
 * texts beside them, so that index i means the same row in both. Append calls Grow when the arrays
 * are full, and Find scans from the front. The bookmark length is the stride of the block, so
 * changing it takes a Reset, which drops the entries.
 */
#include "list_cache.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace mfdbcombo {

void ListCache::Reset(DBLENGTH bookmarkLength)
{
    m_length = bookmarkLength;
    m_count = 0;
    m_capacity = 0;
    m_bookmarks.reset();
    m_texts.reset();
}

bool ListCache::Grow()
{
    LONG capacity = m_capacity ? m_capacity * 2 : 16;
    if (capacity <= m_capacity ||
        (m_length && static_cast<size_t>(capacity) > std::numeric_limits<size_t>::max() / m_length))
        return false;
    std::unique_ptr<BYTE[]> bookmarks;
    if (m_length) {
        bookmarks.reset(new (std::nothrow) BYTE[static_cast<size_t>(capacity) * m_length]);
        if (!bookmarks)
            return false;
        if (m_count)
            std::memcpy(bookmarks.get(), m_bookmarks.get(), static_cast<size_t>(m_count) * m_length);
    }
    std::unique_ptr<std::optional<std::string>[]> texts(new (std::nothrow) std::optional<std::string>[capacity]);
    if (!texts)
        return false;
    // Both allocations have succeeded by now, so a refusal above leaves the old arrays whole.
    std::move(m_texts.get(), m_texts.get() + m_count, texts.get());
    m_bookmarks = std::move(bookmarks);
    m_texts = std::move(texts);
    m_capacity = capacity;
    return true;
}

bool ListCache::Append(const BYTE* bookmark, const std::optional<std::string>& text)
{
    if (m_count == m_capacity && !Grow())
        return false;
    try {
        // Copying the text may throw; the count is not yet raised, so the slot stays outside the
        // list.
        m_texts[static_cast<size_t>(m_count)] = text;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // With 8-byte bookmarks, entry 3 starts at byte 24.
    if (m_length)
        std::memcpy(m_bookmarks.get() + static_cast<size_t>(m_count) * m_length, bookmark, m_length);
    ++m_count;
    return true;
}

LONG ListCache::Find(const BYTE* bookmark, DBLENGTH length) const
{
    if (m_length == 0 || length != m_length || !bookmark)
        return -1;
    for (LONG i = 0; i < m_count; ++i)
        if (std::memcmp(Bookmark(i), bookmark, m_length) == 0)
            return i;
    return -1;
}

} // namespace mfdbcombo
