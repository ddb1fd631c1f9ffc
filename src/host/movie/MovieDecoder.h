#pragma once
// Movie decoding for the movie player: a movie file is opened by its
// content (the container is probed, whatever the file is called, so a
// console disc's own movies play as well as the sample disc's) and decoded
// frame after frame into planes the caller owns: Y and alpha at the
// picture's size, Cr and Cb at half its width and height, each byte 0..255
// (full range). Timing, skipping and drawing belong to the caller; the
// decoder only knows the frame rate the file declares.
//
// The one implementation is built on FFmpeg's libraries (libavformat,
// libavcodec, libswscale, libavutil), loaded while a movie is open. Every
// failure (the libraries missing too) is a return value with a reason;
// nothing here stops the program or prints.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace movie {

struct MovieInfo {
    uint32_t width = 0;   // picture size: the Y and alpha planes
    uint32_t height = 0;
    uint32_t frames = 0;  // frames in the movie (at least 1)
    uint32_t rateNum = 0;  // frames per second as rateNum / rateDen
    uint32_t rateDen = 1;
    bool hasAlpha = false;  // the movie carries an alpha plane
};

// Where one frame goes. Y and A hold width × height bytes, Cr and Cb
// (width + 1) / 2 × (height + 1) / 2, each row `pitch` bytes apart. A null
// plane is not written (the alpha plane of a movie without one is filled
// with 255 when given).
struct MoviePlanes {
    uint8_t* y = nullptr;
    uint8_t* cr = nullptr;
    uint8_t* cb = nullptr;
    uint8_t* a = nullptr;
    uint32_t yPitch = 0;
    uint32_t cPitch = 0;
    uint32_t aPitch = 0;
};

class MovieDecoder {
public:
    virtual ~MovieDecoder() = default;
    virtual const MovieInfo& Info() const = 0;
    // Decodes the next frame into `out`. False at the end of the movie or
    // when the frame cannot be read or decoded: Error() then says why (it
    // stays empty at a regular end).
    virtual bool DecodeNext(const MoviePlanes& out) = 0;
    // The number of the frame DecodeNext gives next, from 0.
    virtual uint32_t NextFrame() const = 0;
    // Makes `frame` (from 0) the next one DecodeNext gives. False when it
    // is past the end or the file cannot be read again.
    virtual bool Seek(uint32_t frame) = 0;
    virtual const std::string& Error() const = 0;
};

// Largest picture side accepted; larger movies are refused at open.
constexpr uint32_t kMaxMovieSide = 4096;

// Opens a movie file of the host's file system. Null, with the reason in
// *error, when the file is missing, is no movie the libraries know, has no
// video, or its pictures are empty or too large.
std::unique_ptr<MovieDecoder> OpenMovieFile(const std::string& hostPath, std::string* error);
// The same over bytes in memory (kept by the decoder).
std::unique_ptr<MovieDecoder> OpenMovieBytes(std::vector<uint8_t> bytes, std::string* error);

}  // namespace movie
