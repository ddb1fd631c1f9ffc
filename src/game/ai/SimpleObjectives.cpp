/*
 * Turns a duration in milliseconds into an absolute end time on the game clock, which later checks
 * compare with the current time.
 */
#include "game/ai/SimpleObjectives.h"

#include "base/Timer.h"

TimedObjective::TimedObjective(CPed* owner, ObjectiveEnum kind, int durationMs)
    : Objective(owner, kind),
      m_nEndTime(durationMs == -1 ? kNoTimeOut
                                  : CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(durationMs)) {}

void TimedObjective::SetDuration(int durationMs) {
    m_nEndTime =
        durationMs == -1 ? kNoTimeOut : CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(durationMs);
}

bool TimedObjective::IsTimedOut() const {
    // The comparison is strict: at exactly the end time the objective still runs.
    return m_nEndTime != kNoTimeOut && CTimer::m_snTimeInMilliseconds > m_nEndTime;
}
