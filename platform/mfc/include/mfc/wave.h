// Wave sounds: the samples of a RIFF wave file, as the sound service hands
// them to the sound device.
#pragma once

#include <cstddef>
#include <mfc/mfc_export.h>
#include <win32/types.h>
#include <vector>

struct AFX_WAVE {
    WORD channels = 0;
    DWORD samplesPerSecond = 0;
    // 8 (unsigned), 16, 24 or 32 (signed, least significant byte first).
    WORD bitsPerSample = 0;
    // Whole frames, the channels interleaved.
    std::vector<BYTE> samples;
};

// Reads a wave of integer samples (the plain and the extensible format
// record); anything else, a chunk that runs past the end or a sound without
// format or samples is refused with ERROR_INVALID_DATA. Bytes after the
// last whole frame are dropped.
MFC_API BOOL AfxReadWave(const void* bytes, size_t size, AFX_WAVE& wave);
// As AfxReadWave, of a file; ERROR_FILE_NOT_FOUND when it cannot be read.
MFC_API BOOL AfxReadWaveFile(LPCSTR path, AFX_WAVE& wave);
