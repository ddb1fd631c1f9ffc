/*
 * Chooses a recorded line for a speech event, holds it in a small queue and hands it to a player
 * when a channel is free. A loaded database must go through InitPackages before AddEvent finds its
 * packages. From there AddEvent picks an unsaid line through FindSpeechItem and EnqueueEvent
 * stores it, while Service, called repeatedly, expires old lines and tries to start the best of
 * the rest. The said-line bitmap is shared by the packages, and the table of character voices by
 * every library object. Clock, random source, file loader, player and channel test are function
 * pointers, and the code copes with their being null.
 */
#include "game/audio/SpeechLib.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <functional>
#include <numeric>

#include "base/SayOnce.h"
#include "base/Trace.h"
#include "game/audio/SpeechStreamMgr.h"
#include "game/audio/StreamManager.h"
#include "game/core/ModelIndices.h"
#include "game/world/Entity.h"
#include "host/PrintableText.h"

using formats::SpeechPackage;

namespace {

// Bounds the redraws when the random pick keeps landing on the package's last line, so a poor
// random source cannot hang the game.
constexpr int kSpeechMaxDraws = 20;
// Stands for "no position in the index" and sends ForEachCandidate down its item-by-item path.
constexpr size_t kNotIndexed = static_cast<size_t>(-1);

// The voice model of each speaker model's character: kNoGroup in no group,
// kNoVoice in a group whose voice is not loaded (it matches only itself).
constexpr int16_t kNoGroup = -1;
constexpr int16_t kNoVoice = -2;

// Built on first use, so it is ready even if another static object asks for it during start-up.
std::array<int16_t, 256>& SpeakerVoices() {
    static std::array<int16_t, 256> s_voices = [] {
        std::array<int16_t, 256> v{};
        v.fill(kNoGroup);
        return v;
    }();
    return s_voices;
}

// A model number beyond the table counts as being in no group, so it matches only lines stored
// under that same number.
int SpeakerVoice(unsigned speaker) { return speaker < 256 ? SpeakerVoices()[speaker] : kNoGroup; }

// The story characters' speech-model rows (the model-index globals from
// MI_SPEECH_MODEL_1 on), character by character: how many rows each has,
// its voice first and then its other outfits. A character of one row has
// no outfit and forms no group.
constexpr uint8_t kCharacterRows[] = {
    5, 2, 3, 1, 2, 2, 4, 2, 1, 2, 3, 2, 2, 1, 2, 5, 2, 3, 2, 1, 2, 2, 4, 2, 2, 1, 3, 2, 2, 2, 1, 2, 3,
    2, 2, 1, 2, 4, 2, 3, 2, 1, 2, 2, 3, 2, 1, 2, 2, 2, 1, 3, 2, 2, 1, 2, 2, 3, 2, 1, 2, 2, 2, 2, 2,
};
constexpr int CountRows() {
    int n = 0;
    for (const uint8_t r : kCharacterRows) n += r;
    return n;
}
// FillCharacterGroups walks the model rows by these counts, so one wrong count would shift every
// later character onto another's models. The check covers the total; the order of the counts must
// still follow the order of the rows.
static_assert(CountRows() == ModelIndexSlot::MI_SPEECH_MODEL_139 - ModelIndexSlot::MI_SPEECH_MODEL_1 + 1,
              "every speech-model row belongs to one character");

}  // namespace

SpeechLib::SpeechLib(bool) {
    InitQueue();
    m_apPackages.fill(nullptr);
}

