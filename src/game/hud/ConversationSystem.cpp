#include "game/hud/ConversationSystem.h"

#include <cstring>

#include "base/Trace.h"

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

namespace {
void KeepConversationName(char (&to)[64], const char* from) {
    const size_t n = from != nullptr ? strnlen(from, sizeof(to) - 1) : 0;
    if (n != 0) memcpy(to, from, n);
    to[n] = '\0';
}
}  // namespace

void ConversationSystem::Start(CPed* first, CPed* second, const char* conversationFile, const char* startNode) {
    Clear();
    SetPed(0, first);
    SetPed(1, second);
    KeepConversationName(m_acFile, conversationFile);
    KeepConversationName(m_acNode, startNode);
    m_bRunning = true;
}

void ConversationSystem::End() {
    Clear();
    m_bRunning = false;
}

void ConversationSystem::VehicleDeletedNotify(CPed* ped) {
    MARROWFEN_TRACE("ConversationSystem::VehicleDeletedNotify", ped != nullptr);
}

bool ConversationSystem::AddPed(CPed* ped) {
    if (ped == nullptr) return false;
    for (CPed*& place : m_apPeds) {
        if (place == ped) return true;
        if (place == nullptr) {
            place = ped;
            return true;
        }
    }
    return false;
}

bool ConversationSystem::Start(const char* conversationFile, const char* startNode) {
    if (conversationFile == nullptr || conversationFile[0] == '\0' || startNode == nullptr || startNode[0] == '\0')
        return false;
    KeepConversationName(m_acFile, conversationFile);
    KeepConversationName(m_acNode, startNode);
    m_bRunning = true;
    return true;
}

bool ConversationSystem::IsPedInConversation(const CPed* ped) const {
    if (!m_bRunning || ped == nullptr) return false;
    for (const CPed* place : m_apPeds)
        if (place == ped) return true;
    return false;
}
