#pragma once
// The project's small text form of action trees, compiled into ".cat"
// images through CatWriter. One statement a line; "//" starts a comment.
//
//   condition <id> <Class> [size <bytes>] [<type> <offset> <value>]...
//   group <id> <condition id>...
//   track <id> <Class or -> [base <track id>] [<type> <offset> <value>]...
//   bank <Name> [if <condition id>...] {
//     playable <Name> [if <condition id>...] [play <track id>...] {
//       leaf <Name> [if ...] [play ...]
//     }
//     include "<file>" "<folder>"      (or: shared "<file>" "<folder>")
//   }
//
// Field types: u8 s8 u16 s16 u32 s32 f32 name (key of a text), text (a
// string word), group (a group id). Fields of tuning classes and of the
// mission classes may be named by member instead ("m_fRadius 2.5"); a
// mission condition's image takes its class's size and the defaults of the
// fields the line leaves out. A node name
// written as #<number> is a raw key. The first top-level bank is the root.
// The thresholds of a weighted-random choice ("WeightedRandom", weight at
// 4, threshold at 8) are worked out from the children's weights, as stored
// trees carry them, unless the line gives one.
#include <cstdint>
#include <string>
#include <vector>

namespace actc {

// Compiles the text; on failure answers false with a message naming the
// line.
bool CompileCatText(const std::string& text, std::vector<uint8_t>* image, std::string* error);

}  // namespace actc
