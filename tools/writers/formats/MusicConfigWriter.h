#pragma once
// The music and ambience configuration of the sample disc, from
// "data/audio/config": the reverb regions "rev.txt", the area and trigger
// ambiences "AreaAmbi.txt" and "Triggers.txt" (checked with the game's
// readers and copied), and the interactive music's data "IMusic.bin",
// written from its readable source "imusic.txt":
//
//   event <name or number> priority <n> [fade <in> <out>] [on <min> <max>]
//         [off <min> <max>] [minplay <ms>] [scale <0..255>]
//     <low|mid|high> [volume <0..255>] [time <ms>] [repeat <min> <max>]
//         [fade <ms>] : <stream item> ...
//
//   bridge <from event|any> <to event|any> <seamless | delay <ms>>
//          [fade <ms>] [stop]
//
// An event's line is followed by its intensities' lines (indented); the
// pieces of each intensity are laid one after another in the piece list.
// A bridge shapes any change of piece from one event to the other: a
// seamless one queues the new piece behind the end of the one playing, a
// delayed one fades the piece out (over fade ms, if given) and starts the
// new one after the delay; "stop" ends the search for bridges at it.
// "#" starts a comment.
#include <string>
#include <string_view>

#include "formats/IMusicFile.h"

namespace tools {

class DiscBuild;

// The event number of a name ("Default", "Running", ... as the events are
// called without their "Event" prefix) or of a number 0..30; -1 else.
int IMusicEventOfName(std::string_view name);

// The data of a source; false with why (file and line) when it does not
// read.
bool ReadIMusicSource(std::string_view text, const char* fileName, formats::IMusicData& out, std::string& why);

bool GenerateMusicConfig(DiscBuild& build);

}  // namespace tools
