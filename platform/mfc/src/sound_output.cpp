// Sounds through the system's sound library, loaded at run time so that a
// machine without it (or without a sound card) runs the program silently.
// The device is the library's "default" unless VOG_SOUND_DEVICE names
// another (a test writes the samples to a file through the library's file
// device).
#include "sound_output.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The few calls of the library the player makes, by their published
// signatures; the device handle is opaque.
using Open = int (*)(void** pcm, const char* name, int stream, int mode);
using SetParams = int (*)(void* pcm, int format, int access, unsigned channels, unsigned rate, int resample,
                          unsigned latency);
using Write = long (*)(void* pcm, const void* buffer, unsigned long frames);
using Recover = int (*)(void* pcm, int error, int silent);
using Finish = int (*)(void* pcm);
using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);

constexpr int kPlayback = 0;
constexpr int kInterleaved = 3;
constexpr unsigned kLatencyMicroseconds = 100000;

void Quiet(const char*, int, const char*, int, const char*, ...) {}

struct Library {
    Open open = nullptr;
    SetParams setParams = nullptr;
    Write write = nullptr;
    Recover recover = nullptr;
    Finish drain = nullptr;
    Finish drop = nullptr;
    Finish close = nullptr;

    static const Library* Get()
    {
        static const std::unique_ptr<Library> loaded = Load();
        return loaded.get();
    }

private:
    static std::unique_ptr<Library> Load()
    {
        void* handle = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return nullptr;
        auto library = std::make_unique<Library>();
        auto find = [handle](const char* name) { return dlsym(handle, name); };
        library->open = reinterpret_cast<Open>(find("snd_pcm_open"));
        library->setParams = reinterpret_cast<SetParams>(find("snd_pcm_set_params"));
        library->write = reinterpret_cast<Write>(find("snd_pcm_writei"));
        library->recover = reinterpret_cast<Recover>(find("snd_pcm_recover"));
        library->drain = reinterpret_cast<Finish>(find("snd_pcm_drain"));
        library->drop = reinterpret_cast<Finish>(find("snd_pcm_drop"));
        library->close = reinterpret_cast<Finish>(find("snd_pcm_close"));
        if (!library->open || !library->setParams || !library->write || !library->recover || !library->drain ||
            !library->drop || !library->close)
            return nullptr;
        // The library reports a missing card on the error stream; the
        // caller's FALSE says it.
        if (auto quiet = reinterpret_cast<SetErrorHandler>(find("snd_lib_error_set_handler")))
            quiet(&Quiet);
        return library;
    }
};

int SampleFormat(WORD bits)
{
    switch (bits) {
    case 8: return 1; // unsigned 8-bit
    case 16: return 2; // signed 16-bit, little-endian
    case 24: return 32; // signed 24-bit in three bytes, little-endian
    default: return 10; // signed 32-bit, little-endian
    }
}

class Player {
public:
    static Player& Get()
    {
        static Player player;
        return player;
    }

    ~Player() { Stop(); }

    bool Play(const AFX_WAVE& wave, bool async, bool loop, bool noStop)
    {
        std::lock_guard lock(m_calls);
        if (noStop && m_playing.load())
            return false;
        StopLocked();
        const Library* library = Library::Get();
        if (library == nullptr)
            return false;
        const char* named = std::getenv("VOG_SOUND_DEVICE");
        void* pcm = nullptr;
        if (library->open(&pcm, named && *named ? named : "default", kPlayback, 0) < 0 || pcm == nullptr)
            return false;
        if (library->setParams(pcm, SampleFormat(wave.bitsPerSample), kInterleaved, wave.channels,
                               wave.samplesPerSecond, 1, kLatencyMicroseconds) < 0) {
            library->close(pcm);
            return false;
        }
        m_stop = false;
        m_playing = true;
        auto sound = std::make_shared<AFX_WAVE>(wave);
        if (!async) {
            Run(*library, pcm, *sound, loop);
            return true;
        }
        m_thread = std::thread([this, library, pcm, sound, loop] { Run(*library, pcm, *sound, loop); });
        return true;
    }

    void Stop()
    {
        std::lock_guard lock(m_calls);
        StopLocked();
    }

private:
    void StopLocked()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // Writes the frames in steps of about a twentieth of a second, so a
    // stop is heard at once, and never runs further ahead of the clock than
    // the device's latency (a device that takes samples faster than it
    // plays them still plays for the sound's length).
    void Run(const Library& library, void* pcm, const AFX_WAVE& wave, bool loop)
    {
        const size_t frameBytes = static_cast<size_t>(wave.channels) * (wave.bitsPerSample / 8);
        const size_t frames = wave.samples.size() / frameBytes;
        const size_t step = std::max<size_t>(1, wave.samplesPerSecond / 20);
        const auto started = std::chrono::steady_clock::now();
        unsigned long long played = 0;
        bool failed = false;
        do {
            for (size_t at = 0; at < frames && !m_stop && !failed;) {
                const size_t count = std::min(step, frames - at);
                long written = library.write(pcm, wave.samples.data() + at * frameBytes, count);
                if (written < 0) {
                    if (library.recover(pcm, static_cast<int>(written), 1) < 0)
                        failed = true;
                    continue;
                }
                at += static_cast<size_t>(written);
                played += static_cast<unsigned long long>(written);
                const auto due = started + std::chrono::microseconds(played * 1000000ULL / wave.samplesPerSecond) -
                    std::chrono::microseconds(kLatencyMicroseconds);
                while (!m_stop && std::chrono::steady_clock::now() < due)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        } while (loop && !m_stop && !failed);
        if (m_stop || failed)
            library.drop(pcm);
        else
            library.drain(pcm);
        library.close(pcm);
        m_playing = false;
    }

    std::mutex m_calls;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_playing{false};
};

} // namespace

namespace afx {

bool PlayWave(const AFX_WAVE& wave, bool async, bool loop, bool noStop)
{
    return Player::Get().Play(wave, async, loop, noStop);
}

void StopWave() { Player::Get().Stop(); }

} // namespace afx
