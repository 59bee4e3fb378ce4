/*
 * Offers a growable block of memory as an IStream. Each stream object has its own seek position
 * but shares the bytes with its clones, so a write through one is read by the others, and the
 * bytes live until the last of them is gone. Creation, Write and SetSize hold the size to what 32
 * bits can express, which lets the code narrow sizes to ULONG. StreamContents works through the
 * IStream methods alone and reads a whole stream of any kind into a string.
 */
#include "single_interface.h"

#include <com/stream.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace com {
namespace {

// The mutex sits beside the bytes, not in the stream, because the clones using them must all lock
// the same one.
struct SharedBytes {
    std::mutex mutex;
    std::vector<char> bytes;
};

class MemoryStream final : public SingleInterfaceObject<IStream, &IID_ISequentialStream, &IID_IStream> {
public:
    explicit MemoryStream(std::shared_ptr<SharedBytes> data, uint64_t position = 0)
        : data_(std::move(data)), position_(position)
    {
    }

    HRESULT Read(void* out, ULONG bytes, ULONG* read) override
    {
        if (!out && bytes)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(data_->mutex);
        uint64_t size = data_->bytes.size();
        // Testing for the end first keeps the unsigned subtraction from wrapping. With 10 bytes,
        // position 8 and 4 asked for, n is 2, the position becomes 10 and the answer is S_FALSE.
        ULONG n = position_ >= size ? 0 : static_cast<ULONG>(std::min<uint64_t>(bytes, size - position_));
        if (n)
            std::memcpy(out, data_->bytes.data() + position_, n);
        position_ += n;
        if (read)
            *read = n;
        return n == bytes ? S_OK : S_FALSE;
    }
    HRESULT Write(const void* in, ULONG bytes, ULONG* written) override
    {
        if (!in && bytes)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(data_->mutex);
        uint64_t end = position_ + bytes;
        // Tested before anything changes, so a refused write leaves bytes and position as they
        // were.
        if (end > std::numeric_limits<uint32_t>::max())
            return STG_E_MEDIUMFULL;
        // A write past the end fills the gap with zeros: with 4 bytes and position 6, writing 2
        // grows the data to 8, and bytes 4 and 5 are zero.
        if (end > data_->bytes.size())
            data_->bytes.resize(static_cast<size_t>(end));
        if (bytes)
            std::memcpy(data_->bytes.data() + position_, in, bytes);
        position_ = end;
        if (written)
            *written = bytes;
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        std::lock_guard lock(data_->mutex);
        // An unknown origin gives -1, which none of the known ones can, and is refused below.
        int64_t base = origin == STREAM_SEEK_SET ? 0
            : origin == STREAM_SEEK_CUR          ? static_cast<int64_t>(position_)
            : origin == STREAM_SEEK_END          ? static_cast<int64_t>(data_->bytes.size())
                                                 : -1;
        if (base < 0)
            return STG_E_INVALIDFUNCTION;
        int64_t target = base + move.QuadPart;
        if (target < 0)
            return STG_E_INVALIDFUNCTION;
        // A position past the end is accepted without growing the data: Read finds nothing there,
        // and only a Write extends the bytes up to it.
        position_ = static_cast<uint64_t>(target);
        if (newPosition)
            newPosition->QuadPart = position_;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        if (size.QuadPart > std::numeric_limits<uint32_t>::max())
            return STG_E_MEDIUMFULL;
        std::lock_guard lock(data_->mutex);
        // Growth is filled with zeros. Positions are not moved, so after a cut this stream or a
        // clone may stand past the end.
        data_->bytes.resize(static_cast<size_t>(size.QuadPart));
        return S_OK;
    }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        std::vector<char> chunk;
        {
            // The bytes are copied out and the lock dropped before the target's Write. The target
            // may be a clone using the same mutex, and a std::mutex cannot be locked twice by one
            // thread.
            std::lock_guard lock(data_->mutex);
            uint64_t size = data_->bytes.size();
            uint64_t n = position_ >= size ? 0 : std::min<uint64_t>(bytes.QuadPart, size - position_);
            chunk.assign(data_->bytes.begin() + static_cast<ptrdiff_t>(position_),
                         data_->bytes.begin() + static_cast<ptrdiff_t>(position_ + n));
            position_ += n;
        }
        ULONG done = 0;
        HRESULT hr = target->Write(chunk.data(), static_cast<ULONG>(chunk.size()), &done);
        // This is what was taken from here, and the position has moved on by as much, even if the
        // target wrote less or failed.
        if (read)
            read->QuadPart = chunk.size();
        if (written)
            written->QuadPart = done;
        return hr;
    }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(data_->mutex);
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = data_->bytes.size();
        stat->grfMode = STGM_READWRITE;
        return S_OK;
    }
    HRESULT Clone(IStream** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        // The clone starts where this stream stands, then moves on its own.
        uint64_t position = 0;
        {
            std::lock_guard lock(data_->mutex);
            position = position_;
        }
        *out = new (std::nothrow) MemoryStream(data_, position);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    ~MemoryStream() override = default;

    std::shared_ptr<SharedBytes> data_;
    uint64_t position_; // guarded by data_->mutex
};

} // namespace

HRESULT CreateMemoryStream(const void* bytes, size_t size, IStream** out)
{
    // Null bytes are accepted with size 0 and give an empty stream. Otherwise the bytes are
    // copied, so the caller's buffer need not outlive the call.
    if (!out || (size && !bytes))
        return E_INVALIDARG;
    *out = nullptr;
    if (size > std::numeric_limits<uint32_t>::max())
        return STG_E_MEDIUMFULL;
    auto data = std::make_shared<SharedBytes>();
    if (size)
        data->bytes.assign(static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size);
    *out = new (std::nothrow) MemoryStream(std::move(data));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT StreamContents(IStream* stream, std::string& bytes)
{
    if (!stream)
        return E_INVALIDARG;
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{};
    HRESULT hr = stream->Seek(zero, STREAM_SEEK_CUR, &position);
    if (FAILED(hr))
        return hr;
    STATSTG stat{};
    // STATFLAG_NONAME asks for no name, so there is no string to free.
    hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    bytes.assign(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
    hr = stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    if (SUCCEEDED(hr) && !bytes.empty())
        hr = stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    // A clone may cut the data between Stat and Read. The string is then trimmed to what was read,
    // and the S_FALSE of a short read counts as success.
    bytes.resize(read);
    LARGE_INTEGER back{};
    back.QuadPart = static_cast<LONGLONG>(position.QuadPart);
    HRESULT restore = stream->Seek(back, STREAM_SEEK_SET, nullptr);
    // The position is put back even after a failed read, whose error goes before one from the
    // restoring seek.
    return FAILED(hr) ? hr : restore;
}

} // namespace com
