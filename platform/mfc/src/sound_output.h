// The sound device the real sound service plays through: the system's
// sound library, loaded when first asked for, one sound at a time.
#pragma once

#include <mfc/wave.h>

namespace afx {

// Opens the device for the wave's format and plays it: at once on a thread
// of its own (async), else before answering; a loop plays until stopped.
// A sound already playing is cut, unless noStop asks to leave it, which
// fails the call instead. FALSE when the device cannot be opened for the
// format (no device, no sound library, busy).
bool PlayWave(const AFX_WAVE& wave, bool async, bool loop, bool noStop);
// Cuts the sound playing, if any.
void StopWave();

} // namespace afx
