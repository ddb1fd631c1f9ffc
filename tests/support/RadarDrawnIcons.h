#pragma once
// The icons one radar frame's blips put on the screen, sorted: an icon's
// draw that goes on to put a picture or a dot there (the trace shows both).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "game/hud/radar/HUDRadar.h"

namespace radar_test {

inline std::vector<int> DrawnIcons() {
    auto startsWith = [](const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; };
    trace::Clear();
    trace::Enable(true);
    HUDRadar::Get().DrawBlips();
    trace::Enable(false);
    const std::vector<std::string> entries = trace::Take();
    std::vector<int> icons;
    const std::string sprite = "HUDRadar::DrawRadarSprite(";
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        if (!startsWith(entries[i], sprite.c_str())) continue;
        const std::string& next = entries[i + 1];
        if (startsWith(next, "CSprite2d::DrawTexturedRect") || startsWith(next, "HUDRadar::ShowRadarTraceWithHeight"))
            icons.push_back(std::atoi(entries[i].c_str() + sprite.size()));
    }
    std::sort(icons.begin(), icons.end());
    return icons;
}

}  // namespace radar_test
