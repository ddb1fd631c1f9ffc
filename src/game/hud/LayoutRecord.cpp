/*
 * Reads the fields that layout records share, consuming their bytes in stored order.
 */
#include "game/hud/LayoutRecord.h"

#include "game/hud/HUDComponent.h"

bool ReadLayoutAlignment(HUDComponent& component, ByteReader& r) {
    // The ninth byte stays zero, so a name filling all 8 bytes is still terminated.
    char horizontal[9] = {}, vertical[9] = {};
    r.Bytes(horizontal, 8);
    r.Bytes(vertical, 8);
    if (!r.Ok()) return false;
    component.ReadAlignment(horizontal, vertical);
    return true;
}

CRGBA ReadLayoutColour(ByteReader& r) {
    CRGBA colour;
    colour.red = r.U8();
    colour.green = r.U8();
    colour.blue = r.U8();
    colour.alpha = r.U8();
    return colour;
}
