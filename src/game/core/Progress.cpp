#include "game/core/Progress.h"

namespace {

class NoProgress final : public IProgress {
public:
    int ClockHours() const override { return 12; }
    int ClockMinutes() const override { return 0; }
    bool ClockPaused() const override { return false; }
    int CurrentSeason() const override { return 0; }
    int TopMissionKind() const override { return -1; }
    int CurrentChapter() const override { return 0; }
};

NoProgress sNone;
IProgress* sProgress = &sNone;

}  // namespace

void SetProgress(IProgress* progress) { sProgress = progress != nullptr ? progress : &sNone; }
IProgress& Progress() { return *sProgress; }
