/*
 * Logs the beam render pass and submits no geometry.
 */
#include "visuals/Beams.h"

#include "core/CallLog.h"

void Beams::Render() {
    calllog::Call("Beams::Render");
}
