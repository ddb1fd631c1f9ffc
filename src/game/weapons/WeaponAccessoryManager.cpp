/*
 * Turns a file of ped and weapon pairs into weapons carried on peds' bodies.
 * LoadWeaponAccessoryFile fills the pair table and the name dictionary, into which the pairs hold
 * indexes; MatchLookupToIndex then resolves ped and weapon names to models and drops pairs it
 * cannot resolve. AddWeaponAccessoriesToEntity needs both steps done: it compares a ped's model
 * with the table, draws the chances and attaches weapons, finding sockets by name on the models
 * themselves. AddWeaponAccessoryToDropped takes over a weapon that its container lets fall and
 * ends its life.
 */
#include "game/weapons/WeaponAccessoryManager.h"

#include <cstdio>
#include <cstring>

#include "base/FileMgr.h"
#include "base/GameString.h"
#include "base/Hash.h"
#include "base/Trace.h"
#include "formats/WeaponAccessoryTable.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/core/EntityTypes.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/core/PropEffects.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/world/Entity.h"

namespace {
namespace label = formats::weapon_accessory;
// Four names, the probability and the winter flag; a block with fewer is incomplete.
constexpr int kNumLabels = 6;

// Both must hold: an indoor area in winter counts as not winter.
bool IsWinterHere() {
    return CGameState::IsOutSide(CGameState::currArea) && GameTime().CurrentSeason() == kSeasonWinter;
}

// Reads one "WeaponPedPair" block; what it lacks is noted for the loader.
class WeaponAccessoryPedPairLoader : public IArchivable {
public:
    // Keeps references only, so the pair and the dictionary must outlive the loader.
    WeaponAccessoryPedPairLoader(WeaponAccessoryPedPair& pair, WeaponAccessoryStringDictionary& names)
        : m_pair(pair), m_names(names) {}

    void ReadFromArchive(Archive& archive) override {
        int labels = 0;
        uint16_t* const entries[4] = {&m_pair.m_pedName, &m_pair.m_weaponName, &m_pair.m_socketOnPed,
                                      &m_pair.m_socketOnWeapon};
        const char* const labelsOf[4] = {label::kPed, label::kWeapon, label::kSocketOnPed, label::kSocketOnWeapon};
        for (int i = 0; i < 4; ++i) {
            char text[label::kNameChars + 1] = {};
            GameString value(text, sizeof text);
            if (!archive.Read(&value, label::kNameChars + 1, labelsOf[i])) continue;
            // Counted before the name is stored, so a full dictionary is not mistaken for a
            // missing label.
            ++labels;
            // The same name in several blocks shares one entry, so the dictionary's room is spent
            // on distinct names.
            const int entry = m_names.AddEntry(text);
            if (entry < 0) {
                m_bDictionaryFull = true;
                continue;
            }
            *entries[i] = static_cast<uint16_t>(entry);
        }
        int probability = 0;
        labels += archive.Read(&probability, label::kProbability) ? 1 : 0;
        // A value of 300, for example, is kept as 44.
        m_pair.m_probability = static_cast<uint8_t>(probability);  // its low byte, as stored
        bool winterOnly = false;
        labels += archive.Read(&winterOnly, label::kWinterOnly) ? 1 : 0;
        m_pair.m_flags = winterOnly ? WeaponAccessoryPedPair::kWinterOnly : 0;
        m_bComplete = labels == kNumLabels;
    }
    void WriteToArchive(Archive&) const override {}

    bool m_bComplete = false;
    bool m_bDictionaryFull = false;

private:
    WeaponAccessoryPedPair& m_pair;
    WeaponAccessoryStringDictionary& m_names;
};
}  // namespace

// Gives the index of an equal entry, or adds one; -1 for null text or a full dictionary. Text
// longer than kEntryChars matches no entry, not even its own cut form, so it takes a new one each
// time.
int WeaponAccessoryStringDictionary::AddEntry(const char* text) {
    if (text == nullptr) return -1;
    for (int i = 0; i < m_nCount; ++i) {
        if (std::strncmp(m_aEntries[i], text, kEntryChars) == 0 && std::strlen(text) <= kEntryChars) return i;
    }
    if (m_nCount >= kNumEntries) return -1;
    // Names longer than the entry keep their first kEntryChars characters.
    std::snprintf(m_aEntries[m_nCount], sizeof m_aEntries[m_nCount], "%.*s", kEntryChars, text);
    return m_nCount++;
}

