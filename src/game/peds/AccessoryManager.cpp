/*
 * Reads a table of ped and accessory pairs, dresses peds by it and keeps the list of the
 * accessories it has made. LoadAccessoryFile fills the pairs and the socket name dictionary,
 * Initialize finds model numbers and requests the models, and AddAccessoriesToEntity picks the
 * pairs that fit a ped and has AddAccessoryToEntity make each one. Pairs hold socket names as
 * indexes into the dictionary, so the two are cleared together. A worn accessory is in this list
 * and in its wearer's container; a dropped one is just in this list until Update or ClearDropped
 * deletes it.
 */
#include "game/peds/AccessoryManager.h"

#include <cstdio>
#include <cstring>

#include "base/FileMgr.h"
#include "base/GameString.h"
#include "base/Hash.h"
#include "base/Trace.h"
#include "game/anim/AnimationManager.h"
#include "game/core/CameraService.h"
#include "game/core/PropEffects.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/peds/Ped.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/peds/Accessory.h"
#include "game/peds/AccessoryContainer.h"
#include "game/core/ModelIndices.h"
#include "formats/AccessoryTable.h"

namespace {
constexpr int kRequestFlags = 5;
// The highest valid model number, so the range check and the name searches include it.
constexpr int kLastModel = kNumModelInfos - 1;

bool IsWinterHere() {
    // Indoors never counts as winter, whatever the season.
    if (!CGameState::IsOutSide(CGameState::currArea)) return false;
    return GameTime().CurrentSeason() == kSeasonWinter;
}
}  // namespace

// ---------------------------------------------------------------------------
// The string dictionary.

int StringDictionary::AddEntry(const char* text) {
    if (text == nullptr) return -1;
    // One zeroed byte more than strncpy may fill, because strncpy writes no terminator when the
    // text takes up the whole length.
    char entry[kEntryChars + 1] = {};
    std::strncpy(entry, text, kEntryChars);
    // Compares the text as cut, so long names that differ only past the cut share an index. The
    // search comes before the check for room, so a known name is still found when the dictionary
    // is full.
    for (int i = m_nCount - 1; i >= 0; --i) {
        if (std::strcmp(m_aEntries[i], entry) == 0) return i;
    }
    if (m_nCount >= kNumEntries) return -1;
    std::memcpy(m_aEntries[m_nCount], entry, sizeof entry);
    return m_nCount++;
}

void StringDictionary::Clear() {
    std::memset(m_aEntries, 0, sizeof m_aEntries);
    m_nCount = 0;
}

// ---------------------------------------------------------------------------
// The table.

int16_t AccessoryPedPairLoader::AddSocketName(const char* name) {
    const int index = g_AccessoryStringDictionary.AddEntry(name);
    // The index of -1 still goes into the pair; the flag lets LoadAccessoryFile report it.
    if (index < 0) m_bDictionaryFull = true;
    return static_cast<int16_t>(index);
}

