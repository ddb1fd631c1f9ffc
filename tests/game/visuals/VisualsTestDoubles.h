#pragma once
// A camera standing where a test puts it and a clock at a chosen hour, for
// the lights' and glows' fades.
#include "game/core/CameraService.h"
#include "game/core/GameTime.h"
#include "support/StandIns.h"

namespace visuals_test {

class PlacedCamera : public standins::CameraServiceForwarder {
public:
    PlacedCamera() { SetCameraService(this); }
    ~PlacedCamera() override { SetCameraService(m_inner == this ? nullptr : m_inner); }
    const CVector& Position() const override { return at; }
    CVector at{0.0f, 0.0f, 0.0f};
};

class HourClock : public IGameTime {
public:
    HourClock() { SetGameTime(this); }
    ~HourClock() override { SetGameTime(nullptr); }
    int ClockHours() const override { return hour; }
    int hour = 12;
};

}  // namespace visuals_test
