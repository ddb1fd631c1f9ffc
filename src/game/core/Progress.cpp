#include "game/core/Progress.h"

namespace {


NoProgress sNone;
IProgress* sProgress = &sNone;

}  // namespace

bool IProgress::ClockTimeInRange(unsigned fromHour, unsigned toHour) const {
    return MinuteOfDayInRange(fromHour * 60, toHour * 60, unsigned(ClockHours()) * 60 + unsigned(ClockMinutes()));
}

bool MinuteOfDayInRange(unsigned start, unsigned end, unsigned minute) {
    if (start <= end) return start <= minute && minute < end;
    return minute >= start || minute < end;
}

void SetProgress(IProgress* progress) { sProgress = progress != nullptr ? progress : &sNone; }
IProgress& Progress() { return *sProgress; }
