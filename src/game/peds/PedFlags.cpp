#include "game/peds/PedFlags.h"

namespace {
// The flags a fresh ped starts with set: collisions on, root motion driving
// the velocity, the flashlight and bump reactions on, and the others data
// and scripts expect set.
constexpr int kPedFlagsSetOnClear[] = {8, 10, 21, 40, 41, 43, 63, 79, 81, 98, 106, 111, 117, 133};
}  // namespace

void CPedFlags::Clear() {
    for (int32_t& f : m_flags) f = 0;
    for (int flag : kPedFlagsSetOnClear) m_flags[flag] = 1;
}

bool CPedFlags::Set(int flag, bool on) {
    if (!IsValid(flag)) return false;
    m_flags[flag] = on ? 1 : 0;
    return true;
}
