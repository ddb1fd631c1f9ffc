#include "game/visuals/Beams.h"

#include "base/CallLog.h"

void Beams::Render() {
    calllog::Call("Beams::Render");
}
