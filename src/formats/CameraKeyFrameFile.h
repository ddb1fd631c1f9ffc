#pragma once
// The cutscene camera's key-frame file: the entry "%s.DAT" of the cutscene
// archive, or the loose "Cuts/%s.DAT" a conversation names. Text lines of
// at most 191 characters before their '\n', in five blocks in a fixed
// order: field of view, roll, position, target, fades. A block is a count
// line ("%d,"; no integer counts as 0), that many key lines and a line
// whose first character is ';'. A fade block of count 0 ends at its count
// line.
#include <cstddef>
#include <string>
#include <vector>

#include "base/Vector.h"
#include "base/containers/DynamicSizeVector.h"

namespace formats {

constexpr const char* kCutsceneCameraEntryFormat = "%s.DAT";
constexpr const char* kLooseCameraFileFormat = "Cuts/%s.DAT";
// Characters a line may hold before its '\n' (a 192-byte line buffer).
constexpr size_t kCameraKeyLineMax = 191;
// Numbers a key line must give, by the kind of key.
constexpr int kCutKeyNumbers = 6;
constexpr int kCut3dKeyNumbers = 12;
constexpr int kCutFadeKeyNumbers = 3;

enum CameraKeyBlock : int {
    kCameraKeyFov = 0,
    kCameraKeyRoll = 1,
    kCameraKeyPosition = 2,
    kCameraKeyTarget = 3,
    kCameraKeyFade = 4,
    kCameraKeyBlockCount = 5,
};

// The in-tangent and ease-in of a key shape the segment arriving at it; its
// out-tangent and ease-out the one leaving it. Times in seconds.
struct CutKeyFrame {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    float easeIn = 0.0f;
    float easeOut = 0.0f;
};

struct Cut3dKeyFrame {
    float time = 0.0f;
    CVector value;
    CVector inTangent;
    CVector outTangent;
    float easeIn = 0.0f;
    float easeOut = 0.0f;
};

// A level of exactly 0 fades to covered, any other to clear, over duration
// seconds.
struct CutFadeKeyFrame {
    float time = 0.0f;
    float level = 0.0f;
    float duration = 0.0f;
};

struct CameraKeyFrameSet {
    DynamicSizeVector<CutKeyFrame> fov;
    DynamicSizeVector<CutKeyFrame> roll;
    DynamicSizeVector<Cut3dKeyFrame> position;
    DynamicSizeVector<Cut3dKeyFrame> target;
    DynamicSizeVector<CutFadeKeyFrame> fade;

    void Clear();
};

// A file's lines without their '\n'. A line over the limit ends the list
// there and is remembered, so that reading fails when it is reached.
struct CameraKeyLines {
    std::vector<std::string> lines;
    bool tooLong = false;

    void Add(const char* begin, size_t length);
};
CameraKeyLines SplitCameraKeyLines(const char* text, size_t size);

// How many numbers the line gives when read as "%f,%f,...": a number each,
// each but the last followed by a comma; text after the last is ignored.
int ScanCameraKeyNumbers(const char* line, float* out, int count);

// Reads the five blocks in order into keys, each block replacing its list;
// stops at the first fault, leaving the lists read so far filled and the
// rest empty. A count outside 0 to the lines left, a key line short of its
// numbers, a missing ';' line or an over-long line is a fault, described in
// error (naming the file and the line).
bool ReadCameraKeyFrames(const CameraKeyLines& lines, const char* fileName, CameraKeyFrameSet& keys,
                         std::string* error);

}  // namespace formats
