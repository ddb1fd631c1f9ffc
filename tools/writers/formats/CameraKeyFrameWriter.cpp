/*
 * Writes a camera's keys as five text blocks, each a count followed by one line per key. The
 * KeyLine overloads fix the order of the numbers for each kind of key, and AppendKeyBlock picks
 * among them by the key's type.
 */
#include "writers/formats/CameraKeyFrameWriter.h"

#include <charconv>
#include <stdexcept>

namespace formats {

namespace {

void AppendKeyNumber(std::string& line, float value) {
    char digits[32];
    // Without a precision, to_chars gives the shortest digits that read back as the same float,
    // whatever the locale: 2.5 becomes "2.5,". It adds no terminator, hence the append up to
    // result.ptr.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, result.ptr);
    line += ',';
}

void AppendKeyVector(std::string& line, const CVector& v) {
    AppendKeyNumber(line, v.x);
    AppendKeyNumber(line, v.y);
    AppendKeyNumber(line, v.z);
}

std::string KeyLine(const CutKeyFrame& key) {
    std::string line;
    for (float v : {key.time, key.value, key.inTangent, key.outTangent, key.easeIn, key.easeOut})
        AppendKeyNumber(line, v);
    return line;
}

// Twelve numbers in all: the time, three vectors of three, and the two eases.
std::string KeyLine(const Cut3dKeyFrame& key) {
    std::string line;
    AppendKeyNumber(line, key.time);
    AppendKeyVector(line, key.value);
    AppendKeyVector(line, key.inTangent);
    AppendKeyVector(line, key.outTangent);
    AppendKeyNumber(line, key.easeIn);
    AppendKeyNumber(line, key.easeOut);
    return line;
}

// The fade line's last number has no comma after it.
std::string KeyLine(const CutFadeKeyFrame& key) {
    std::string line;
    for (float v : {key.time, key.level, key.duration}) AppendKeyNumber(line, v);
    line.pop_back();
    return line;
}

template <typename Key>
void AppendKeyBlock(std::string& out, const DynamicSizeVector<Key>& keys, const char* name, bool countOnlyWhenEmpty) {
    out += std::to_string(keys.GetSize());
    out += ",\n";
    // An empty fade block is just "0,", while any other empty block still gets its closing "; end
    // of" line.
    if (countOnlyWhenEmpty && keys.IsEmpty()) return;
    for (const Key& key : keys) {
        const std::string line = KeyLine(key);
        // The length is checked without the line break, and a throw here means the caller gets no
        // text at all.
        if (line.size() > kCameraKeyLineMax) throw std::length_error("a camera key line is too long to be read back");
        out += line;
        out += '\n';
    }
    out += "; end of ";
    out += name;
    out += '\n';
}

}  // namespace

std::string WriteCameraKeyFrames(const CameraKeyFrameSet& keys) {
    std::string out;
    AppendKeyBlock(out, keys.fov, "field of view", false);
    AppendKeyBlock(out, keys.roll, "roll", false);
    AppendKeyBlock(out, keys.position, "position", false);
    AppendKeyBlock(out, keys.target, "target", false);
    AppendKeyBlock(out, keys.fade, "fades", true);
    return out;
}

}  // namespace formats