// A string's capacity counts its terminator: a name of 32 characters reads
// whole.
void AccessoryPedPairLoader::ReadFromArchive(Archive& archive) {
    char ped[kNameSize + 1];
    GameString pedText(ped, sizeof ped);
    // Counts the labels found in the block. A pair is complete when all kNumLabels are there and
    // neither its ped nor its accessory is empty.
    int labels = archive.Read(&pedText, kNameSize + 1, formats::accessory::kPed) ? 1 : 0;
    const bool hasPed = ped[0] != '\0';
    m_pair.m_nPedNameHash = hasPed ? HashUCstring(ped) : 0;

    bool hasAccessory = false;
    if (m_bUseModelIndex) {
        int model = -1;
        hasAccessory = archive.Read(&model, formats::accessory::kAccessory);
        labels += hasAccessory ? 1 : 0;
        // A number out of range counts as no accessory, which also makes the pair incomplete. The
        // separate flag is what lets the loader name the true cause.
        if (hasAccessory && (model < 0 || model > kLastModel)) {
            m_bBadModelNumber = true;
            hasAccessory = false;
        }
        m_pair.m_nAccessoryModel = hasAccessory ? model : -1;
    } else {
        char accessory[kNameSize + 1];
        GameString accessoryText(accessory, sizeof accessory);
        labels += archive.Read(&accessoryText, kNameSize + 1, formats::accessory::kAccessory) ? 1 : 0;
        hasAccessory = accessory[0] != '\0';
        // Just the hash is kept here; the model number stays -1 until Initialize or
        // AddAccessoriesToEntity looks it up.
        m_pair.m_nAccessoryNameHash = hasAccessory ? HashUCstring(accessory) : 0;
    }

    char socket[kSocketNameSize + 1];
    GameString socketText(socket, sizeof socket);
    labels += archive.Read(&socketText, kSocketNameSize + 1, formats::accessory::kSocketOnPed) ? 1 : 0;
    m_pair.m_nSocketOnPed = AddSocketName(socket);
    labels += archive.Read(&socketText, kSocketNameSize + 1, formats::accessory::kSocketOnAccessory) ? 1 : 0;
    m_pair.m_nSocketOnAccessory = AddSocketName(socket);

    // The file's own label, spelled as it is.
    int probability = 0;
    labels += archive.Read(&probability, formats::accessory::kProbability) ? 1 : 0;
    // Limited before the cast to a byte: 130 becomes 100 and -5 becomes 0, while an unlimited 300
    // would wrap to 44.
    if (probability < 0 || probability > 100) {
        m_bProbabilityLimited = true;
        probability = probability < 0 ? 0 : 100;
    }
    m_pair.m_nProbability = static_cast<uint8_t>(probability);

    bool winterOnly = false;
    bool allSeasons = false;
    labels += archive.Read(&winterOnly, formats::accessory::kWinterOnly) ? 1 : 0;
    labels += archive.Read(&allSeasons, formats::accessory::kAllSeasons) ? 1 : 0;
    m_pair.m_nSeasonFlags = static_cast<uint8_t>((winterOnly ? AccessoryPedPair::kWinterOnly : 0) |
                                                 (allSeasons ? AccessoryPedPair::kAllSeasons : 0));
    m_bComplete = labels == kNumLabels && hasPed && hasAccessory;
}

void AccessoryManager::LoadAccessoryFile(const char* name) {
    // The overload without a choice takes it from the loading settings.
    LoadAccessoryFile(name, Loading::AccessoriesUseModelIndex);
}

void AccessoryManager::LoadAccessoryFile(const char* name, bool useModelIndex) {
    MARROWFEN_TRACE("AccessoryManager::LoadAccessoryFile", name);
    // A load replaces the table, so a second level start does not add the
    // same pairs again.
    for (AccessoryPedPair& pair : m_aPairs) pair = AccessoryPedPair();
    // The dictionary goes with the pairs, since their socket indexes would otherwise name entries
    // of the former table.
    m_nNumPairs = 0;
    g_AccessoryStringDictionary.Clear();
    m_bUseModelIndex = useModelIndex;

    const char* file = name != nullptr ? name : "(null)";
    FileArchive* archive = name != nullptr ? FileArchive::Create(name, FileArchive::Mode::Read, false) : nullptr;
    if (archive == nullptr) {
        std::fprintf(stderr, "%s: %s; no ped wears accessories\n", file,
                     name != nullptr ? CFileMgr::OpenFailure(name).c_str() : "no file named");
        return;
    }
    int blocks = 0;
    bool full = false;
    // Counts from 1 and includes the pairs left out, so a message gives the pair's place in the
    // file.
    for (int block = 1;; ++block) {
        AccessoryPedPair pair;
        AccessoryPedPairLoader loader(pair, useModelIndex);
        if (!archive->ReadT(&loader, formats::accessory::kPairBlock)) break;
        blocks = block;
        // Tested after a further block has been read, so a file with exactly kMaxPairs pairs is
        // not reported as too long.
        if (m_nNumPairs >= kMaxPairs) {
            std::fprintf(stderr, "%s: more than %d accessory pairs; the rest are not taken\n", file, kMaxPairs);
            full = true;
            break;
        }
        // Has to come before the tests for completeness, because a bad number also leaves
        // m_bComplete false and would be reported as a missing label.
        if (loader.m_bBadModelNumber) {
            std::fprintf(stderr, "%s: pair %d names an accessory model outside 0 to %d; pair left out\n", file,
                         block, kLastModel);
            continue;
        }
        // A pair the file's end cuts is said once, as the file's fault.
        if (!loader.m_bComplete && archive->EndedInBlock()) break;
        if (!loader.m_bComplete) {
            std::fprintf(stderr, "%s: pair %d is truncated or lacks a label, its ped or its accessory; pair left out\n", file,
                         block);
            continue;
        }
        // This fault and the next are reported, but the pair is still used.
        if (loader.m_bProbabilityLimited) {
            std::fprintf(stderr, "%s: pair %d has a chance outside 0 to 100; limited to it\n", file, block);
        }
        if (loader.m_bDictionaryFull) {
            std::fprintf(stderr, "%s: pair %d: more than %d socket names; its sockets are unnamed\n", file, block,
                         StringDictionary::kNumEntries);
        }
        m_aPairs[m_nNumPairs++] = pair;
    }
    // When the table is full the loop stopped by its own choice, so the archive is not asked why
    // reading ended.
    if (const char* fault = full ? nullptr : archive->StopFault(blocks, "accessory pairs")) {
        std::fprintf(stderr, "%s: %s; %s\n", file, fault,
                     m_nNumPairs == 0 ? "no ped wears accessories" : "the pairs read are used");
    }
    FileArchive::Release(archive);
}

