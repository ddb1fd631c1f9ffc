#pragma once
// Fields the components' layout records share.
#include "base/BinArchive.h"
#include "base/ColourTypes.h"

class HUDComponent;

// The two 8-byte alignment names that end a layout record, read and applied
// to the component; false, and nothing applied, when the record was cut
// short.
bool ReadLayoutAlignment(HUDComponent& component, ByteReader& r);
// A layout colour: red, green, blue and alpha bytes.
CRGBA ReadLayoutColour(ByteReader& r);