// Wipes the slots without telling anyone, so queued lines must be removed first if their owners
// are to be notified, as FlushQueue does.
void SpeechLib::InitQueue() {
    for (SpeechQueueItem& it : m_aQueue) {
        it = SpeechQueueItem();
        it.record.event = kSpeechEventFree;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
}

// A missing loader, a failed read and an empty file end alike: the old database is dropped as
// well, so no lines from an earlier load stay in use.
bool SpeechLib::LoadDataFile(const char* name) {
    std::vector<uint8_t> bytes;
    if (m_pFileLoader == nullptr || !m_pFileLoader(name, bytes) || bytes.empty()) {
        ClearPackages();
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

// Replaces the tables but does not index them. Until InitPackages runs, the event table is empty
// and AddEvent answers kSpeechEmptyPackage for events that need a package.
bool SpeechLib::LoadDataBytes(const char* name, const uint8_t* data, size_t size) {
    // The packages point into the tables about to be replaced.
    ClearPackages();
    std::string error;
    const std::string shown = platform::PrintableText(name != nullptr ? name : "");
    if (!formats::ReadSpeechDatabase(shown.c_str(), data, size, m_Database, error)) {
        // A failed read may leave the database partly filled, so it is replaced by an empty one.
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

void SpeechLib::ClearPackages() {
    m_apPackages.fill(nullptr);
    m_PackageRuns.clear();
    m_Runs.clear();
    m_SpeakerItems.clear();
}

// Builds what the lookups need from the loaded tables. When two packages carry the same event the
// first one wins, as in GetSpeechEventPackage. It also starts a fresh bitmap, so lines said before
// count as unsaid again.
bool SpeechLib::InitPackages() {
    ClearPackages();
    unsigned largest = 0;
    for (SpeechPackage& p : m_Database.packages) {
        if (p.event < kNumSpeechEvents && m_apPackages[p.event] == nullptr) m_apPackages[p.event] = &p;
        for (const formats::SpeechItem& it : p.items)
            if (it.sample > largest) largest = it.sample;
    }
    // One bit per sample number, with room for the largest: if that is 15, the size is 16 / 8 + 1
    // = 3 bytes, and sample 15 sits in the second.
    m_UsedLines.assign((largest + 1) / 8 + 1, 0);
    size_t most = 1;
    for (const SpeechPackage& p : m_Database.packages) most = std::max(most, p.items.size());
    // CollectTargets writes here without a bounds check, so there must be room for every item of
    // the largest package.
    m_Targets.assign(most, 0);
    IndexPackages();
    return true;
}

// Sorts each package's items by speaker and records one run per speaker, so a speaker's lines are
// found without scanning the package. For items spoken by 7, 3, 7 the order becomes 1, 0, 2, with
// a run of one item for model 3 and a run of two for model 7. It appends to m_Runs and
// m_SpeakerItems, so both must be empty beforehand. Item positions are kept in 16 bits.
void SpeechLib::IndexPackages() {
    const std::vector<SpeechPackage>& packages = m_Database.packages;
    m_PackageRuns.assign(packages.size(), PackageRuns{});
    std::vector<uint16_t> order;
    for (size_t p = 0; p < packages.size(); ++p) {
        const std::vector<formats::SpeechItem>& items = packages[p].items;
        order.resize(items.size());
        std::iota(order.begin(), order.end(), uint16_t{0});
        // Stable: within a speaker the items keep their stored order.
        std::stable_sort(order.begin(), order.end(),
                         [&](uint16_t a, uint16_t b) { return items[a].speaker < items[b].speaker; });
        PackageRuns& runs = m_PackageRuns[p];
        runs.first = static_cast<uint32_t>(m_Runs.size());
        for (const uint16_t i : order) {
            // The count is tested first because the last run may belong to the previous package,
            // and the same speaker there must not be extended into this one.
            if (runs.count == 0 || m_Runs.back().speaker != items[i].speaker) {
                const auto at = static_cast<uint32_t>(m_SpeakerItems.size());
                m_Runs.push_back({items[i].speaker, at, at});
                ++runs.count;
                runs.speakers[items[i].speaker >> 6] |= uint64_t{1} << (items[i].speaker & 63);
            }
            m_SpeakerItems.push_back(i);
            m_Runs.back().end = static_cast<uint32_t>(m_SpeakerItems.size());
        }
        // Running totals of the models in the earlier words, so FindRun has to count bits in one
        // word only. Three full words before the last make 192, which fits a byte.
        for (size_t w = 1; w < runs.before.size(); ++w)
            runs.before[w] = static_cast<uint8_t>(runs.before[w - 1] + std::popcount(runs.speakers[w - 1]));
    }
}

// Gives the speaker's run in the package, or null when it has no lines there. With models 3, 7 and
// 70 present, model 70 is bit 6 of word 1: no lower bit is set in that word and two models come
// before it, so its run is the third. The package position must be a valid one.
const SpeechLib::SpeakerRun* SpeechLib::FindRun(size_t package, unsigned speaker) const {
    if (speaker > 0xFF) return nullptr;
    const PackageRuns& runs = m_PackageRuns[package];
    const unsigned word = speaker >> 6;
    const uint64_t bit = uint64_t{1} << (speaker & 63);
    if ((runs.speakers[word] & bit) == 0) return nullptr;
    // The runs stand in order of model: a run's place is the number of
    // models present below it. Counted in the word by halves (the
    // library's count is a call on processors without its instruction).
    uint64_t v = runs.speakers[word] & (bit - 1);
    v -= (v >> 1) & 0x5555555555555555u;
    v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    // The multiplication adds the eight byte counts into the top byte, which the shift brings
    // down. The speaker's own bit is masked out, so the sum is at most 63.
    const auto rank = static_cast<unsigned>((v * 0x0101010101010101u) >> 56) + runs.before[word];
    return &m_Runs[runs.first + rank];
}

// Turns a package reference into its place in the index. A package outside the database's table,
// or an index that does not match the table, gives kNotIndexed, and the caller scans the items
// instead.
size_t SpeechLib::PackagePosition(const SpeechPackage& package) const {
    const std::vector<SpeechPackage>& v = m_Database.packages;
    if (v.empty() || m_PackageRuns.size() != v.size()) return kNotIndexed;
    // std::less orders pointers into unrelated arrays consistently, which the plain operator does
    // not promise.
    const std::less<const SpeechPackage*> before;
    if (before(&package, v.data()) || !before(&package, v.data() + v.size())) return kNotIndexed;
    return static_cast<size_t>(&package - v.data());
}

// Calls f with the position of each item the speaker may say, in stored order on both paths.
// CollectTargets depends on that order, since it decides which target is first. The indexed path
// must accept the same items as CheckSpeakerCharacterModel, which the scan uses.
template <class F>
void SpeechLib::ForEachCandidate(const SpeechPackage& package, unsigned speaker, bool anySpeaker, F&& f) const {
    const size_t at = anySpeaker ? kNotIndexed : PackagePosition(package);
    if (at == kNotIndexed) {
        for (size_t i = 0; i < package.items.size(); ++i)
            if (anySpeaker || CheckSpeakerCharacterModel(speaker, package.items[i].speaker)) f(i);
        return;
    }
    // The speaker's own lines and its character's voice's, merged back
    // into stored order.
    const SpeakerRun* own = FindRun(at, speaker);
    const int voice = SpeakerVoice(speaker);
    // A speaker that is its own character's voice gets no second run; otherwise its lines would be
    // visited twice. Both negative voice values end here too.
    const SpeakerRun* other =
        voice >= 0 && static_cast<unsigned>(voice) != speaker ? FindRun(at, static_cast<unsigned>(voice)) : nullptr;
    // Without lines of its own the speaker gets an empty range, and the merge below then yields
    // just the voice's lines.
    uint32_t a = own != nullptr ? own->begin : 0, aEnd = own != nullptr ? own->end : 0;
    if (other == nullptr) {
        while (a < aEnd) f(size_t{m_SpeakerItems[a++]});
        return;
    }
    uint32_t b = other->begin, bEnd = other->end;
    // With own items 0 and 4 and the voice's item 2, f receives 0, 2, 4. The runs belong to
    // different speakers, so no position occurs in both.
    while (a < aEnd || b < bEnd) {
        if (b >= bEnd || (a < aEnd && m_SpeakerItems[a] < m_SpeakerItems[b]))
            f(size_t{m_SpeakerItems[a++]});
        else
            f(size_t{m_SpeakerItems[b++]});
    }
}

// Searches the database directly, so it works before InitPackages has filled the event table.
const SpeechPackage* SpeechLib::GetSpeechEventPackage(int event) const {
    for (const SpeechPackage& p : m_Database.packages)
        if (p.event == event) return &p;
    return nullptr;
}

// Sample 13 is bit 5 of byte 1. A number beyond the bitmap reads as unused.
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

// Frees the speaker's candidates in this package whatever their line number, not just those of the
// requested line. The bits belong to samples, so a sample that another package also holds becomes
// free there too.
void SpeechLib::ScrubPackage(SpeechPackage& package, const SpeechEventPlayInfo& record) {
    ForEachCandidate(package, record.speakerModel, (record.requestFlags & kSpeechReqAnySpeaker) != 0,
                     [&](size_t i) { SetSampleBit(m_UsedLines, package.items[i].sample, false); });
}

// Fills m_Targets with the positions of the unsaid items that match the requested line and returns
// how many there are; usedOut counts the matching ones already said. Together they let the caller
// tell "no such line" (both zero) from "all said".
size_t SpeechLib::CollectTargets(const SpeechPackage& package, const SpeechEventPlayInfo& record, bool anySpeaker,
                                 int& usedOut) {
    // Plain locals: the loop keeps its counts in registers.
    const uint8_t* const bits = m_UsedLines.data();
    const size_t bytes = m_UsedLines.size();
    const formats::SpeechItem* const items = package.items.data();
    uint16_t* const targets = m_Targets.data();
    const uint16_t line = record.line;
    size_t count = 0;
    unsigned used = 0;
    ForEachCandidate(package, record.speakerModel, anySpeaker, [&](size_t i) {
        const formats::SpeechItem& it = items[i];
        if (it.line != line) return;
        // Written either way, kept only when unused: whether a line was
        // said is as good as random, so no branch hangs on it.
        const unsigned byte = it.sample / 8u;
        const unsigned said = byte < bytes ? (bits[byte] >> (it.sample % 8u)) & 1u : 0u;
        // For matching items 2 (said), 5 and 9 (unsaid), 2 is written to place 0 and then
        // overwritten by 5, and 9 goes to place 1: count is 2, used is 1.
        targets[count] = static_cast<uint16_t>(i);
        count += 1u - said;
        used += said;
    });
    usedOut = static_cast<int>(used);
    return count;
}

// Chooses an item and returns kSpeechQueued with its sample, or a code saying why there is none.
// The choice is recorded at once, in the bitmap and in the package's last index and speaker, and
// not when the line is heard. A refusal leaves the package's last index and speaker as they were.
int SpeechLib::FindSpeechItem(SpeechPackage& package, const SpeechEventPlayInfo& record, unsigned& sample) {
    sample = 0;
    const size_t n = package.items.size();
    if (n == 0) return kSpeechEmptyPackage;
    const bool anySpeaker = (record.requestFlags & kSpeechReqAnySpeaker) != 0;
    // Sized for the largest package when the database loads.
    if (m_Targets.size() < n) m_Targets.resize(n);
    // Taken after the resize, which may move the storage.
    const uint16_t* const targets = m_Targets.data();
    size_t count = 0;
    auto build = [&](int& used) { count = CollectTargets(package, record, anySpeaker, used); };
    int used = 0;
    build(used);
    if (count == 0 && used > 0) {
        // Every matching line has been said: without the reuse flag the
        // package is spent for this speaker and no line is given.
        if ((package.flags & formats::kSpeechPackageReuse) == 0) return kSpeechNoMatch;
        // After the scrub the same lines are collected again, this time as unsaid.
        ScrubPackage(package, record);
        build(used);
    }
    if (count == 0) return kSpeechNoMatch;
    if (m_pRandom == nullptr) return kSpeechNoRand;

    size_t chosen = 0;
    // The sequence steps through the package's whole stored order, not through the targets; these
    // settle whether there is anything to say and where a reusable package starts over. With three
    // items and last index 2, next is 3, past the end, so the first target is taken or, without
    // reuse, nothing.
    if ((package.flags & formats::kSpeechPackageSequential) != 0) {
        // A package not yet taken from stores 0xFFFF, so it starts at 0.
        const uint16_t next = static_cast<uint16_t>(package.lastIndex + 1u);
        if (next < n)
            chosen = next;
        else if ((package.flags & formats::kSpeechPackageReuse) != 0)
            chosen = targets[0];
        else
            return kSpeechNoMatch;
    } else if (n > 1 && count > 1) {
        int draws = 0;
        // The last line given is marked as said, but a scrub can bring it back among the targets,
        // so it is drawn again to avoid saying it twice running. A pick outside the range falls
        // back to the first target.
        do {
            const int pick = m_pRandom(0, static_cast<int>(count) - 1);
            chosen = targets[pick >= 0 && static_cast<size_t>(pick) < count ? static_cast<size_t>(pick) : 0];
            ++draws;
        } while (chosen == package.lastIndex && draws < kSpeechMaxDraws);
        if (chosen == package.lastIndex) return kSpeechMaxAttempts;
    } else {
        // With a single target there is nothing to alternate with, so it is given even if it was
        // also the last one.
        chosen = targets[0];
    }
    package.lastIndex = static_cast<uint16_t>(chosen);
    package.lastSpeaker = record.speakerModel;
    sample = package.items[chosen].sample;
    SetSampleBit(m_UsedLines, sample, true);
    return kSpeechQueued;
}

// Checks that speech is on before choosing, so a disabled library does not use up lines. An event
// of kSpeechEventNoPackage skips the choice and is queued with sample 0.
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

// Takes the first free slot of the fixed array and links it at the tail. The list, not the slot's
// place in the array, keeps the order of arrival. The record is copied, but the play slot is kept
// as a pointer and must outlive the queued item. When no slot is free nothing changes and the
// result is false.
bool SpeechLib::EnqueueEvent(SpeechEventPlayInfo& record, unsigned sample, void* playSlot) {
    for (SpeechQueueItem& it : m_aQueue) {
        if (it.inUse) continue;
        it.record = record;
        it.sample = sample;
        it.playSlot = static_cast<SpeechPlayInfo*>(playSlot);
        const int64_t now = GetTime();
        // Without a clock the time is negative and is stored as 0; Service skips expiry while that
        // lasts.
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

// Tells the owner that a line has left the queue. An installed m_pRemoved replaces the default
// handling completely; otherwise the play slot is released and the started callback is run, so
// whoever waits for the line is not left waiting.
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
        // Cleared before the call, so the item no longer holds a callback that could run a second
        // time.
        item.record.startedCallback = nullptr;
        cb(speaker != nullptr ? GetEntityAsPed(speaker) : nullptr, item.record.callbackData);
    }
}

// Notifies while the record and slot are still intact, then unlinks the item and resets it for
// reuse. Null and free items are ignored, so the count cannot drop twice for one line.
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

// Does one round: expire, choose the best line, ask whether it may start, then start it, drop it
// or let it wait. At most one line is started per call.
void SpeechLib::Service() {
    const int64_t now = GetTime();
    if (now >= 0) {
        for (SpeechQueueItem* it = m_pHead; it != nullptr;) {
            // Remove wipes the item's links, so the next one is read beforehand; the other removal
            // loops do the same.
            SpeechQueueItem* next = it->next;
            // Added in 64 bits so that a late start or a long wait cannot wrap round. A line
            // queued at 1000 with a time-out of 500 goes as soon as the clock reads 1500.
            if (uint64_t(it->enqueueTime) + it->record.queueTimeOut <= uint64_t(now)) Remove(it);
            it = next;
        }
    }
    SpeechQueueItem* best = m_pHead;
    if (best == nullptr) return;
    // A later line must compare strictly greater to take over, so among equals the one queued
    // first is chosen.
    for (SpeechQueueItem* it = best->next; it != nullptr; it = it->next)
        if (SpeechEventPlayInfo::Compare(it->record, best->record) > 0) best = it;

    const int open = m_pOpen != nullptr ? m_pOpen(best->record, best->playSlot)
                                        : SpeechChannels::IsSpeechStreamOpen(best->record, best->playSlot);
    const uint8_t flags = best->record.queueFlags;
    // Zero means the line may start. Codes 1 to 3 are refusals, each paired with one queue flag:
    // with that flag the line is dropped now, without it the line stays queued and is tried again
    // until it expires.
    switch (open) {
    case 0: {
        // Leaves before anything is pruned, so the waiting lines survive a stream transition.
        if (StreamManager::InTransition()) return;
        // Runs only when the best line overtakes an older one. The others then go by their own
        // flags: kSpeechQueueDropBlocked whoever speaks, kSpeechQueueDropTalking for the same
        // speaker, kSpeechQueueDropSameEvent for the same speaker and event. This happens before
        // the start is attempted, so they are gone even if it fails.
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
            // With callback and slot emptied, the default handling in NotifyRemoved has nothing to
            // run or release, and Remove merely frees the queue item.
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

// Asks whether the speaker has lines for the event at all. Lines already said and the line number
// are not considered, so AddEvent may still find nothing to give.
bool SpeechLib::CanSpeak(unsigned event, unsigned speaker) const {
    if (event >= kNumSpeechEvents) return false;
    const SpeechPackage* p = m_apPackages[event];
    if (p == nullptr) return false;
    bool found = false;
    ForEachCandidate(*p, speaker, false, [&](size_t) { found = true; });
    return found;
}

// A negative speaker, or -1 for event or line, matches anything.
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
    // Speaker models are kept in one byte, so model 300 is looked up as 44. A null ped asks about
    // every speaker.
    const int speaker = ped != nullptr ? (ped->m_nModelIndex & 0xFF) : -1;
    return IsQueueOccupiedByModel(speaker, event, line);
}

// Only the line has a wildcard here. A speaker of -1 is not "anyone" as in IsQueueOccupiedByModel:
// it is cut to a byte and matches model 255.
void SpeechLib::RemoveSpecificEvent(int speaker, int event, int line) {
    for (SpeechQueueItem* it = m_pHead; it != nullptr;) {
        SpeechQueueItem* next = it->next;
        if (it->record.speakerModel == static_cast<uint8_t>(speaker) && it->record.event == event &&
            (line == -1 || it->record.line == line))
            Remove(it);
        it = next;
    }
}

// The lines stay queued and can still play; they just no longer call back.
void SpeechLib::RemoveAnimationCallbackForPed(int speaker) {
    for (SpeechQueueItem* it = m_pHead; it != nullptr; it = it->next)
        if (it->record.speakerModel == static_cast<uint8_t>(speaker)) it->record.startedCallback = nullptr;
}

// Mode 1 picks lines flagged for cancelling on a grapple, mode 2 those flagged for damage, and
// other values pick the speaker's lines regardless of flags. A limit of 5 removes priorities up to
// and including 5 and keeps 6; a negative limit removes them whatever their priority.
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

// Removes the lines one by one so that their owners are notified, and only then resets the slots.
void SpeechLib::FlushQueue() {
    while (m_pHead != nullptr) Remove(m_pHead);
    InitQueue();
}

void SpeechLib::DisableSpeech() {
    // Switched off before the flush, so a callback run by it cannot queue a new line through
    // AddEvent.
    m_bEnabled = false;
    FlushQueue();
}

int64_t SpeechLib::GetTime() const { return m_pTimer != nullptr ? int64_t(m_pTimer()) : int64_t(kSpeechNoTimer); }

// The first model of a group is its voice. For {12, 40, 41} all three map to 12, so 40 may say its
// own lines and those of 12. If the first is negative, as in {-1, 40}, 40 is left with its own
// lines. A model listed in two groups keeps the first. The shared table is replaced as a whole.
void SpeechLib::SetCharacterGroups(const std::vector<std::vector<int>>& groups) {
    std::array<int16_t, 256>& voices = SpeakerVoices();
    voices.fill(kNoGroup);
    for (const std::vector<int>& g : groups) {
        if (g.empty()) continue;
        const int16_t voice = g.front() >= 0 ? static_cast<int16_t>(g.front() & 0xFF) : kNoVoice;
        for (const int m : g)
            if (m >= 0 && voices[static_cast<size_t>(m & 0xFF)] == kNoGroup) voices[static_cast<size_t>(m & 0xFF)] = voice;
    }
}

// The model-index globals must be filled before this runs, since their values are copied into the
// groups.
void SpeechLib::FillCharacterGroups() {
    std::vector<std::vector<int>> groups;
    int row = ModelIndexSlot::MI_SPEECH_MODEL_1;
    for (const uint8_t rows : kCharacterRows) {
        if (rows > 1) groups.emplace_back(g_aModelIndexGlobals + row, g_aModelIndexGlobals + row + rows);
        // Characters with a single row form no group but still take up their row, so the step is
        // made for them too.
        row += rows;
    }
    SetCharacterGroups(groups);
}

// Works one way: an outfit may say its voice's lines, but the voice may not say an outfit's, nor
// one outfit another's.
bool SpeechLib::CheckSpeakerCharacterModel(unsigned speaker, unsigned itemSpeaker) {
    if (speaker == itemSpeaker) return true;
    const int voice = SpeakerVoice(speaker);
    return voice >= 0 && static_cast<unsigned>(voice) == itemSpeaker;
}

SpeechLib& GetSpeechLib() {
    static SpeechLib s_lib(false);
    return s_lib;
}
