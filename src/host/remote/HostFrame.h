#pragma once
// Once a frame, before the pads are read: the host devices (the window's
// keyboard, mouse and controllers) or the scripted input file advance to
// the frame's time. Extra calls within one video frame do nothing, so every
// loop that reads the pads may call it.
#include <cstdint>

namespace remote {

void HostFrame();

// The remote library's clock in ms: the host's monotonic clock, or the
// script's time while a script drives it. The pad layer's button delays
// use it.
int64_t ClockMs();
void SetClockMs(int64_t ms);

}  // namespace remote
