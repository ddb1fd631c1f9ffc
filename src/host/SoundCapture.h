#pragma once
// The run's sound capture (--sound-capture FILE): the main sound mix as it
// is made, written as a 16-bit stereo WAV file. Start-up opens the file,
// the audio kit appends what it mixes (from whichever thread mixes), and
// the end of the run completes the header.
#include <cstdint>
#include <string>

namespace platform {

// Creates the file (a regular file only; the path has been checked). False
// with a reason when it cannot be created.
bool SoundCaptureOpen(const std::string& path, std::string* error);
bool SoundCaptureActive();
// Appends frames of 16-bit stereo at the given rate (the first write's rate
// is the file's). Nothing while no capture is open.
void SoundCaptureWrite(const int16_t* stereo, int frames, int rate);
// Completes and closes the file; false (the reason printed) when a write
// failed. True when none was open.
bool SoundCaptureClose();

}  // namespace platform
