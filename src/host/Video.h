#pragma once
// The video interface. The picture is a platform::Framebuffer (640 x 480);
// the game hands the next one over with VISetNextFrameBuffer, makes its
// settings take effect with VIFlush, and waits for the vertical retrace with
// VIWaitForRetrace. Retraces come at 60 Hz (50 Hz when the console is set to
// 50 Hz), on a fixed grid from VIInit; at each retrace the flushed picture
// is shown: in the window of the windowed build, scaled to 4:3 or 16:9 as
// the console's aspect setting says, or only kept in memory when headless.
#include <cstdint>

#include "host/Framebuffer.h"
#include "host/OSTime.h"

struct GXRenderModeObj;

enum : uint32_t {
    VI_TVFORMAT_NTSC = 0,
    VI_TVFORMAT_PAL = 1,
    VI_TVFORMAT_MPAL = 2,
    VI_TVFORMAT_EURGB60 = 5,
};

enum : uint32_t { VI_SCANMODE_INT = 0, VI_SCANMODE_DS = 1, VI_SCANMODE_PROG = 2 };
enum : uint32_t { VI_FIELD_ABOVE = 1, VI_FIELD_BELOW = 0 };

// Starts the retrace clock (platform::Startup does this too).
void VIInit();
// Accepts the render mode; the host picture is always 640 x 480.
void VIConfigure(const GXRenderModeObj* mode);
// The picture to show from the next flush on. Must stay valid while shown.
void VISetNextFrameBuffer(platform::Framebuffer* frameBuffer);
// Blanks the output (true) or shows the picture again, from the next flush.
void VISetBlack(bool black);
// Makes the settings given since the last flush take effect at the next
// retrace.
void VIFlush();
// On the fixed clock (headless runs), a pass of the game's loop that handed
// over no picture (a screen covered while the loading icon holds the game's
// drawing) still lasts a retrace, as on the console: the game's clock then
// goes on, and what waits on it (a fade, a script's timer) ends. `clockBefore`
// is OSGetTime() from the pass's start. Nothing without the fixed clock.
void VIEndLoopPass(OSTime clockBefore);
// Waits for the next vertical retrace (where the flushed picture is shown).
void VIWaitForRetrace();
uint32_t VIGetRetraceCount();
// EURGB60 for a European console set to 60 Hz, PAL when set to 50 Hz.
uint32_t VIGetTvFormat();
// 1: a cable able to carry progressive output is present (always here).
uint32_t VIGetDTVStatus();
uint32_t VIGetScanMode();
uint32_t VIGetNextField();

namespace platform {

// Ends the run (power-off request) after this many shown frames; 0: never.
void VideoSetFrameLimit(int frames);
// Unpaced: retrace waits return at once, each one a retrace of its own, so
// frames run as fast as the machine draws them (frame-rate runs).
void VideoSetUnpaced(bool on);
// The retrace waits so far that slept until their retrace was due (a test
// tells unpaced waits by it, however slowly the machine runs).
uint64_t VideoPacedWaits();
// Frames shown since start-up.
uint32_t VideoShownFrames();
// The last picture shown while the output was not blanked; false before the
// first one.
bool VideoLastPicture(Framebuffer* out);
// On: the shown buffer is copied into its picture by a thread of the video's
// own while the game goes on, for a game that writes its buffers only
// through display copies (GXCopyDisp waits, by VideoFinishCopyOf, until the
// buffer it writes is copied). Off (the default): copied at the retrace, so
// a buffer may be written in any way once the wait returns.
void VideoCopyInBackground(bool on);
// Returns once no picture is being copied out of buffer.
void VideoFinishCopyOf(const Framebuffer* buffer);
// The picture's shift in whole pixels, right and down (left and up when
// negative), from the next flush on: the player's screen position. What
// it uncovers is black. 0, 0 at start-up.
void VideoSetPictureShift(int dx, int dy);

}  // namespace platform
