#include "reply_buffers.h"

#include <new>

namespace testhost {
namespace {

// Enough for several whole pages; larger buffers are not kept, so that a
// few large replies do not stay held.
constexpr std::size_t kKept = 4096;
constexpr std::size_t kLargestKept = 4096;

std::vector<std::vector<std::uint8_t>>& Kept()
{
    thread_local std::vector<std::vector<std::uint8_t>> kept;
    return kept;
}

} // namespace

std::vector<std::uint8_t> ReplyBuffer(std::span<const std::uint8_t> bytes)
{
    std::vector<std::vector<std::uint8_t>>& kept = Kept();
    if (kept.empty())
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    std::vector<std::uint8_t> buffer = std::move(kept.back());
    kept.pop_back();
    buffer.assign(bytes.begin(), bytes.end());
    return buffer;
}

void KeepReplyBuffer(std::vector<std::uint8_t>&& buffer)
{
    std::vector<std::vector<std::uint8_t>>& kept = Kept();
    if (buffer.capacity() == 0 || buffer.capacity() > kLargestKept || kept.size() >= kKept)
        return;
    try {
        kept.push_back(std::move(buffer));
    } catch (const std::bad_alloc&) {
    }
}

} // namespace testhost
