#pragma once
// Movie files for the sample disc and the tests: pictures a caller makes,
// encoded as MPEG-4 (part 2) video in an AVI container through FFmpeg's
// libraries (no command-line tool). The output is the same bytes on every
// run. The player opens movies by content, so the file may carry the
// console's movie name and extension.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace formats {

struct MovieFormat {
    uint32_t width = 64;   // even sizes
    uint32_t height = 48;
    uint32_t frames = 4;
    uint32_t fps = 30;
    int quality = 4;  // fixed quantiser, 2 (best) to 31
};

// Fills one frame's picture: width × height pixels of red, green, blue,
// row after row.
using MoviePictureFn = std::function<void(uint32_t frame, uint32_t width, uint32_t height, uint8_t* rgb)>;

// False with the reason in *error when the libraries cannot encode.
bool WriteMovie(const MovieFormat& format, const MoviePictureFn& picture, std::vector<uint8_t>* out,
                std::string* error);

// A picture of flat colour (tests read it back).
MoviePictureFn FlatMoviePicture(uint8_t r, uint8_t g, uint8_t b);

// The sample disc's intro movie: its sting, in 4:3 and in 16:9.
constexpr const char* kSampleStingMovie = "MOVIES/STING.BIK";
constexpr const char* kSampleStingMovieWide = "MOVIES/STING_WS.BIK";
std::vector<uint8_t> BuildSampleStingMovie(bool wide);

}  // namespace formats

namespace tools {
class DiscBuild;
bool GenerateSampleMovies(DiscBuild& build);
}  // namespace tools
