#pragma once
// One trace line a frame with what a mission shows the player: the clock
// (hhmm), the primary run's state and the objective still to do, the
// countdown, his money, purchases, pockets and weapon in hand, where he
// stands, and the peds the scripts made with the health left them. The
// whole-game tests follow a mission frame by frame through it.
namespace mission_frame_trace {

// Records "MissionFrame(...)" while tracing is on; nothing otherwise.
void Record();

}  // namespace mission_frame_trace
