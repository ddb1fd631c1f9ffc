#include "game/visuals/Beams.h"

void Beams::Render() {}
