#pragma once
// One trace line a frame with what a mission shows the player: the clock
// (hhmm), the primary run's state and the objective still to do, the
// countdown, his money, purchases, pockets and weapon in hand, where he
// stands, and the peds the scripts made with the health left them; after
// it a "MissionPed(...)" line for each of those peds (pool slot, model,
// where he is, his health). The whole-game tests follow a mission frame
// by frame through them.
namespace mission_frame_trace {

// Records the frame's lines while tracing is on; nothing otherwise.
void Record();

}  // namespace mission_frame_trace
