#pragma once
// interim(engine/render): texture dictionary files are read and their chunk
// checked, but their textures are not decoded yet: a good file gives an empty
// dictionary.
#include "engine/render/scenegraph/TexDictionary.h"

// Null (with a message) when the file does not open or its chunk is corrupt.
CTexDictionary* TexDictLoad(const char* path);