void AccessoryManager::Initialize() {
    MARROWFEN_TRACE("AccessoryManager::Initialize");
    for (int i = 0; i < m_nNumPairs; ++i) {
        AccessoryPedPair& pair = m_aPairs[i];
        // Looks up just the names still without a number, so repeated calls do not search again
        // for those already found. A name no model has stays at -1 and is tried again at the next
        // call.
        if (!m_bUseModelIndex && pair.m_nAccessoryModel == -1 && pair.m_nAccessoryNameHash != 0) {
            pair.m_nAccessoryModel = CModelInfo::GetModelIndexGivenNameHash(pair.m_nAccessoryNameHash, 0, kLastModel);
        }
        if (pair.m_nAccessoryModel != -1 && !IsModelLoaded(pair.m_nAccessoryModel)) {
            CStreaming::RequestModel(pair.m_nAccessoryModel, kRequestFlags);
        }
    }
    // A caller that needs the switch afterwards has to save it, as AddAccessoriesToEntity does.
    m_bHelmetSwitch = 0;
}

bool AccessoryManager::IsModelLoaded(int model) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    // A model without a streaming record counts as not loaded.
    return info != nullptr && info->IsLoaded();
}

// ---------------------------------------------------------------------------
// Dressing.

void AccessoryManager::AddAccessoriesToEntity(CEntity* entity) {
    if (entity == nullptr || entity->GetType() != ENTITY_TYPE_PED) return;
    const bool winter = IsWinterHere();
    for (int i = 0; i < m_nNumPairs; ++i) {
        AccessoryPedPair& pair = m_aPairs[i];
        // The ped's model is looked up at the first dressing that needs it and kept in the pair
        // for later peds.
        if (pair.m_nPedModel == -1 && pair.m_nPedNameHash != 0) {
            pair.m_nPedModel = CModelInfo::GetModelIndexGivenNameHash(pair.m_nPedNameHash, 0, kLastModel);
        }
        // A ped name no model has must not match a ped that has no model
        // either.
        if (pair.m_nPedModel == -1) continue;
        // The helmet pair is passed over until the switch is set. The test of MI_HELMET against -1
        // keeps an unset helmet number from matching pairs whose accessory is still unknown.
        if (MI_HELMET != -1 && pair.m_nAccessoryModel == MI_HELMET && m_bHelmetSwitch == 0) continue;
        if (pair.m_nPedModel != entity->m_nModelIndex) continue;
        // Pairs for all seasons pass. Of the others, winter-only ones need winter outdoors, and
        // those without that mark are passed over then.
        if (!pair.IsAllSeasons() && pair.IsWinterOnly() != winter) continue;
        // With a chance of 30 a draw of 0.2 goes on and 0.5 skips the pair. Each pair draws for
        // itself, so one ped may get several accessories.
        if (PropEffects().EffectRandomFloat() > static_cast<float>(pair.m_nProbability) / 100.0f) {
            continue;
        }
        if (!m_bUseModelIndex && pair.m_nAccessoryModel == -1 && pair.m_nAccessoryNameHash != 0) {
            pair.m_nAccessoryModel = CModelInfo::GetModelIndexGivenNameHash(pair.m_nAccessoryNameHash, 0, kLastModel);
        }
        if (pair.m_nAccessoryModel == -1) continue;
        if (!IsModelLoaded(pair.m_nAccessoryModel)) {
            // The request clears the helmet switch, which the rider being
            // dressed still needs for the pairs after this one.
            const uint8_t helmet = m_bHelmetSwitch;
            // Requests every model of the table that is not loaded yet. This ped goes without the
            // accessory; one dressed after the model has loaded can wear it.
            Initialize();
            m_bHelmetSwitch = helmet;
            continue;
        }
        AddAccessoryToEntity(entity, pair.m_nAccessoryModel, pair.m_nSocketOnPed, pair.m_nSocketOnAccessory, &pair);
    }
}

