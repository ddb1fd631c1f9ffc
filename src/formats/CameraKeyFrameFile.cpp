/*
 * Turns the text of a camera key-frame file into five key lists. SplitCameraKeyLines cuts the text
 * into lines first; ReadCameraKeyFrames then walks those lines with one cursor shared by the five
 * blocks, so each block starts where the one before it stopped. Because nothing in a line says
 * which block it belongs to, a wrong count would shift whatever follows, and the ';' line after a
 * block is what catches it. Faults travel back as false with one message, written by the cursor.
 */
#include "formats/CameraKeyFrameFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace formats {

void CameraKeyFrameSet::Clear() {
    fov.Clear();
    roll.Clear();
    position.Clear();
    target.Clear();
    fade.Clear();
}

void CameraKeyLines::Add(const char* begin, size_t length) {
    // Once a line was too long, later lines are refused too, so the list holds just the lines
    // before it.
    if (tooLong) return;
    // Exactly 191 characters still fit; 192 do not.
    if (length > kCameraKeyLineMax) {
        tooLong = true;
        return;
    }
    lines.emplace_back(begin, length);
}

CameraKeyLines SplitCameraKeyLines(const char* text, size_t size) {
    CameraKeyLines out;
    if (text == nullptr) return out;
    size_t start = 0;
    for (size_t i = 0; i < size && !out.tooLong; ++i) {
        if (text[i] != '\n') continue;
        out.Add(text + start, i - start);
        start = i + 1;
    }
    // A last line without its '\n' still counts.
    if (start < size) out.Add(text + start, size - start);
    return out;
}

int ScanCameraKeyNumbers(const char* line, float* out, int count) {
    int got = 0;
    const char* p = line;
    while (got < count) {
        char* end = nullptr;
        const float value = std::strtof(p, &end);
        // strtof moved nowhere, so the field holds no number: "1,2,,4" gives 2.
        if (end == p) break;
        out[got++] = value;
        p = end;
        if (*p != ',') break;
        ++p;
    }
    return got;
}

namespace {

constexpr const char* kCameraKeyBlockNames[kCameraKeyBlockCount] = {"field-of-view", "roll", "position", "target",
                                                                    "fade"};

class CameraKeyCursor {
public:
    CameraKeyCursor(const CameraKeyLines& lines, const char* fileName, std::string* error)
        : m_lines(lines), m_file(fileName != nullptr ? fileName : "camera key frames"), m_error(error) {}

    size_t LinesLeft() const { return m_lines.lines.size() - m_next; }

    // The next line, or null (and the fault recorded) when none is left.
    const char* Next(const char* missing) {
        if (m_next >= m_lines.lines.size()) {
            if (m_lines.tooLong)
                Fail("a line is longer than %d characters", int(kCameraKeyLineMax));
            else
                Fail("the file ends where %s was expected", missing);
            return nullptr;
        }
        // Stepping past the line makes m_next its number counted from 1. The text stays owned by
        // m_lines, which must outlive the cursor.
        return m_lines.lines[m_next++].c_str();
    }

    // Returns false in each case so that a caller can report and give up in one statement; a null
    // error pointer drops the message.
    template <typename... Args>
    bool Fail(const char* format, Args... args) {
        if (m_error == nullptr) return false;
        char what[200];
        std::snprintf(what, sizeof what, format, args...);
        char message[512];
        std::snprintf(message, sizeof message, "%s: line %d: %s", m_file, int(m_next) + (m_lines.tooLong ? 1 : 0),
                      what);
        *m_error = message;
        return false;
    }

private:
    const CameraKeyLines& m_lines;
    size_t m_next = 0;
    const char* m_file;
    std::string* m_error;
};

// "%d,": leading blanks, a sign and digits; no integer counts as 0.
bool ReadCameraKeyCount(CameraKeyCursor& cursor, int block, int* count) {
    const char* line = cursor.Next("a count line");
    if (line == nullptr) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would be taken for
    // this line's.
    errno = 0;
    const long value = std::strtol(line, &end, 10);
    if (end == line) {
        *count = 0;
        return true;
    }
    // Each key takes a line, so a count above the lines left cannot be met; refusing it here also
    // bounds the Reserve that follows. With 3 lines left, a count of 4 fails.
    if (errno == ERANGE || value < 0 || value > long(INT_MAX) || size_t(value) > cursor.LinesLeft())
        return cursor.Fail("the %s count %ld is not between 0 and the %d lines left", kCameraKeyBlockNames[block],
                           value, int(cursor.LinesLeft()));
    *count = int(value);
    return true;
}

void AssignCameraKey(CutKeyFrame& key, const float* n) {
    key = {n[0], n[1], n[2], n[3], n[4], n[5]};
}

void AssignCameraKey(Cut3dKeyFrame& key, const float* n) {
    key.time = n[0];
    key.value = CVector(n[1], n[2], n[3]);
    key.inTangent = CVector(n[4], n[5], n[6]);
    key.outTangent = CVector(n[7], n[8], n[9]);
    key.easeIn = n[10];
    key.easeOut = n[11];
}

void AssignCameraKey(CutFadeKeyFrame& key, const float* n) { key = {n[0], n[1], n[2]}; }

template <typename Key>
bool ReadCameraKeyBlock(CameraKeyCursor& cursor, int block, int numbers, DynamicSizeVector<Key>& list) {
    list.Clear();
    int count = 0;
    if (!ReadCameraKeyCount(cursor, block, &count)) return false;
    if (block == kCameraKeyFade && count == 0) return true;
    list.Reserve(uint32_t(count));
    // Twelve is the largest of the three key sizes, so one buffer serves the keys of 6 and 3
    // numbers as well.
    float values[kCut3dKeyNumbers] = {};
    for (int i = 0; i < count; ++i) {
        const char* line = cursor.Next("a key line");
        if (line == nullptr) return false;
        const int got = ScanCameraKeyNumbers(line, values, numbers);
        if (got < numbers)
            return cursor.Fail("a %s key gives %d of its %d numbers", kCameraKeyBlockNames[block], got, numbers);
        Key key;
        AssignCameraKey(key, values);
        list.PushBack(key);
    }
    const char* end = cursor.Next("the block's ';' line");
    if (end == nullptr) return false;
    // An empty line shows its terminating NUL here and counts as a missing ';'.
    if (end[0] != ';') return cursor.Fail("the %s block does not end with a ';' line", kCameraKeyBlockNames[block]);
    return true;
}

}  // namespace

bool ReadCameraKeyFrames(const CameraKeyLines& lines, const char* fileName, CameraKeyFrameSet& keys,
                         std::string* error) {
    keys.Clear();
    CameraKeyCursor cursor(lines, fileName, error);
    // && stops at the first block that fails, so the lists after it stay empty from the Clear
    // above.
    return ReadCameraKeyBlock(cursor, kCameraKeyFov, kCutKeyNumbers, keys.fov) &&
           ReadCameraKeyBlock(cursor, kCameraKeyRoll, kCutKeyNumbers, keys.roll) &&
           ReadCameraKeyBlock(cursor, kCameraKeyPosition, kCut3dKeyNumbers, keys.position) &&
           ReadCameraKeyBlock(cursor, kCameraKeyTarget, kCut3dKeyNumbers, keys.target) &&
           ReadCameraKeyBlock(cursor, kCameraKeyFade, kCutFadeKeyNumbers, keys.fade);
}

}  // namespace formats