void WeaponAccessoryManager::LoadWeaponAccessoryFile(const char* fileName) {
    MARROWFEN_TRACE("WeaponAccessoryManager::LoadWeaponAccessoryFile", fileName);
    // Pairs and names are emptied together because the pairs' indexes mean nothing without the
    // dictionary they came from. The socket messages are also reset, since they are remembered by
    // pair position.
    m_nNumPairs = 0;
    m_names.Clear();
    for (bool& said : m_aSocketSaid) said = false;
    std::snprintf(m_fileName, sizeof m_fileName, "%s", fileName != nullptr ? fileName : "(null)");
    FileArchive* archive = fileName != nullptr ? FileArchive::Create(fileName, FileArchive::Mode::Read, false) : nullptr;
    if (archive == nullptr) {
        std::fprintf(stderr, "%s: %s; no ped carries weapons on the body\n", m_fileName,
                     fileName != nullptr ? CFileMgr::OpenFailure(fileName).c_str() : "no file named");
        return;
    }
    int blocks = 0;
    bool refused = false;
    for (int block = 1;; ++block) {
        WeaponAccessoryPedPair pair;
        // Counts kept pairs, so incomplete blocks take no room. A file with exactly kMaxPairs good
        // blocks ends quietly; only a further block is refused.
        if (m_nNumPairs >= kMaxPairs) {
            // A block beyond the table's room is not read at all.
            if (archive->ReadT<IArchivable>(nullptr, label::kPairBlock)) {
                std::fprintf(stderr, "%s: block %d: more than %d weapon pairs; it and the rest are refused\n",
                             m_fileName, block, kMaxPairs);
                refused = true;
            }
            break;
        }
        WeaponAccessoryPedPairLoader loader(pair, m_names);
        if (!archive->ReadT(&loader, label::kPairBlock)) break;
        // Follows the last block read, including ones then left out, and goes into the report on
        // why reading stopped.
        blocks = block;
        // Tested before completeness: once a name has no room the pair cannot be used, and reading
        // ends here.
        if (loader.m_bDictionaryFull) {
            std::fprintf(stderr, "%s: block %d: more than %d names; it and the rest are refused\n", m_fileName, block,
                         WeaponAccessoryStringDictionary::kNumEntries);
            refused = true;
            break;
        }
        // A block the file's end cuts is said once, as the file's fault.
        if (!loader.m_bComplete && archive->EndedInBlock()) break;
        if (!loader.m_bComplete) {
            std::fprintf(stderr, "%s: block %d lacks one of its six labels; pair left out\n", m_fileName, block);
            // Names this block added stay in the dictionary; only the pair is skipped.
            continue;
        }
        m_aPairs[m_nNumPairs++] = pair;
    }
    // A refusal has already been reported, so the archive is not asked for a second reason. Pairs
    // read before the stop stay in use either way.
    if (const char* fault = refused ? nullptr : archive->StopFault(blocks, "weapon pairs")) {
        std::fprintf(stderr, "%s: %s; %s\n", m_fileName, fault,
                     m_nNumPairs == 0 ? "no ped carries weapons on the body" : "the pairs read are used");
    }
    FileArchive::Release(archive);
}

// Packs the table in place: kept never passes i, so no unread pair is overwritten. If the second
// of three pairs fails, the third moves to index 1 and the count becomes 2. The models must be
// known to CModelInfo by then, or their pairs are lost until the file is loaded again.
void WeaponAccessoryManager::MatchLookupToIndex() {
    MARROWFEN_TRACE("WeaponAccessoryManager::MatchLookupToIndex");
    int kept = 0;
    for (int i = 0; i < m_nNumPairs; ++i) {
        WeaponAccessoryPedPair pair = m_aPairs[i];
        const char* ped = m_names.GetEntry(pair.m_pedName);
        const char* weapon = m_names.GetEntry(pair.m_weaponName);
        pair.m_pedModel = ped != nullptr ? CModelInfo::GetModelIndex(ped) : -1;
        pair.m_weaponModel = weapon != nullptr ? CModelInfo::GetModelIndex(weapon) : -1;
        if (pair.m_pedModel == -1 || pair.m_weaponModel == -1) {
            // When both names fail, only the ped is reported.
            std::fprintf(stderr, "%s: pair %d names %s \"%s\", which is no model; pair left out\n", m_fileName, i + 1,
                         pair.m_pedModel == -1 ? "the ped" : "the weapon",
                         pair.m_pedModel == -1 ? (ped != nullptr ? ped : "") : (weapon != nullptr ? weapon : ""));
            continue;
        }
        m_aPairs[kept++] = pair;
    }
    m_nNumPairs = kept;
}

