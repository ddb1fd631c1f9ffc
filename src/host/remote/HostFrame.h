#pragma once
// Once a frame, before the pads are read: the backend in use brings the
// remotes up to the frame (host/Host.h, HostBackend::InputFrame): the
// window's keyboard, mouse and controllers, or a scripted input file.
// Extra calls within one video frame do nothing, so every loop that reads
// the pads may call it.
#include <cstdint>

namespace remote {

void HostFrame();

// The remote library's clock in ms: the backend's (HostBackend::ClockMs:
// the host's monotonic clock, or the script's time while a script drives
// the remotes). The pad layer's button delays use it. Without a backend
// (tests that drive the library themselves) it is the time last given to
// SetClockMs, or the monotonic clock before any.
int64_t ClockMs();
void SetClockMs(int64_t ms);
// The host's monotonic clock in ms, counted from its first reading.
int64_t MonotonicMs();

}  // namespace remote
