#pragma once
// Writes the cutscene camera's key-frame file: the five blocks in their
// order, each a count line, its key lines and a ';' line (an empty fade
// block is its count line alone).
#include <string>

#include "formats/CameraKeyFrameFile.h"

namespace formats {

// Numbers are written in their shortest exact form; a key whose line would
// pass the line limit throws std::length_error.
std::string WriteCameraKeyFrames(const CameraKeyFrameSet& keys);

}  // namespace formats