void AccessoryManager::AddAccessoryToEntity(CEntity* entity, int model, int socketOnPed, int socketOnAccessory,
                                            const AccessoryPedPair* pair) {
    CPed* ped = GetEntityAsPed(entity);
    if (ped == nullptr) return;
    CAccessoryContainer* container = ped->m_pAccessoryContainer;
    // Room in the container and in the list is checked before anything is made, so a new accessory
    // has a place in both.
    if (container == nullptr || !container->HasRoomForOneMore()) return;
    if (m_nNumAccessories >= kMaxAccessories) return;
    // The class's operator new is noexcept, so a null from it skips the constructor and can be
    // tested below.
    auto* accessory = new CAccessory;
    if (accessory == nullptr) return;  // the pool is full
    // A pointer, not a copy: KnockAccessories reads the pair later, so it has to outlive the
    // accessory. Pairs from the table stand in m_aPairs.
    accessory->SetAccessoryPedPair(pair);
    m_apAccessories[m_nNumAccessories++] = accessory;

    AM_RenObj* wearerObject = entity->m_pAnimInstance;
    // Stays -1 when the wearer has no animation model, or the socket has no name or is not on that
    // model.
    int wearerSocket = -1;
    const char* socketName = g_AccessoryStringDictionary.GetEntry(socketOnPed);
    if (wearerObject != nullptr && wearerObject->m_pModel != nullptr && socketName != nullptr) {
        unsigned int index = 0;
        if (wearerObject->m_pModel->GetSocket(HashUCstring(socketName), &index)) {
            wearerSocket = static_cast<int>(index);
        }
    }
    accessory->Initialise(model, socketOnAccessory, wearerObject, wearerSocket, entity);
    // Cannot fail for want of a slot, since room was checked above.
    container->AddAccessoryToEntity(accessory);
}

// ---------------------------------------------------------------------------
// The list.

void AccessoryManager::Update() {
    MARROWFEN_TRACE("AccessoryManager::Update");
    const CVector& camera = CameraService().Position();
    // At most one accessory goes per call, the last one that qualifies. It is removed after the
    // loop because the removal moves list entries.
    int candidate = -1;
    for (int i = 0; i < m_nNumAccessories; ++i) {
        CAccessory* a = m_apAccessories[i];
        if (a->GetWearer() != nullptr) continue;
        // One without matrices has no placed model, so it may go without regard to time or
        // distance.
        if (!a->HasAnimMatrices()) {
            candidate = i;
            continue;
        }
        a->UpdateAccessory();
        // Both must hold: long enough on the ground or in the air, and far enough from the camera.
        // The distance is compared squared, which saves a root.
        if (a->GetTimeSinceDropped() > kRemoveAfterSeconds &&
            (a->GetPosition() - camera).MagnitudeSqr() > kRemoveDistanceSqr) {
            candidate = i;
        }
    }
    if (candidate < 0) return;
    CAccessory* gone = m_apAccessories[candidate];
    // Has to come before the delete: it takes the accessory off the moving list and out of the
    // world.
    MgrRemoveAccessoryByIndex(candidate);
    delete gone;
}

