// The byte buffers of a table's row replies, kept on the thread that answers
// for the pages to come. A page's rows are let go together once the next
// page is out, and making and freeing a hundred small buffers at a time, as
// every page of a table's load would, costs the host more than finding and
// copying the rows.
#pragma once

#include <cstdint>
#include <new>
#include <span>
#include <vector>

namespace testhost {

class ReplyBuffers {
public:
    // This thread's buffers: looked up once a page, not once a row.
    static ReplyBuffers& OfThisThread();

    // A buffer holding these bytes, one kept from an earlier page when there is.
    std::vector<std::uint8_t> Take(std::span<const std::uint8_t> bytes)
    {
        if (kept_.empty())
            return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        std::vector<std::uint8_t> buffer = std::move(kept_.back());
        kept_.pop_back();
        buffer.assign(bytes.begin(), bytes.end());
        return buffer;
    }
    // Keeps a buffer no longer needed for a later Take on this thread.
    void Keep(std::vector<std::uint8_t>&& buffer)
    {
        if (buffer.capacity() == 0 || buffer.capacity() > kLargestKept || kept_.size() >= kKept)
            return;
        try {
            kept_.push_back(std::move(buffer));
        } catch (const std::bad_alloc&) {
        }
    }

private:
    // Enough for several whole pages; larger buffers are not kept, so that
    // a few large replies do not stay held.
    static constexpr std::size_t kKept = 4096;
    static constexpr std::size_t kLargestKept = 4096;
    std::vector<std::vector<std::uint8_t>> kept_;
};

} // namespace testhost
