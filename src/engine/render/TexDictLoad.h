#pragma once
// Texture-dictionary files: a relocatable image whose root is the dictionary
// record, followed by its texture records and their TPL images. The image is
// read into one block that the dictionary keeps (the pixel data stay in it);
// the dictionary and its textures are host objects built from the records.
#include <cstdint>

#include "base/RelocatableChunk.h"
#include "engine/render/scenegraph/TexDictionary.h"

class BufferedStream;

// Null (with a message naming the file) when the file does not open, is cut
// short, or its image is corrupt. The block comes from allocator when given.
CTexDictionary* TexDictLoad(const char* path, IChunkAllocator* allocator = nullptr);
// The same from the current position of an open stream; null for a null
// stream and, silently, at the end of the stream. name is used in messages.
CTexDictionary* TexDictLoadUsingStream(BufferedStream* stream, IChunkAllocator* allocator = nullptr,
                                       const char* name = "texture dictionary stream");
// Builds the dictionary from a chunk body read with ChunkLoad (the body is
// taken over: kept by the dictionary, or freed on failure). The linked flag
// is read as stored (a value other than 0 or 1 reads as 0) and every
// texture is set up with InitTexObj under the graphics lock.
CTexDictionary* TexDictFromImage(const base::sChunkHeader& header, uint8_t* body, IChunkAllocator* allocator,
                                 const char* name);