void AccessoryManager::MgrRemoveAccessoryByIndex(int i) {
    if (i < 0 || i >= m_nNumAccessories) return;
    m_apAccessories[i]->RemoveAccessory();
    // The last entry fills the gap, so the order changes: removing index 1 of 4 moves entry 3 to
    // 1. A loop counting up must not go on past a removal without looking at that index again.
    m_apAccessories[i] = m_apAccessories[m_nNumAccessories - 1];
    m_apAccessories[--m_nNumAccessories] = nullptr;
}

void AccessoryManager::MgrRemoveAccessory(CAccessory* accessory) {
    for (int i = 0; i < m_nNumAccessories; ++i) {
        if (m_apAccessories[i] == accessory) {
            MgrRemoveAccessoryByIndex(i);
            return;
        }
    }
}

// Called from the accessory's destructor, so it compares the pointer and does not touch the
// object. The later entries move down one, which keeps their order: a, b, c without b becomes a,
// c.
void AccessoryManager::Forget(const CAccessory* accessory) {
    for (int i = 0; i < m_nNumAccessories; ++i) {
        if (m_apAccessories[i] != accessory) continue;
        for (int j = i + 1; j < m_nNumAccessories; ++j) m_apAccessories[j - 1] = m_apAccessories[j];
        m_apAccessories[--m_nNumAccessories] = nullptr;
        return;
    }
}

void AccessoryManager::ClearDropped() {
    MARROWFEN_TRACE("AccessoryManager::ClearDropped");
    // Deletion waits until the list is whole again, because each destructor calls Forget, which
    // walks and shifts that same list.
    CAccessory* dropped[kMaxAccessories];
    int numDropped = 0;
    int kept = 0;
    for (int i = 0; i < m_nNumAccessories; ++i) {
        CAccessory* a = m_apAccessories[i];
        if (a->GetWearer() != nullptr) {
            // Worn ones close up towards the front: worn, dropped, worn leaves the two worn at 0
            // and 1, and the entries from 2 on are cleared below.
            m_apAccessories[kept++] = a;
            continue;
        }
        a->RemoveAccessory();
        dropped[numDropped++] = a;
    }
    for (int i = kept; i < m_nNumAccessories; ++i) m_apAccessories[i] = nullptr;
    m_nNumAccessories = kept;
    // Nothing refers to them any more; their slots go back to the pool now
    // rather than at the next restart, so area loads cannot use them up.
    for (int i = 0; i < numDropped; ++i) delete dropped[i];
}

void AccessoryManager::PreRenderDropped() {
    for (int i = 0; i < m_nNumAccessories; ++i) {
        // Worn accessories are left to their container's PreRenderAll.
        if (m_apAccessories[i]->GetWearer() == nullptr) m_apAccessories[i]->PreRender();
    }
}

bool AccessoryManager::IsAccessoryPointerValid(const CAccessory* accessory) const {
    if (accessory == nullptr) return false;
    for (int i = 0; i < m_nNumAccessories; ++i) {
        // Compares addresses without reading the object, so a pointer to a deleted accessory may
        // be asked about. A match says that some accessory is listed at that address, which can be
        // a newer one in the same pool slot.
        if (m_apAccessories[i] == accessory) return true;
    }
    return false;
}

void AccessoryManager::Reset() {
    for (AccessoryPedPair& pair : m_aPairs) pair = AccessoryPedPair();
    m_nNumPairs = 0;
    // Just the pointers are dropped: the accessories are neither taken out of the world nor
    // deleted here.
    for (CAccessory*& a : m_apAccessories) a = nullptr;
    m_nNumAccessories = 0;
    m_bHelmetSwitch = 0;
    m_bUseModelIndex = false;
    g_AccessoryStringDictionary.Clear();
}
