#pragma once
// Once a frame, before the pads are read: the host devices (the window's
// keyboard, mouse and controllers) or the scripted input file advance to
// the frame's time. Extra calls within one video frame do nothing, so every
// loop that reads the pads may call it.

namespace remote {

void HostFrame();

}  // namespace remote
