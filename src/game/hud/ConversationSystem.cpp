#include "game/hud/ConversationSystem.h"

ConversationSystem g_ConversationSystem;

CPed* ConversationSystem::GetPed(int index) const {
    return index >= 0 && index < kMaxParticipants ? m_apPeds[index] : nullptr;
}

void ConversationSystem::SetPed(int index, CPed* ped) {
    if (index >= 0 && index < kMaxParticipants) m_apPeds[index] = ped;
}

void ConversationSystem::Clear() {
    for (CPed*& ped : m_apPeds) ped = nullptr;
}
