/*
 * Checks the help, sound and wave reading functions, first against scripted services and then
 * against the real sound service. The scripted tests look at which request a call turns into. The
 * wave tests build files in memory from small byte helpers, so that one field or length at a time
 * can be made wrong. The fixture for real sound writes such files to a temporary directory, points
 * the device at a raw output file there, and compares the bytes that arrive with the samples that
 * went in.
 */
#include <vogtesting/environment.h>
#include <vogtesting/gui.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <gtest/gtest.h>
#include <mfc/shell.h>
#include <mfc/wave.h>
#include <string>
#include <win32/error.h>

namespace {

TEST(Help, WinHelpOpensTheHtmlFileAtTheContextsAnchor)
{
    struct Case {
        const char* file;
        UINT command;
        ULONG_PTR data;
        const char* opened;
    };
    // A .hlp or .chm ending in either case becomes .html, and a window name after ">" is dropped.
    // A dot in a directory name is no ending, so /opt/v1.2/readme stays as it is. Only the two
    // context commands add the number as an anchor: 0x20000 + 128 is 131072 + 128, which gives
    // #131200.
    const Case cases[] = {
        {"/opt/tolvqd/tolvqd.hlp", HELP_CONTEXT, 0x20000 + 128, "/opt/tolvqd/tolvqd.html#131200"},
        {"tolvqd.chm", HELP_CONTEXTPOPUP, 7, "tolvqd.html#7"},
        {"tolvqd.HLP>main", HELP_FINDER, 0, "tolvqd.html"},
        {"manual.html", HELP_INDEX, 0, "manual.html"},
        {"/opt/v1.2/readme", HELP_CONTENTS, 0, "/opt/v1.2/readme"},
    };
    for (const Case& c : cases) {
        // Fresh services for each case keep the count at one call and the index at 0.
        CScriptedServices services;
        CScopedServices scope(services);
        EXPECT_TRUE(WinHelp(nullptr, c.file, c.command, c.data)) << c.file;
        ASSERT_EQ(services.calls.size(), 1u) << c.file;
        EXPECT_EQ(services.calls[0].kind, "ShellExecute");
        EXPECT_STREQ(services.calls[0].text, c.opened);
        EXPECT_STREQ(services.calls[0].caption, "open");
    }
    // Quitting help succeeds with nothing to open, while an unknown command or a null file fails.
    // None of the three may reach the shell, so the list stays empty to the end.
    CScriptedServices services;
    CScopedServices scope(services);
    EXPECT_TRUE(WinHelp(nullptr, "tolvqd.hlp", HELP_QUIT, 0));
    EXPECT_FALSE(WinHelp(nullptr, "tolvqd.hlp", 0x0105, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(WinHelp(nullptr, nullptr, HELP_CONTEXT, 1));
    EXPECT_TRUE(services.calls.empty());
}

TEST(Sound, SoundsGoThroughTheSoundService)
{
    CScriptedServices services;
    CScopedServices scope(services);
    EXPECT_TRUE(sndPlaySound("/opt/tolvqd/sounds/trade.wav", SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(PlaySound("/opt/tolvqd/sounds/alert.wav", nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(MessageBeep(0x30));
    ASSERT_EQ(services.calls.size(), 3u);
    EXPECT_STREQ(services.calls[0].text, "/opt/tolvqd/sounds/trade.wav");
    // The flags arrive as the caller gave them: sndPlaySound does not add SND_FILENAME on the way.
    EXPECT_EQ(services.calls[0].type, SND_ASYNC | SND_NODEFAULT);
    EXPECT_EQ(services.calls[1].type, SND_FILENAME | SND_ASYNC);
    EXPECT_EQ(services.calls[2].kind, "MessageBeep");
    services.soundDevices = 0;
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    services.soundDevices = 2;
    EXPECT_EQ(waveOutGetNumDevs(), 2u);
}

// A wave file's bytes: a format record of the tag, channels, rate and bits,
// then the chunks given.
std::string Le(uint32_t value, int bytes)
{
    // Lowest byte first, as wave files store numbers: Le(5000, 4) is 5000 = 0x1388 and gives the
    // bytes 88 13 00 00.
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// The size field counts the body alone. An odd body gets one zero byte after it that the size
// leaves out, so the next chunk starts at an even offset: 99 bytes are stored as size 99 followed
// by 100 bytes.
std::string Chunk(const std::string& id, const std::string& body)
{
    return id + Le(static_cast<uint32_t>(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

std::string Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    // Bytes in one frame, that is one sample for each channel: 2 channels of 16 bits give 4, and
    // at 22050 frames a second the byte rate is 88200. The division rounds down, so the 4-bit mono
    // case carries an align of 0.
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return Chunk("fmt ", Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * align, 4) + Le(align, 2) + Le(bits, 2));
}

std::string Riff(const std::string& chunks)
{
    // The form's size counts the "WAVE" tag and the chunks, but not the eight bytes of "RIFF" and
    // the size itself.
    return "RIFF" + Le(static_cast<uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}

// The bytes run 1, 8, 15 and so on, wrapping at 256, so a shifted or lost byte shows in a
// comparison. A shorter run is always the beginning of a longer one, which the dropped part frame
// case relies on.
std::string Samples(size_t bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes; ++i)
        out += static_cast<char>(i * 7 + 1);
    return out;
}

TEST(Wave, IntegerSamplesAreReadAndEverythingElseRefused)
{
    const std::string stereo16 = Samples(400);
    // Here the tag 0xFFFE defers to the two bytes that begin the sub-format, 1 for integer
    // samples. The remaining 14 bytes are filler, and the case still expects the file to be read,
    // so the reader must not insist on their value. One 24-bit channel makes 3-byte frames, hence
    // 24000 bytes a second at 8000.
    const std::string extensibleFormat =
        Chunk("fmt ",
              Le(0xFFFE, 2) + Le(1, 2) + Le(8000, 4) + Le(24000, 4) + Le(3, 2) + Le(24, 2) + Le(22, 2) + Le(24, 2) +
                  Le(4, 4) + Le(1, 2) + std::string(14, 'x'));
    struct Case {
        const char* what;
        std::string bytes;
        bool read;
        WORD channels, bits;
        DWORD rate;
        size_t samples;
    };
    // Some lengths are chosen to cross a limit. 402 bytes of 4-byte frames hold 100 whole frames
    // and 2 bytes over, so 400 remain. The form cut to 40 bytes was 54 long and still claims 46
    // after its first eight. The LIST chunk has a 5-byte body, so the reader finds the format only
    // if it skips the padding byte.
    const Case cases[] = {
        {"16-bit stereo", Riff(Format(1, 2, 22050, 16) + Chunk("data", stereo16)), true, 2, 16, 22050, 400},
        {"8-bit mono after a list chunk of odd length",
         Riff(Chunk("LIST", "INFOx") + Format(1, 1, 11025, 8) + Chunk("data", Samples(99))), true, 1, 8, 11025, 99},
        {"the extensible record", Riff(extensibleFormat + Chunk("data", Samples(30))), true, 1, 24, 8000, 30},
        {"a part frame at the end is dropped", Riff(Format(1, 2, 8000, 16) + Chunk("data", Samples(402))), true, 2, 16,
         8000, 400},
        {"not a wave", "RIFF" + Le(4, 4) + "AVI ", false, 0, 0, 0, 0},
        {"no format", Riff(Chunk("data", Samples(10))), false, 0, 0, 0, 0},
        {"no samples", Riff(Format(1, 1, 8000, 8)), false, 0, 0, 0, 0},
        {"compressed samples", Riff(Format(2, 1, 8000, 4) + Chunk("data", Samples(10))), false, 0, 0, 0, 0},
        {"no channels", Riff(Format(1, 0, 8000, 16) + Chunk("data", Samples(10))), false, 0, 0, 0, 0},
        {"12-bit samples", Riff(Format(1, 1, 8000, 12) + Chunk("data", Samples(10))), false, 0, 0, 0, 0},
        {"a data chunk longer than the file", Riff(Format(1, 1, 8000, 8) + "data" + Le(5000, 4) + Samples(10)), false,
         0, 0, 0, 0},
        {"a form longer than the file", Riff(Format(1, 1, 8000, 8) + Chunk("data", Samples(10))).substr(0, 40), false,
         0, 0, 0, 0},
        {"a format record cut short", Riff(Chunk("fmt ", Le(1, 2) + Le(1, 2)) + Chunk("data", Samples(10))), false, 0,
         0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AFX_WAVE wave;
        // Cleared so that an error left by an earlier case cannot satisfy the check on a refused
        // file.
        SetLastError(0);
        ASSERT_EQ(AfxReadWave(c.bytes.data(), c.bytes.size(), wave) != FALSE, c.read);
        if (!c.read) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
            continue;
        }
        EXPECT_EQ(wave.channels, c.channels);
        EXPECT_EQ(wave.bitsPerSample, c.bits);
        EXPECT_EQ(wave.samplesPerSecond, c.rate);
        ASSERT_EQ(wave.samples.size(), c.samples);
        EXPECT_EQ(std::string(wave.samples.begin(), wave.samples.end()), Samples(c.samples));
    }
    AFX_WAVE wave;
    EXPECT_FALSE(AfxReadWaveFile("/nonexistent/trade.wav", wave));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The real sound service, its device the sound library's file device, so
// what reaches the device can be read back.
struct RealSound : testing::Test {
    // The process number in the name keeps test programs running at the same time out of each
    // other's files.
    QString dir = QDir::temp().filePath(QStringLiteral("mfc_sound_%1").arg(QCoreApplication::applicationPid()));
    QString played = dir + "/played.raw";

    void SetUp() override
    {
        QDir().mkpath(dir);
        // The raw format writes samples without a header, so the file's bytes can be compared
        // directly with those of the data chunk.
        Device("file:FILE=" + played.toStdString() + ",FORMAT=raw");
    }
    void TearDown() override
    {
        // An asynchronous sound may still be writing into the directory, so it is stopped before
        // the directory is removed.
        PlaySound(nullptr, nullptr, 0);
        QDir(dir).removeRecursively();
    }
    void Device(const std::string& name) { environment.Set("VOG_SOUND_DEVICE", name); }
    vogtesting::ScopedEnvironment environment;
    std::string File(const char* name, const std::string& bytes) const
    {
        QFile file(dir + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return file.fileName().toStdString();
    }
    // A file that cannot be opened reads as empty rather than failing, so a test can poll before
    // the device has created it.
    std::string Played() const
    {
        QFile file(played);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = file.readAll();
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
};

TEST_F(RealSound, AFileIsPlayedAsynchronouslyByItsNameAndItsSamplesReachTheDevice)
{
    // A fifth of a second of 16-bit stereo.
    const std::string samples = Samples(4 * 1600);
    const std::string trade = File("trade.wav", Riff(Format(1, 2, 8000, 16) + Chunk("data", samples)));
    ASSERT_TRUE(PlaySound(trade.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP));
    // The call has returned before the sound is over, so the test keeps processing events until
    // the whole length has arrived.
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return Played().size() >= samples.size(); }));
    EXPECT_EQ(Played(), samples);

    // Played before the call answers.
    const std::string beep = File("beep.wav", Riff(Format(1, 1, 8000, 8) + Chunk("data", Samples(80))));
    ASSERT_TRUE(sndPlaySound(beep.c_str(), SND_SYNC | SND_NODEFAULT));
    // No waiting here: SND_SYNC has finished writing on return. The file holds just these 80 bytes
    // and not the 6400 before them, as each sound starts the output afresh.
    EXPECT_EQ(Played(), Samples(80));

    // What cannot be played fails without the default sound.
    const std::string damaged = File("damaged.wav", Riff(Format(1, 1, 8000, 8)).substr(0, 30));
    for (const std::string& name : {std::string("/nonexistent/trade.wav"), damaged})
        EXPECT_FALSE(PlaySound(name.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT)) << name;
    EXPECT_TRUE(PlaySound("/nonexistent/trade.wav", nullptr, SND_FILENAME | SND_ASYNC)) << "the bell instead";
    // The new name counts for the next sound, so a file that played a moment ago now fails for
    // want of a device.
    Device("no_such_device");
    EXPECT_FALSE(PlaySound(trade.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
}

TEST_F(RealSound, ASoundPlayingIsCutUnlessTheNextAsksNotTo)
{
    // 800 samples at 8000 a second last a tenth of a second; SND_LOOP is what keeps the device
    // busy for the next call.
    const std::string loop = File("loop.wav", Riff(Format(1, 1, 8000, 8) + Chunk("data", Samples(800))));
    const std::string other = File("other.wav", Riff(Format(1, 1, 8000, 8) + Chunk("data", Samples(8))));
    ASSERT_TRUE(PlaySound(loop.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP | SND_NODEFAULT));
    EXPECT_FALSE(PlaySound(other.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP | SND_NODEFAULT))
        << "the device is busy";
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0)) << "stops the loop";
    ASSERT_TRUE(PlaySound(other.c_str(), nullptr, SND_FILENAME | SND_SYNC | SND_NOSTOP | SND_NODEFAULT));
    EXPECT_EQ(Played(), Samples(8));
}

TEST_F(RealSound, BeepPlaysASquareWaveOfTheFrequencyForTheDuration)
{
    ASSERT_TRUE(Beep(256, 100));
    const std::string tone = Played();
    ASSERT_EQ(tone.size(), 2u * 2205u) << "a tenth of a second at 22,050 samples a second";
    auto sample = [&](size_t i) {
        // Joins two bytes, low one first, into a signed sample. Going through uint8_t matters: a
        // plain char of 0x80 or more could be sign-extended and spoil the high byte.
        return static_cast<int16_t>(static_cast<uint8_t>(tone[2 * i]) | (static_cast<uint8_t>(tone[2 * i + 1]) << 8));
    };
    int changes = 0;
    // Starts at 1 because each sample is compared with the one before it. At 256 Hz a tenth of a
    // second has 25.6 periods, so about 51 changes; the margin of 2 allows for where the wave
    // begins and ends.
    for (size_t i = 1; i < 2205; ++i) {
        EXPECT_EQ(std::abs(sample(i)), 8000);
        changes += sample(i) != sample(i - 1);
    }
    EXPECT_NEAR(changes, 2 * 256 / 10, 2) << "two changes a period";
    SetLastError(0);
    EXPECT_FALSE(Beep(20, 100)) << "below what a speaker sounds";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
