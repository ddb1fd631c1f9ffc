#pragma once
// interim: a texture dictionary file is read and its chunk checked, but its
// textures are not decoded yet: a valid file gives an empty dictionary.
#include "render/scenegraph/TexDictionary.h"

// Null (with a message) when the file does not open or its chunk is corrupt.
CTexDictionary* TexDictLoad(const char* path);
