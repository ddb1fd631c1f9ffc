#include "game/flow/Credits.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void Credits::Render() {
    MARROWFEN_TRACE("Credits::Render");
}
