// RIFF wave files: a "WAVE" form of chunks, of which the format record and
// the samples are read; every other chunk is passed over.
#include <cstring>
#include <fstream>
#include <iterator>
#include <mfc/wave.h>
#include <win32/error.h>

namespace {

constexpr WORD kPcm = 1;
constexpr WORD kExtensible = 0xFFFE;

// Little-endian, whatever the machine: the bytes 24 08 00 00 (hex) give 2084. The top byte is
// widened first, as shifting 0x80 or more by 24 would reach an int's sign bit.
DWORD Read32(const BYTE* at) { return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<DWORD>(at[3]) << 24); }

WORD Read16(const BYTE* at) { return static_cast<WORD>(at[0] | (at[1] << 8)); }

BOOL Refuse()
{
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
}

} // namespace

// The caller's wave is assigned only after every check has passed, so a refusal leaves it as it
// was.
BOOL AfxReadWave(const void* bytes, size_t size, AFX_WAVE& wave)
{
    const auto* data = static_cast<const BYTE*>(bytes);
    if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Refuse();
    // The form may claim less than the file holds, never more.
    const size_t formEnd = static_cast<size_t>(Read32(data + 4)) + 8;
    // The size field does not count the first 8 bytes: 36 there means a form of 44.
    if (formEnd > size)
        return Refuse();
    AFX_WAVE read;
    bool haveFormat = false, haveSamples = false;
    const BYTE* samples = nullptr;
    size_t sampleBytes = 0;
    for (size_t at = 12; at + 8 <= formEnd;) {
        const BYTE* chunk = data + at;
        const size_t length = Read32(chunk + 4);
        // The loop condition ensures 8 header bytes remain, so this subtraction cannot wrap. Fewer
        // than 8 trailing bytes are ignored.
        if (length > formEnd - at - 8)
            return Refuse();
        const BYTE* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16)
                return Refuse();
            WORD tag = Read16(body);
            if (tag == kExtensible) {
                // The sub-format's first two bytes name the coding.
                if (length < 40 || Read16(body + 24) != kPcm)
                    return Refuse();
                tag = kPcm;
            }
            read.channels = Read16(body + 2);
            read.samplesPerSecond = Read32(body + 4);
            read.bitsPerSample = Read16(body + 14);
            const WORD bits = read.bitsPerSample;
            if (tag != kPcm || read.channels == 0 || read.channels > 8 || read.samplesPerSecond == 0 ||
                read.samplesPerSecond > 384000 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                return Refuse();
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Only noted here, since the format may come later. If a chunk is repeated, the last
            // one counts.
            samples = body;
            sampleBytes = length;
            haveSamples = true;
        }
        // Chunks are padded to an even length.
        at += 8 + length + (length & 1);
    }
    if (!haveFormat || !haveSamples)
        return Refuse();
    // The accepted sample sizes are whole bytes and channels are not 0, so the frame is never 0.
    // Stereo at 16 bits makes 4 bytes, and 1003 sample bytes are cut to 1000.
    const size_t frame = static_cast<size_t>(read.channels) * (read.bitsPerSample / 8);
    sampleBytes -= sampleBytes % frame;
    if (sampleBytes == 0)
        return Refuse();
    // The samples are copied, so the result does not depend on the caller's buffer.
    read.samples.assign(samples, samples + sampleBytes);
    wave = std::move(read);
    return TRUE;
}

BOOL AfxReadWaveFile(LPCSTR path, AFX_WAVE& wave)
{
    std::ifstream file(path ? path : "", std::ios::binary);
    // A null path is replaced before the stream is built, then refused here.
    if (path == nullptr || !file) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // A sound file larger than this is no sound the program plays.
    constexpr std::streamsize kLargest = 64 << 20;
    std::vector<char> bytes;
    file.seekg(0, std::ios::end);
    const std::streamsize size = file.tellg();
    // A failed tellg gives -1. The limit is 67108864 bytes, and a file of exactly that size is
    // still read.
    if (size < 0 || size > kLargest)
        return Refuse();
    file.seekg(0);
    bytes.resize(static_cast<size_t>(size));
    if (!file.read(bytes.data(), size))
        return Refuse();
    return AfxReadWave(bytes.data(), bytes.size(), wave);
}
