#pragma once
// Full-screen movies (the intro movies at boot). Play_Video takes over the
// screen and the main thread until the movie ends or the player skips it
// (any of A, B, Z or C released once two seconds have passed). Movies are
// decoded by the host's movie decoder (host/movie), behind the same calls
// the console's movie library offered (BinkOpen, BinkDoFrame, ...), so the
// disc-error handling can pause, reopen and resume the movie through the
// `Bink` global. Decoded frames land in frame memory the player provides
// (the texture set), are turned into a picture texture and drawn as one
// quad, centred, 360 lines high on a 4:3 screen for a 480-line movie.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "host/gx/GX.h"

namespace movie {
class MovieDecoder;
}

// One plane of one frame buffer: whether the movie needs it, its memory and
// the bytes from one row to the next.
struct BINKFRAMEPLANE {
    int32_t Allocate = 0;
    void* Buffer = nullptr;
    uint32_t BufferPitch = 0;
};

struct BINKFRAMEPLANESET {
    BINKFRAMEPLANE YPlane;
    BINKFRAMEPLANE cRPlane;
    BINKFRAMEPLANE cBPlane;
    BINKFRAMEPLANE APlane;
};

constexpr int BINKMAXFRAMEBUFFERS = 2;

// The frame buffers a movie decodes into: their count, plane sizes and the
// buffer that holds the current frame (FrameNum).
struct BINKFRAMEBUFFERS {
    int32_t TotalFrames = 0;
    uint32_t YABufferWidth = 0;
    uint32_t YABufferHeight = 0;
    uint32_t cRcBBufferWidth = 0;
    uint32_t cRcBBufferHeight = 0;
    uint32_t FrameNum = 0;
    BINKFRAMEPLANESET Frames[BINKMAXFRAMEBUFFERS];
};

struct BinkMovieState;

// An open movie. The four counters come first, as callers read them:
// frame numbers count from 1.
struct BINK {
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Frames = 0;
    uint32_t FrameNum = 0;  // the current frame
    std::unique_ptr<BinkMovieState> state;
    ~BINK();
};
using HBINK = BINK*;

// The open movie, or null.
inline HBINK Bink = nullptr;
// Set for the whole of Play_Video; the disc-error handling reads it.
inline bool g_bBinkMoviePlaying = false;
// The frame to resume at after a disc error.
inline unsigned int g_uBinkMovieLastFrame = 0;
// Which movie plays, set by the caller (the disc-error handling reopens it
// by this): 2 the sting, which is drawn at its own height on a 4:3 screen,
// 1 the title movie, 256 none.
inline std::atomic<int32_t> g_binkState{256};

// Drawing parameters, set per movie.
inline float Width_scale = 1.0f;
inline float Height_scale = 1.0f;
inline float Video_adjust = 1.0f;
inline float X_adjust = 0.0f;
inline float Y_adjust = 0.0f;
inline float Alpha_level = 1.0f;
inline int Loop_current = 0;

// The frame memory of a movie and what draws it. On the console each plane
// was a texture sampled through offset textures; here each buffer's planes
// are turned into one RGBA8 picture texture when the buffer is complete.
struct BINKTEXTURESET {
    BINKFRAMEBUFFERS bink_buffers;
    GXTexObj picture[BINKMAXFRAMEBUFFERS] = {};
    uint8_t* pictureMemory[BINKMAXFRAMEBUFFERS] = {};
    uint32_t pictureWidth = 0;  // the picture texture's size (the movie's, rounded up to whole tiles)
    uint32_t pictureHeight = 0;
    uint8_t* base = nullptr;  // the one block holding everything
    uint32_t framesize = 0;   // bytes per frame buffer
    bool drawing[BINKMAXFRAMEBUFFERS] = {};
};
inline BINKTEXTURESET texture_set;

// What the game lends the movie player, and its clock. Null members keep
// the least behaviour: no reset or disc handling, no skip, and the clock of
// the frames shown (the video interface's retraces), waited on one retrace
// at a time.
struct MovieHooks {
    void (*handleResets)() = nullptr;
    // The disc-error screen (forceTest: probe the disc even when the drive
    // reports no error); returns when the disc reads again.
    bool (*handleDiscErrors)(bool forceTest) = nullptr;
    // Reads pad 0 again; true when A, B, Z or C was just released.
    bool (*skipReleased)() = nullptr;
    // The movie clock in ms and what a wait for the next frame does.
    uint32_t (*nowMs)() = nullptr;
    void (*idle)() = nullptr;
};
void SetMovieHooks(const MovieHooks& hooks);
const MovieHooks& GetMovieHooks();

// Plays the movie; 1 when frames were shown, 0 when the movie could not be
// opened (after one disc check and one more try) or set up. A movie that
// fails to open or breaks off is named in a message on the console output.
int Play_Video(char* fileName);

// The movie library's calls, on the host decoder.
HBINK BinkOpen(const char* name, uint32_t flags);
// Why the last BinkOpen failed.
const char* BinkGetError();
void BinkClose(HBINK bink);
void BinkGetFrameBuffersInfo(HBINK bink, BINKFRAMEBUFFERS* buffers);
void BinkRegisterFrameBuffers(HBINK bink, BINKFRAMEBUFFERS* buffers);
// Decodes the current frame into the next frame buffer; non-zero when the
// frame cannot be decoded (the movie is then broken: see BinkIsBroken).
int32_t BinkDoFrame(HBINK bink);
void BinkNextFrame(HBINK bink);
int32_t BinkShouldSkip(HBINK bink);
int32_t BinkWait(HBINK bink);
int32_t BinkPause(HBINK bink, int32_t pause);
void BinkGoto(HBINK bink, uint32_t frame, int32_t flags);
// A frame failed to decode; the reason, or null while the movie is whole.
const char* BinkIsBroken(HBINK bink);

// The player's parts.
void set_up_scaling_for_resolution();
void Show_frame(HBINK bink, BINKTEXTURESET* set);
void Draw_Init();
void BinkPlayerInit();
void BinkPlayerBeforeRender();
void BinkPlayerDoneRender(int swap);

bool Create_Bink_textures(BINKTEXTURESET* set);
void Free_Bink_textures(BINKTEXTURESET* set);
void Wait_for_Bink_textures(BINKTEXTURESET* set);
void Sync_Bink_textures(BINKTEXTURESET* set);
void Draw_Bink_textures(BINKTEXTURESET* set, uint32_t width, uint32_t height, float x, float y, float xScale,
                        float yScale, float alpha);

// The colour conversion of one pixel, Y, Cr and Cb 0..255 as 0..1:
// packed as platform::PackRGBA with the given alpha.
uint32_t MovieYCrCbToRgba(uint8_t y, uint8_t cr, uint8_t cb, uint8_t a);
