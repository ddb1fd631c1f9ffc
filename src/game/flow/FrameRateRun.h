#pragma once
// The frame-rate run (--benchmark-frames N): once the game runs, N frames
// as fast as the machine draws them, timed with the machine's clock; then
// the frames per second, the speed against the console's 30 frames a second,
// the shares of the frame spent in the game step (and in its animation,
// peds, population, camera, cutscene, script, AI and navigation stages),
// streaming, the render
// lists, their passes and the rasterizer (the drawing thread's time in its
// calls, and how busy its workers were), the processors the run used and
// the time its threads waited for one, the peak resident memory and the
// time from the program's start to its first drawn frame, and the run ends
// as a power-off. With --flythrough and no N, N is the fly-through's length;
// with --input and no N, the run lasts until the input file ends.
// Also writes the pictures --screenshot-at asks for, after their frames.
#include <cstdint>
#include <string>

class FrameRateRun {
public:
    // Called once after each frame of the main loop.
    static void AfterFrame();
    // At the end of the program: says which of the pictures and the report
    // the command line asked for were never made, and fails the run.
    static void EndOfRun();
    // The frames the run times: N, or the fly-through's when N is left out.
    static int WantedFrames();
    // Whether the run lasts until the input file ends (--input, no N).
    static bool UntilInputEnds();
    // Whether frame (of the running game, from 1) is drawn: all are but
    // with --no-draw, and with --draw-before-shots only those just before a
    // picture asked for.
    static bool DrawsFrame(int frame);

    struct Result {
        int frames = 0;
        double seconds = 0.0;
        double gameStepNs = 0.0;
        double streamingNs = 0.0;
        double renderListNs = 0.0;
        double passNs = 0.0;
        double rasterNs = 0.0;        // the drawing thread's time in the rasterizer's calls
        double rasterWorkerNs = 0.0;  // the workers' time filling and copying, summed
        // Within the game step, each stage's own time (a stage run inside
        // another counts in its own only).
        double animationNs = 0.0;
        double pedsNs = 0.0;
        double populationNs = 0.0;
        double cameraNs = 0.0;
        double cutsceneNs = 0.0;
        double scriptsNs = 0.0;
        double aiNs = 0.0;
        double navigationNs = 0.0;
        // The sound's frame (the audio manager's service), after the step.
        double audioNs = 0.0;
        int rasterThreads = 1;
        // Processor time of all the program's threads, and the time they
        // were ready to run but waited for a processor (the machine's other
        // work, or one another where they outnumber the processors).
        double processorNs = 0.0;
        double readyWaitNs = 0.0;
        long peakResidentKiB = 0;
        // The program's start (its statics, once the libraries are linked)
        // to the end of the running game's first frame: the intro movie, the
        // loading screen's frames and the level's load come before it.
        double bootSeconds = 0.0;
    };
    // The report's lines for a result.
    static std::string Report(const Result& result);

    static constexpr double kConsoleFps = 30.0;
};
