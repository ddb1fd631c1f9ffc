// Streamed scripts: chunks in the streaming archive, read on request into one
// of 75 slots at streaming index 18249 + slot.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "game/script/ScriptManager.h"
#include "game/streaming/Streaming.h"

int ScriptManager::AddStreamedScript(const char* name) {
    // A name may have 19 characters, as the 20th byte holds the terminator. A name added twice
    // gets two slots, and FindStreamedScript returns the first.
    if (name == nullptr || ms_aStreamed.IsFull() || std::strlen(name) >= size_t(kStreamedNameLength)) {
        std::printf("Streamed script \"%s\" refused (%s)\n", name != nullptr ? name : "",
                    ms_aStreamed.IsFull() ? "75 slots in use" : "name over 19 characters");
        return -1;
    }
    auto* slot = new StreamedScript;
    // The slot number is the position in the list. Slots are never erased singly, so a number
    // stays good until ClearStreamedScriptSlots.
    slot->m_nSlot = int(ms_aStreamed.size());
    std::snprintf(slot->m_szName, sizeof(slot->m_szName), "%s", name);
    ms_aStreamed.PushBack(slot);
    return slot->m_nSlot;
}

int ScriptManager::FindStreamedScript(const char* name) {
    if (name == nullptr) return -1;
    for (const StreamedScript* s : ms_aStreamed) {
        // Letter case is ignored but slashes are not unified, unlike in GetScriptByName.
        if (strcasecmp(s->m_szName, name) == 0) return s->m_nSlot;
    }
    return -1;
}

bool ScriptManager::LoadStreamedScript(int slot, const uint8_t* data, int length) {
    if (slot < 0 || uint32_t(slot) >= ms_aStreamed.size() || data == nullptr || length <= 0) return false;
    StreamedScript* s = ms_aStreamed[uint32_t(slot)];
    // Loading into a filled slot replaces its bytes. The data is copied, so the caller may reuse
    // its own buffer afterwards.
    delete[] s->m_pBuffer;
    s->m_pBuffer = new uint8_t[size_t(length)];
    std::memcpy(s->m_pBuffer, data, size_t(length));
    s->m_nSize = uint32_t(length);
    s->m_bLoaded = true;
    return true;
}

// Frees only the bytes: the slot keeps its name and number and can be loaded again.
void ScriptManager::RemoveStreamedScript(int slot) {
    if (slot < 0 || uint32_t(slot) >= ms_aStreamed.size()) return;
    StreamedScript* s = ms_aStreamed[uint32_t(slot)];
    delete[] s->m_pBuffer;
    s->m_pBuffer = nullptr;
    s->m_nSize = 0;
    s->m_bLoaded = false;
}

// The pointer lasts only until the slot is loaded again or removed.
const uint8_t* ScriptManager::GetStreamedScriptBuffer(int slot) {
    if (slot < 0 || uint32_t(slot) >= ms_aStreamed.size()) return nullptr;
    return ms_aStreamed[uint32_t(slot)]->m_pBuffer;
}

int ScriptManager::GetStreamedScriptSize(int slot) {
    if (slot < 0 || uint32_t(slot) >= ms_aStreamed.size()) return 0;
    return int(ms_aStreamed[uint32_t(slot)]->m_nSize);
}

const char* ScriptManager::GetStreamedScriptName(int slot) {
    if (slot < 0 || uint32_t(slot) >= ms_aStreamed.size()) return nullptr;
    return ms_aStreamed[uint32_t(slot)]->m_szName;
}

uint32_t ScriptManager::GetStreamedScriptKeepAlive(int slot) {
    if (slot < 0 || uint32_t(slot) >= ms_aStreamed.size()) return 0;
    return ms_aStreamed[uint32_t(slot)]->m_nKeepAlive;
}

// Null also when the slot exists but no script of its name is running.
LuaScript* ScriptManager::GetStreamedScriptByIndex(int slot) {
    const char* name = GetStreamedScriptName(slot);
    if (name == nullptr) return nullptr;
    for (LuaScript* s : ms_aScripts) {
        if (strcasecmp(s->GetName(), name) == 0) return s;
    }
    return nullptr;
}

void ScriptManager::ClearStreamedScripts() {
    for (const StreamedScript* s : ms_aStreamed) {
        // Streaming knows slot 3 as index 18252, and the removal is requested under that index.
        if (s->m_bLoaded) CStreaming::RemoveModel(kFirstStreamedScriptIndex + s->m_nSlot);
    }
}

void ScriptManager::UpdateStreamedScripts(uint32_t frameMs) {
    for (StreamedScript* s : ms_aStreamed) {
        if (s->m_nKeepAlive == 0 || !s->m_bLoaded) continue;
        // Stops at 0, because the unsigned subtraction would wrap: 10 ms left in a 33 ms frame
        // gives 0. At 33 ms a frame, 20000 ms run out in the 607th frame.
        s->m_nKeepAlive = s->m_nKeepAlive > frameMs ? s->m_nKeepAlive - frameMs : 0;
        if (s->m_nKeepAlive == 0) CStreaming::RemoveModel(kFirstStreamedScriptIndex + s->m_nSlot);
    }
}

void ScriptManager::ClearStreamedScriptSlots() {
    for (StreamedScript* s : ms_aStreamed) {
        // The buffer goes first, as the slot holds its pointer.
        delete[] s->m_pBuffer;
        delete s;
    }
    ms_aStreamed.Clear();
}
