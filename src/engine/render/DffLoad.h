#pragma once
// Model files (".DFF"): one or more relocatable model images, each holding
// a clump list whose first clump is cloned out (the clone owns everything it
// needs) before the image is freed. The texture dictionary the model's
// materials name must be current while it loads.
class BufferedStream;
class CClump;

// The first clump of a model file; null (with a message naming the file)
// when it does not open, is cut short, corrupt, or its list is empty.
CClump* DffLoadSingleClump(const char* path);
// The next image of an open stream: its first clump's clone, or null. atEnd
// (when given) is set when the stream held nothing more to read; a corrupt
// image is skipped whole with a message naming name.
CClump* DffReadClump(BufferedStream* stream, const char* name, bool* atEnd = nullptr);
// The first step of a streamed model read: stores the clone in out (when
// both are non-null) and answers null, which says no second step is needed.
CClump* CClumpQexStreamRead1(BufferedStream* stream, CClump** out, const char* name = "streamed model");
// The second step: nothing is left to do; answers null.
CClump* CClumpQexStreamRead2(BufferedStream* stream);
// Drops a pending streamed read; nothing is ever pending on this host.
void CClumpQexCancelStream();
