/*
 * Streams 16-bit stereo sound into a WAV file. Opening writes a header for zero samples, writing
 * appends samples and counts their bytes, and closing goes back to rewrite the header with the
 * final count and rate, so the sizes are right only after a successful close. One mutex guards the
 * state these calls share.
 */
#include "host/SoundCapture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

constexpr uint32_t kHeaderBytes = 44;
// A WAV file's sizes are 32-bit: the capture stops short of them.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes - 8;

std::mutex gMutex;
std::FILE* gFile = nullptr;
std::string gPath;
uint64_t gDataBytes = 0;
int gRate = 0;
// A failure makes the close report false; a full capture still closes as a valid file of what
// fitted. Both stop further writes until the next open.
bool gFailed = false;
bool gFull = false;

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, static_cast<uint16_t>(v));
    Put16(p + 2, static_cast<uint16_t>(v >> 16));
}

// The RIFF header of 16-bit stereo at rate with `bytes` of samples.
void Header(uint8_t (&h)[kHeaderBytes], int rate, uint64_t bytes) {
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the samples, so 1000 frames
    // give 4036.
    Put32(h + 4, static_cast<uint32_t>(36 + bytes));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 2);
    Put32(h + 24, static_cast<uint32_t>(rate));
    // Bytes per second, at 4 bytes a frame: 32000 Hz gives 128000.
    Put32(h + 28, static_cast<uint32_t>(rate) * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, static_cast<uint32_t>(bytes));
}

}  // namespace

bool SoundCaptureOpen(const std::string& path, std::string* error) {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gFile != nullptr) std::fclose(gFile);
    gFile = std::fopen(path.c_str(), "wb");
    if (gFile == nullptr) {
        *error = "cannot create the sound capture '" + path + "': " + std::strerror(errno);
        return false;
    }
    gPath = path;
    gDataBytes = 0;
    gRate = 32000;
    gFailed = false;
    gFull = false;
    uint8_t h[kHeaderBytes];
    Header(h, gRate, 0);
    // A failed header write does not fail the open; it surfaces at the close.
    if (std::fwrite(h, 1, sizeof h, gFile) != sizeof h) gFailed = true;
    return true;
}

bool SoundCaptureActive() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gFile != nullptr;
}

void SoundCaptureWrite(const int16_t* stereo, int frames, int rate) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(gMutex);
    if (gFile == nullptr || gFailed || gFull) return;
    // The header holds a single rate, taken from the first block; the 32000 set at opening stands
    // only if nothing is written.
    if (gDataBytes == 0) gRate = rate;
    // A block that would pass the limit is dropped whole, not split.
    if (gDataBytes + uint64_t(frames) * 4 > kMaxDataBytes) {
        gFull = true;
        std::fprintf(stderr, "marrowfen: the sound capture '%s' is full (4 GiB); the rest is not kept\n",
                     gPath.c_str());
        return;
    }
    // Little-endian samples, as the file wants them.
    uint8_t buffer[4096];
    int done = 0;
    while (done < frames) {
        // The buffer holds 1024 frames, so 2500 frames go out as 1024, 1024 and 452.
        const int n = std::min(frames - done, int(sizeof buffer / 4));
        for (int i = 0; i < n * 2; ++i) Put16(buffer + i * 2, static_cast<uint16_t>(stereo[done * 2 + i]));
        if (std::fwrite(buffer, 4, static_cast<size_t>(n), gFile) != static_cast<size_t>(n)) {
            gFailed = true;
            return;
        }
        done += n;
    }
    gDataBytes += uint64_t(frames) * 4;
}

bool SoundCaptureClose() {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gFile == nullptr) return true;
    bool ok = !gFailed;
    uint8_t h[kHeaderBytes];
    Header(h, gRate, gDataBytes);
    if (ok && (std::fseek(gFile, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, gFile) != sizeof h)) ok = false;
    // fclose flushes what is still buffered, so a full disk may show only here.
    if (std::fclose(gFile) != 0) ok = false;
    gFile = nullptr;
    if (!ok) std::fprintf(stderr, "marrowfen: cannot write the sound capture '%s'\n", gPath.c_str());
    return ok;
}

}  // namespace platform
