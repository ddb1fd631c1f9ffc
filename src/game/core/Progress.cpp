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

const NoProgress sNone;
const IProgress* sProgress = &sNone;

}  // namespace

void SetProgress(const IProgress* progress) { sProgress = progress != nullptr ? progress : &sNone; }
const IProgress& Progress() { return *sProgress; }