void WeaponAccessoryManager::Initialize() { MARROWFEN_TRACE("WeaponAccessoryManager::Initialize"); }

// Takes a dictionary index, not a text, and looks the name up by hash in the object's model. An
// absent object, model, name or socket gives -1 alike.
int WeaponAccessoryManager::SocketIndex(const AM_RenObj* object, int name) const {
    const char* text = m_names.GetEntry(name);
    if (object == nullptr || object->m_pModel == nullptr || text == nullptr) return -1;
    unsigned int index = 0;
    return object->m_pModel->GetSocket(HashUCstring(text), &index) != nullptr ? static_cast<int>(index) : -1;
}

void WeaponAccessoryManager::AddWeaponAccessoriesToEntity(CEntity* ped, CWeaponAccessoryContainer* container) {
    if (ped == nullptr || container == nullptr || ped->GetType() != ENTITY_TYPE_PED) return;
    // Asked once, so all pairs of this ped are judged by the same season and place.
    const bool winter = IsWinterHere();
    for (int i = 0; i < m_nNumPairs; ++i) {
        const WeaponAccessoryPedPair& pair = m_aPairs[i];
        if (pair.m_pedModel != ped->m_nModelIndex) continue;
        // Winter-only pairs apply only outdoors in winter, the others only
        // when that is not so.
        if (pair.IsWinterOnly() != winter) continue;
        const float chance = static_cast<float>(pair.m_probability) / 100.0f;
        // A probability of 25 gives 0.25: a draw of 0.25 or less carries the weapon, a higher one
        // skips it. Each matching pair draws for itself, so one ped can get several weapons.
        if (PropEffects().EffectRandomFloat() > chance) continue;
        const int socketOnPed = SocketIndex(ped->m_pAnimInstance, pair.m_socketOnPed);
        // Reported once per pair, as many peds can share the model. The pair is still skipped each
        // time.
        if (socketOnPed == -1 && !m_aSocketSaid[i]) {
            const char* socket = m_names.GetEntry(pair.m_socketOnPed);
            std::fprintf(stderr, "%s: pair %d: the ped has no socket \"%s\"; its weapon is not carried\n",
                         m_fileName, i + 1, socket != nullptr ? socket : "");
            m_aSocketSaid[i] = true;
        }
        if (socketOnPed == -1) continue;
        // Once the container is full, further pairs add nothing.
        AddWeaponAccessoryToEntity(ped, container, pair.m_weaponModel, pair.m_socketOnPed, pair.m_socketOnWeapon);
    }
}

int WeaponAccessoryManager::AddWeaponAccessoryToEntity(CEntity* ped, CWeaponAccessoryContainer* container,
                                                       int weaponModel, int socketOnPed, int socketOnWeapon) {
    // Checked before the weapon is made, so the container's add below finds a free slot and the
    // new weapon always has an owner.
    if (container == nullptr || !container->HasRoomForOneMore()) return -1;
    auto* weapon = new CWeapon;
    AM_RenObj* pedObject = ped != nullptr ? ped->m_pAnimInstance : nullptr;
    const int pedSocket = SocketIndex(pedObject, socketOnPed);
    // Must come before the socket lookup, which searches the weapon's own model. A weapon left
    // without a model gets socket -1 but still takes a slot.
    weapon->Initialise(weaponModel, 0);
    weapon->SetAttachInfo(pedObject, pedSocket, SocketIndex(weapon->GetAnimObject(), socketOnWeapon));
    weapon->Attach();
    MARROWFEN_TRACE("WeaponAccessoryManager::AddWeaponAccessoryToEntity", weaponModel);
    return container->AddWeaponAccessoryToEntity(weapon);
}

// Takes ownership: the weapon is deleted whether or not it was thrown, so the caller must forget
// its pointer. What flies off is a separate projectile, and a weapon with no model just
// disappears.
void WeaponAccessoryManager::AddWeaponAccessoryToDropped(CWeapon* weapon) {
    if (weapon == nullptr) return;
    if (weapon->GetModelIndex() != -1) weapon->NotifyDropFromEntity(true);
    delete weapon;
}
