// The byte buffers of a table's row replies, kept on the thread that answers
// for the pages to come. A page's rows are let go together once the next
// page is out, and making and freeing a hundred small buffers at a time, as
// every page of a table's load would, costs the host more than finding and
// copying the rows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace testhost {

// A buffer holding these bytes, one kept from an earlier page when there is.
std::vector<std::uint8_t> ReplyBuffer(std::span<const std::uint8_t> bytes);
// Keeps a buffer no longer needed for a later ReplyBuffer on this thread.
void KeepReplyBuffer(std::vector<std::uint8_t>&& buffer);

} // namespace testhost
