#pragma once
// Where the game step's time goes, by stage (animation, peds, population,
// camera, cutscene, the scripts' update, the peds' AI and their navigation),
// and the sound's frame after it, measured with the machine's monotonic clock while a
// frame-rate run asks for it. A stage's scope inside another's pauses the
// outer one, so each stage counts its own time only and the stages never
// count a nanosecond twice.
#include <cstdint>

class StepStages {
public:
    // kAI: the peds' senses, memory, objectives, social and combat parts
    // and the AI's managers; kNavigation: path finding, path following and
    // avoidance, wherever they are asked for (an objective's path counts
    // there, not in kAI).
    enum Stage : int {
        kAnimation = 0,
        kPeds,
        kPopulation,
        kCamera,
        kCutscene,
        kAudio,
        kScripts,
        kAI,
        kNavigation,
        kNumStages
    };

    static void SetEnabled(bool on);
    static bool Enabled() { return ms_enabled; }
    // Zeroes the figures; scopes open at the time are forgotten.
    static void Reset();
    static int64_t Nanoseconds(Stage stage) { return ms_ns[stage]; }

    class Scope {
    public:
        explicit Scope(Stage stage);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_open = false;
    };

private:
    static constexpr int kMaxDepth = 8;
    static inline bool ms_enabled = false;
    static inline int64_t ms_ns[kNumStages] = {};
    static inline Stage ms_open[kMaxDepth] = {};
    static inline int ms_depth = 0;
    static inline int64_t ms_mark = 0;  // when the innermost open stage last resumed
};
