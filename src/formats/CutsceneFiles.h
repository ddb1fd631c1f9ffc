#pragma once
// The cutscene archive and a cutscene's own description files.
//
// Every cutscene lives in one archive pair ("Cuts/Cuts.img" with its
// directory "Cuts/Cuts.dir", the ".IMG"/".DIR" form of ArchiveDirectory).
// A cutscene N is described either by a binary N + ".CUT" (objects,
// subtitles, hierarchies, models and the camera path in one file) or by the
// text N + ".INF" (the object list) with N + ".SUB" (subtitles) and N + ".DAT"
// (the camera path) beside it.
//
// Binary ".CUT", big-endian, at most kMaxCutBytes parsed:
//   u32 object count N (at most kMaxCutObjects)
//   N x u32: offset within the file of the object's zero-terminated name
//            (at most kMaxObjectName characters)
//   chunks, from offset 4 + 4N, each a 72-byte header (4-byte tag "SUB",
//   "HXD", "MXD" or "DAT" zero-terminated; 64-byte zero-terminated name; u32
//   next: offset of the next header) and its data, which run to `next`.
//   The names follow the chunks: the chunk area ends where the first name
//   begins (the file's end when there are none), and a chunk whose `next`
//   reaches that end is the last. Chunks come in the order SUB (0 or 1),
//   HXD (at most kMaxCutHierarchies), MXD (any), DAT (0 or 1).
//
// Subtitles (".SUB", or the "SUB" chunk): a first line that is skipped, then
// one line "{start}{end}key" per subtitle (frames at 30 per second of the
// cutscene's audio; key at most 23 characters). The list ends at an empty
// line, at the end of the text, or where 256 characters pass without a line
// end.
//
// Text description (".INF"): lines of at most 191 characters; the first holds
// the object count in decimal, each following line one object name (its
// first word).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

constexpr const char* kCutsImageName = "Cuts/Cuts.img";
constexpr const char* kCutsDirectoryName = "Cuts/Cuts.dir";
// Entries the directory object holds.
constexpr int kCutsDirEntries = 880;
// Bytes of a ".CUT" that are parsed (the shared work buffer's share).
constexpr size_t kMaxCutBytes = 0x1C000;
constexpr size_t kCutChunkHeaderSize = 72;
constexpr size_t kCutChunkNameSize = 64;
// An object name's characters (the loader's buffers hold 64 bytes).
constexpr size_t kMaxObjectName = 63;
// Object names a description may give (facial ones included).
constexpr int kMaxCutObjectNames = 60;
constexpr int kMaxCutHierarchies = 10;
// A text line's characters before its newline.
constexpr size_t kInfLineMax = 191;
constexpr size_t kSubLineMax = 256;
constexpr size_t kSubtitleKeyMax = 23;
// Subtitle frames per second of cutscene audio.
constexpr int kSubtitleFramesPerSecond = 30;

struct CutSubtitle {
    int32_t start = 0;
    int32_t end = 0;
    char key[kSubtitleKeyMax + 1] = {};
};

// A chunk of a ".CUT": its name and where its data lie in the file.
struct CutChunk {
    std::string name;
    size_t offset = 0;
    size_t size = 0;
};

struct CutDescription {
    std::vector<std::string> objects;
    std::vector<CutSubtitle> subtitles;
    std::vector<CutChunk> hierarchies;
    std::vector<CutChunk> models;
    bool hasCamera = false;
    CutChunk camera;
};

// Reads a ".CUT" (only its first kMaxCutBytes bytes). False with error
// naming the file and the fault when the file cannot be used; out then
// holds nothing.
bool ReadCutFile(std::span<const uint8_t> bytes, const char* file, CutDescription& out, std::string& error);

// Subtitle lines of a ".SUB" or "SUB" chunk. A line that is not
// "{start}{end}key" ends the list; warning (when given) names the file and
// line then.
std::vector<CutSubtitle> ReadSubtitles(std::string_view text, const char* file, std::string* warning = nullptr);

// Object names of a ".INF". A count beyond the lines left, beyond
// kMaxCutObjectNames, an over-long line or name is clamped or passed over
// with a warning naming the file; a first line without a number is an error.
bool ReadInfFile(std::string_view text, const char* file, std::vector<std::string>& objects, std::string& error,
                 std::string* warning = nullptr);

// ---- Writing ----

struct CutFileContents {
    std::vector<std::string> objects;
    std::string subtitles;  // the "SUB" chunk's text; empty: no chunk
    struct Chunk {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Chunk> hierarchies;
    std::vector<Chunk> models;
    std::string cameraPath;  // the "DAT" chunk's text; empty: no chunk
};
// The file, or empty with error set when ReadCutFile would refuse it.
std::vector<uint8_t> WriteCutFile(const CutFileContents& contents, std::string* error = nullptr);
std::string WriteSubtitles(const std::vector<CutSubtitle>& subtitles);
std::string WriteInfFile(const std::vector<std::string>& objects);

// The cutscene camera's key-frame text: five blocks (FOV, roll, position,
// target, fades), each a count line "n," then its key lines and a ';' line
// (the fade block of count 0 is its count line alone).
struct CameraKey {
    float time = 0;
    float value = 0;
    float inTangent = 0, outTangent = 0, easeIn = 0, easeOut = 0;
};
struct CameraKey3 {
    float time = 0;
    float value[3] = {};
    float inTangent[3] = {}, outTangent[3] = {};
    float easeIn = 0, easeOut = 0;
};
struct CameraFadeKey {
    float time = 0, level = 0, duration = 0;
};
struct CameraPathText {
    std::vector<CameraKey> fov, roll;
    std::vector<CameraKey3> position, target;
    std::vector<CameraFadeKey> fades;
};
std::string WriteCameraPath(const CameraPathText& path);

}  // namespace formats
