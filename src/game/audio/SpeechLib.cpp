#include "game/audio/SpeechLib.h"

#include <atomic>
#include <cstdio>

#include "base/SayOnce.h"
#include "base/Trace.h"
#include "game/audio/SpeechStreamMgr.h"
#include "game/audio/StreamManager.h"
#include "game/world/Entity.h"
#include "host/PrintableText.h"

using formats::SpeechPackage;

namespace {

constexpr int kSpeechMaxDraws = 20;

std::vector<std::vector<int>>& SpeechCharacterGroups() {
    static std::vector<std::vector<int>> s_groups;
    return s_groups;
}

bool SpeechSpeakerMatches(const SpeechEventPlayInfo& record, const formats::SpeechItem& item) {
    return (record.requestFlags & kSpeechReqAnySpeaker) != 0 ||
           SpeechLib::CheckSpeakerCharacterModel(record.speakerModel, item.speaker);
}

}  // namespace

SpeechLib::SpeechLib(bool) {
    InitQueue();
    m_apPackages.fill(nullptr);
}

void SpeechLib::InitQueue() {
    for (SpeechQueueItem& it : m_aQueue) {
        it = SpeechQueueItem();
        it.record.event = kSpeechEventFree;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
}

bool SpeechLib::LoadDataFile(const char* name) {
    std::vector<uint8_t> bytes;
    if (m_pFileLoader == nullptr || !m_pFileLoader(name, bytes) || bytes.empty()) {
        m_Database = formats::SpeechDatabase();
        m_bLoaded = false;
        static std::atomic<bool> s_said{false};
        const std::string msg = "speech: \"" + platform::PrintableText(name != nullptr ? name : "") +
                                "\" could not be read; speech stays off";
        SayOnce(s_said, msg.c_str());
        return false;
    }
    return LoadDataBytes(name, bytes.data(), bytes.size());
}

bool SpeechLib::LoadDataBytes(const char* name, const uint8_t* data, size_t size) {
    std::string error;
    const std::string shown = platform::PrintableText(name != nullptr ? name : "");
    if (!formats::ReadSpeechDatabase(shown.c_str(), data, size, m_Database, error)) {
        m_Database = formats::SpeechDatabase();
        m_bLoaded = false;
        static std::atomic<bool> s_said{false};
        const std::string msg = "speech: " + error + "; speech stays off";
        SayOnce(s_said, msg.c_str());
        return false;
    }
    m_bLoaded = true;
    return true;
}

bool SpeechLib::InitPackages() {
    m_apPackages.fill(nullptr);
    unsigned largest = 0;
    for (SpeechPackage& p : m_Database.packages) {
        if (p.event < kNumSpeechEvents && m_apPackages[p.event] == nullptr) m_apPackages[p.event] = &p;
        for (const formats::SpeechItem& it : p.items)
            if (it.sample > largest) largest = it.sample;
    }
    m_UsedLines.assign((largest + 1) / 8 + 1, 0);
    return true;
}

const SpeechPackage* SpeechLib::GetSpeechEventPackage(int event) const {
    for (const SpeechPackage& p : m_Database.packages)
        if (p.event == event) return &p;
    return nullptr;
}

bool SpeechLib::IsSampleUsed(unsigned sample) const {
    return sample / 8 < m_UsedLines.size() && (m_UsedLines[sample / 8] >> (sample % 8) & 1u) != 0;
}

namespace {
void SetSampleBit(std::vector<uint8_t>& bits, unsigned sample, bool on) {
    if (sample / 8 >= bits.size()) return;
    const uint8_t mask = static_cast<uint8_t>(1u << (sample % 8));
    bits[sample / 8] = static_cast<uint8_t>(on ? bits[sample / 8] | mask : bits[sample / 8] & ~mask);
}
}  // namespace

void SpeechLib::ScrubPackage(SpeechPackage& package, const SpeechEventPlayInfo& record) {
    for (const formats::SpeechItem& it : package.items)
        if (SpeechSpeakerMatches(record, it)) SetSampleBit(m_UsedLines, it.sample, false);
}

int SpeechLib::FindSpeechItem(SpeechPackage& package, const SpeechEventPlayInfo& record, unsigned& sample) {
    sample = 0;
    const size_t n = package.items.size();
    if (n == 0) return kSpeechEmptyPackage;
    auto build = [&](int& used) {
        m_Targets.clear();
        used = 0;
        for (size_t i = 0; i < n; ++i) {
            const formats::SpeechItem& it = package.items[i];
            if (!SpeechSpeakerMatches(record, it) || it.line != record.line) continue;
            if (IsSampleUsed(it.sample))
                ++used;
            else
                m_Targets.push_back(static_cast<uint16_t>(i));
        }
    };
    int used = 0;
    build(used);
    if (m_Targets.empty() && used > 0) {
        // Every matching line has been said: without the reuse flag the
        // package is spent for this speaker and no line is given.
        if ((package.flags & formats::kSpeechPackageReuse) == 0) return kSpeechNoMatch;
        ScrubPackage(package, record);
        build(used);
    }
    if (m_Targets.empty()) return kSpeechNoMatch;
    if (m_pRandom == nullptr) return kSpeechNoRand;

    size_t chosen = 0;
    if ((package.flags & formats::kSpeechPackageSequential) != 0) {
        // A package not yet taken from stores 0xFFFF, so it starts at 0.
        const uint16_t next = static_cast<uint16_t>(package.lastIndex + 1u);
        if (next < n)
            chosen = next;
        else if ((package.flags & formats::kSpeechPackageReuse) != 0)
            chosen = m_Targets.front();
        else
            return kSpeechNoMatch;
    } else if (n > 1 && m_Targets.size() > 1) {
        int draws = 0;
        do {
            const int pick = m_pRandom(0, static_cast<int>(m_Targets.size()) - 1);
            chosen = m_Targets[static_cast<size_t>(pick) < m_Targets.size() ? static_cast<size_t>(pick) : 0];
            ++draws;
        } while (chosen == package.lastIndex && draws < kSpeechMaxDraws);
        if (chosen == package.lastIndex) return kSpeechMaxAttempts;
    } else {
        chosen = m_Targets.front();
    }
    package.lastIndex = static_cast<uint16_t>(chosen);
    package.lastSpeaker = record.speakerModel;
    sample = package.items[chosen].sample;
    SetSampleBit(m_UsedLines, sample, true);
    return kSpeechQueued;
}

int SpeechLib::AddEvent(SpeechEventPlayInfo& record, void* playSlot) {
    if (!m_bEnabled) return kSpeechDisabled;
    if (record.event == kSpeechEventNoPackage) return EnqueueEvent(record, 0, playSlot) ? kSpeechQueued : kSpeechCantAdd;
    SpeechPackage* package = record.event < kNumSpeechEvents ? m_apPackages[record.event] : nullptr;
    if (package == nullptr || package->event != record.event) return kSpeechEmptyPackage;
    unsigned sample = 0;
    const int code = FindSpeechItem(*package, record, sample);
    if (code != kSpeechQueued) return code;
    return EnqueueEvent(record, sample, playSlot) ? kSpeechQueued : kSpeechCantAdd;
}

bool SpeechLib::EnqueueEvent(SpeechEventPlayInfo& record, unsigned sample, void* playSlot) {
    for (SpeechQueueItem& it : m_aQueue) {
        if (it.inUse) continue;
        it.record = record;
        it.sample = sample;
        it.playSlot = static_cast<SpeechPlayInfo*>(playSlot);
        const int64_t now = GetTime();
        it.enqueueTime = now < 0 ? 0u : static_cast<uint32_t>(now);
        it.inUse = true;
        it.previous = m_pTail;
        it.next = nullptr;
        if (m_pTail != nullptr) m_pTail->next = &it;
        else m_pHead = &it;
        m_pTail = &it;
        ++m_nCount;
        MARROWFEN_TRACE("SpeechLib::EnqueueEvent", record.event, record.speakerModel, sample);
        return true;
    }
    return false;
}

void SpeechLib::NotifyRemoved(SpeechQueueItem& item) {
    if (m_pRemoved != nullptr) {
        m_pRemoved(item.record, item.playSlot);
        return;
    }
    CEntity* speaker = nullptr;
    if (item.playSlot != nullptr) {
        item.playSlot->inUse = false;
        speaker = item.playSlot->speaker.Get();
    }
    if (SpeechEventPlayInfo::StartedCallback cb = item.record.startedCallback) {
        item.record.startedCallback = nullptr;
        cb(speaker != nullptr ? GetEntityAsPed(speaker) : nullptr, item.record.callbackData);
    }
}

void SpeechLib::Remove(SpeechQueueItem* item) {
    if (item == nullptr || !item->inUse) return;
    NotifyRemoved(*item);
    if (item->previous != nullptr) item->previous->next = item->next;
    else m_pHead = item->next;
    if (item->next != nullptr) item->next->previous = item->previous;
    else m_pTail = item->previous;
    *item = SpeechQueueItem();
    item->record.event = kSpeechEventFree;
    --m_nCount;
}

void SpeechLib::Service() {
    const int64_t now = GetTime();
    if (now >= 0) {
        for (SpeechQueueItem* it = m_pHead; it != nullptr;) {
            SpeechQueueItem* next = it->next;
            if (uint64_t(it->enqueueTime) + it->record.queueTimeOut <= uint64_t(now)) Remove(it);
            it = next;
        }
    }
    SpeechQueueItem* best = m_pHead;
    if (best == nullptr) return;
    for (SpeechQueueItem* it = best->next; it != nullptr; it = it->next)
        if (SpeechEventPlayInfo::Compare(it->record, best->record) > 0) best = it;

    const int open = m_pOpen != nullptr ? m_pOpen(best->record, best->playSlot)
                                        : SpeechChannels::IsSpeechStreamOpen(best->record, best->playSlot);
    const uint8_t flags = best->record.queueFlags;
    switch (open) {
    case 0: {
        if (StreamManager::InTransition()) return;
        if (best != m_pHead) {
            for (SpeechQueueItem* it = m_pHead; it != nullptr;) {
                SpeechQueueItem* next = it->next;
                if (it != best) {
                    const uint8_t f = it->record.queueFlags;
                    const bool sameSpeaker = it->record.speakerModel == best->record.speakerModel;
                    if ((f & kSpeechQueueDropBlocked) != 0 || ((f & kSpeechQueueDropTalking) != 0 && sameSpeaker) ||
                        ((f & kSpeechQueueDropSameEvent) != 0 && sameSpeaker && it->record.event == best->record.event))
                        Remove(it);
                }
                it = next;
            }
        }
        if (StartItem(best->record, best->sample, "", best->playSlot) == 0) {
            // The line now belongs to a channel, which copied the slot.
            best->record.startedCallback = nullptr;
            best->playSlot = nullptr;
            Remove(best);
        }
        return;
    }
    case 1:
        if ((flags & kSpeechQueueDropTalking) != 0) Remove(best);
        return;
    case 2:
        if ((flags & kSpeechQueueDropBlocked) != 0) Remove(best);
        return;
    case 3:
        if ((flags & kSpeechQueueDropSameEvent) != 0) Remove(best);
        return;
    default:
        return;
    }
}

int SpeechLib::StartItem(SpeechEventPlayInfo& record, unsigned sample, const char* name, void* playSlot) {
    if (m_pPlayer == nullptr) return kSpeechNoStreamer;
    return m_pPlayer(record, sample, name, playSlot);
}

bool SpeechLib::CanSpeak(unsigned event, unsigned speaker) const {
    if (event >= kNumSpeechEvents) return false;
    const SpeechPackage* p = m_apPackages[event];
    if (p == nullptr) return false;
    for (const formats::SpeechItem& it : p->items)
        if (CheckSpeakerCharacterModel(speaker, it.speaker)) return true;
    return false;
}

bool SpeechLib::IsQueueOccupiedByModel(int speaker, int event, int line) const {
    for (const SpeechQueueItem* it = m_pHead; it != nullptr; it = it->next) {
        if (speaker >= 0 && it->record.speakerModel != static_cast<uint8_t>(speaker)) continue;
        if (event != -1 && it->record.event != event) continue;
        if (line != -1 && it->record.line != line) continue;
        return true;
    }
    return false;
}

bool SpeechLib::IsQueueOccupied(const CEntity* ped, int event, int line) const {
    const int speaker = ped != nullptr ? (ped->m_nModelIndex & 0xFF) : -1;
    return IsQueueOccupiedByModel(speaker, event, line);
}

void SpeechLib::RemoveSpecificEvent(int speaker, int event, int line) {
    for (SpeechQueueItem* it = m_pHead; it != nullptr;) {
        SpeechQueueItem* next = it->next;
        if (it->record.speakerModel == static_cast<uint8_t>(speaker) && it->record.event == event &&
            (line == -1 || it->record.line == line))
            Remove(it);
        it = next;
    }
}

void SpeechLib::RemoveAnimationCallbackForPed(int speaker) {
    for (SpeechQueueItem* it = m_pHead; it != nullptr; it = it->next)
        if (it->record.speakerModel == static_cast<uint8_t>(speaker)) it->record.startedCallback = nullptr;
}

void SpeechLib::RemoveAllEventsForPed(int speaker, int mode, int highestPriority) {
    for (SpeechQueueItem* it = m_pHead; it != nullptr;) {
        SpeechQueueItem* next = it->next;
        const SpeechEventPlayInfo& r = it->record;
        bool selected = true;
        if (mode == 1) selected = (r.playFlags & kSpeechPlayCancelGrappledQueued) != 0;
        else if (mode == 2) selected = (r.playFlags & kSpeechPlayCancelDamagedQueued) != 0;
        if (r.speakerModel == static_cast<uint8_t>(speaker) && selected &&
            (highestPriority < 0 || r.priority <= highestPriority))
            Remove(it);
        it = next;
    }
}

void SpeechLib::RemoveAllEvents() {
    for (SpeechQueueItem* it = m_pHead; it != nullptr;) {
        SpeechQueueItem* next = it->next;
        Remove(it);
        it = next;
    }
}

void SpeechLib::FlushQueue() {
    while (m_pHead != nullptr) Remove(m_pHead);
    InitQueue();
}

void SpeechLib::DisableSpeech() {
    m_bEnabled = false;
    FlushQueue();
}

int64_t SpeechLib::GetTime() const { return m_pTimer != nullptr ? int64_t(m_pTimer()) : int64_t(kSpeechNoTimer); }

void SpeechLib::SetCharacterGroups(const std::vector<std::vector<int>>& groups) { SpeechCharacterGroups() = groups; }

bool SpeechLib::CheckSpeakerCharacterModel(unsigned speaker, unsigned itemSpeaker) {
    if (speaker == itemSpeaker) return true;
    for (const std::vector<int>& g : SpeechCharacterGroups()) {
        for (int m : g) {
            if (m >= 0 && static_cast<unsigned>(m & 0xFF) == speaker)
                return !g.empty() && g.front() >= 0 && static_cast<unsigned>(g.front() & 0xFF) == itemSpeaker;
        }
    }
    return false;
}

SpeechLib& GetSpeechLib() {
    static SpeechLib s_lib(false);
    return s_lib;
}
