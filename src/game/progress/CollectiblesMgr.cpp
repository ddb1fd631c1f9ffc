/*
 * Keeps the table of collectibles: what each is, where it lies, and whether it is collected or
 * available. Initialise clears the table and fills it from the data file through AddCollectible;
 * flags, records and blips are parallel arrays sharing one index, which is also the index in the
 * saved game. SetCollected is the path for a find: it sets the flag, checks for the last rubber
 * band and calls the script callback. The display is reached through the function pointers of
 * ms_Hud.
 */
#include "game/progress/CollectiblesMgr.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/Hash.h"
#include "base/Trace.h"
#include "formats/ProgressTables.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/progress/detail/ProgressTableText.h"

using NSaveDataStructures::SCollectiblesSaveData;

CCollectiblesMgr g_CollectiblesMgr;

// The enum and the file format's name table must be equally long, because the names and types are
// taken from that table.
static_assert(CollectibleTypeEnum::kCount == formats::kCollectibleTypes);

const char* const* const CollectibleTypeEnum::CollectibleTypeStrings = formats::kCollectibleTypeNames;

int CollectibleTypeEnum::GetType(const char* name) { return formats::CollectibleTypeOfName(name); }

// Indexed by type, so the order must follow the enum.
const char* const CCollectiblesMgr::ms_CollectiblesTextKeys[CollectibleTypeEnum::kCount] = {
    "COL_GNOMES", "COL_RADIO", "COL_RUBBAND", "COL_GG_CARD", "COL_PUMPKIN", "COL_TOMBSTONE",
};

namespace {

constexpr int kBlipColour = 0;
constexpr int kBlipStyle = 1;
constexpr int kBlipScale = 5;
// Pumpkins and tombstones have no icon of their own: they show the
// gnome's, the other kind found by smashing.
constexpr int kCollectibleRadarIcons[CollectibleTypeEnum::kCount] = {38, 35, 36, 37, 38, 38};

// The world positions of the numbered collectibles, by the number in their
// name. Entry 0 is the zero vector; the map's positions past the first
// read zero until the map gives them.
const CVector* CollectiblePositionTable(int type) {
    // Each array has an entry for number 0, so gnomes[26] serves numbers 0 to 25. AddCollectible
    // bounds the number by formats::kCollectiblePositionEntries, which must not exceed these
    // sizes.
    static CVector gnomes[26], radios[7], rubberBands[76], cards[41];
    static bool filled = false;
    if (!filled) {
        filled = true;
        gnomes[1] = CVector(604.096f, -115.376f, 5.897f);
        radios[1] = CVector(648.737f, 83.654f, 8.571f);
        rubberBands[1] = CVector(533.039f, 512.56f, 19.617f);
        cards[1] = CVector(165.807f, -77.422f, 14.817f);
    }
    switch (type) {
        case CollectibleTypeEnum::Gnome: return gnomes;
        case CollectibleTypeEnum::Radio: return radios;
        case CollectibleTypeEnum::RubberBand: return rubberBands;
        case CollectibleTypeEnum::GG_Card: return cards;
        // Types without a table, pumpkins and tombstones, keep the zero position.
        default: return nullptr;
    }
}


bool CollectibleTypeValid(int type) { return type >= 0 && type < CollectibleTypeEnum::kCount; }

void HudShowCollected(int collected, int total, const char* key) {
    // The parameters are handed over in order, collected before total, and ahead of the message
    // that shows them.
    CHud::SetSmallTextParam(collected);
    CHud::SetSmallTextParam(total);
    CHud::SetSmallTextMessage(key, 2.0f);
}

// The radar's pickup blip as the table keeps it: 0 for none (a full radar).
int HudSetPickupBlip(int pickup, unsigned int key, int colour, int style, int icon) {
    const int blip = HUDRadar::SetPickupBlip(pickup, key, CRGBA(uint8_t(colour), 0, 0, 255), style, icon, false);
    return blip < 0 ? 0 : blip;
}

}  // namespace

// The manager calls these pointers without a null test, so a replacement must fill in all four.
CollectibleHud CCollectiblesMgr::ms_Hud = {&HudSetPickupBlip, &HUDRadar::ChangeBlipScale, &HUDRadar::ClearBlip,
                                           &HudShowCollected};

CCollectiblesMgr::~CCollectiblesMgr() { m_Callback.Release(); }

void CCollectiblesMgr::ClearTable() {
    // Runs over the full capacity, not just m_nCount. A live blip is cleared from the radar before
    // its number is overwritten, since nothing else here remembers it.
    for (int i = 0; i < kMaxCollectibles; ++i) {
        m_aFlags[i] = SCollectible{};
        m_aRecords[i] = Record{};
        if (m_anBlips[i] != 0) ms_Hud.clearBlip(m_anBlips[i]);
        m_anBlips[i] = 0;
    }
    for (int16_t& count : m_anTypeCounts) count = 0;
    m_nCount = 0;
}

void CCollectiblesMgr::Initialise() {
    MARROWFEN_TRACE("CCollectiblesMgr::Initialise");
    ClearTable();
    LoadCollectiblesFromDAT();
    // A script's callback does not outlive a new start; it has to be set again afterwards.
    m_Callback.Release();
}

void CCollectiblesMgr::InitialiseFromText(const char* text, size_t size, const char* file) {
    ClearTable();
    LoadCollectiblesFromText(text, size, file);
    m_Callback.Release();
}

void CCollectiblesMgr::LoadCollectiblesFromDAT() {
    std::string text;
    // The table was cleared before this, so a failed load leaves it empty.
    if (!LoadProgressTableText(formats::kCollectiblesFile, "there are no collectibles", text)) return;
    LoadCollectiblesFromText(text.data(), text.size(), formats::kCollectiblesFile);
}

void CCollectiblesMgr::LoadCollectiblesFromText(const char* text, size_t size, const char* file) {
    for (const formats::CollectibleLine& line : formats::ReadCollectibles(text, size, file)) {
        AddCollectible(line.type, line.name.c_str());
    }
}

void CCollectiblesMgr::AddCollectible(int type, const char* name) {
    // An unknown type, a null name or a full table drops the entry without using an index, so
    // later entries move up.
    if (!CollectibleTypeValid(type) || name == nullptr || m_nCount >= kMaxCollectibles) return;
    const int i = m_nCount;
    m_aFlags[i] = SCollectible{0, 1};
    Record& record = m_aRecords[i];
    record.type = type;
    // Only the hash of the name is kept; GetCollectibleIndex finds the entry by it.
    record.key = HashUCstring(name);
    record.pickup = -1;
    record.position = CVector(0.0f, 0.0f, 0.0f);
    if (const CVector* table = CollectiblePositionTable(type)) {
        const int number = formats::CollectibleNameNumber(type, name);
        // A number outside the type's range leaves the zero position set above. A gnome numbered 1
        // gets gnomes[1].
        if (number >= 0 && number < formats::kCollectiblePositionEntries[type]) record.position = table[number];
    }
    ++m_anTypeCounts[type];
    ++m_nCount;
}

// The flag is written before anything is counted, so the totals below include this find. Clearing
// a flag ends early: no callback, and the rubber band flag stays as it was. Marking an entry that
// is already collected calls the script again.
void CCollectiblesMgr::SetCollected(short index, bool collected) {
    if (!InRange(index)) return;
    m_aFlags[index].collected = collected ? 1 : 0;
    if (!collected) return;
    const Record& record = m_aRecords[index];
    if (record.type == CollectibleTypeEnum::RubberBand &&
        GetNumCollected(record.type) == GetMaxCollectable(record.type)) {
        HUDWeapons::ms_bAllRubberBandsCollected = true;
    }
    if (m_Callback.IsValid()) {
        // The script's arguments in order: type, number collected, number in the table, name hash,
        // pickup, index. The hash is passed as a signed int, so one above 0x7FFFFFFF arrives
        // negative.
        const int args[6] = {record.type, GetNumCollected(record.type), GetMaxCollectable(record.type),
                             static_cast<int>(record.key), record.pickup, index};
        m_Callback.Call(args, 6, true);
    }
}

bool CCollectiblesMgr::IsCollected(short index) const { return InRange(index) && m_aFlags[index].collected != 0; }
bool CCollectiblesMgr::IsAvailable(short index) const { return InRange(index) && m_aFlags[index].available != 0; }

void CCollectiblesMgr::SetAllTypeCollected(int type, bool collected) {
    for (short i = 0; i < m_nCount; ++i) {
        // Going through SetCollected calls the script once per entry with a rising count: three
        // uncollected entries of a type report 1, 2 and 3.
        if (m_aRecords[i].type == type) SetCollected(i, collected);
    }
}

void CCollectiblesMgr::SetAllTypeAvailable(int type, bool available) {
    for (short i = 0; i < m_nCount; ++i) {
        // Written directly, as availability has no callback.
        if (m_aRecords[i].type == type) m_aFlags[i].available = available ? 1 : 0;
    }
}

int CCollectiblesMgr::GetNumCollected(int type) const {
    int collected = 0;
    // Counted from the flags at each call, so there is no running total to keep in step when a
    // saved game replaces them.
    for (int i = 0; i < m_nCount; ++i) collected += m_aRecords[i].type == type && m_aFlags[i].collected != 0 ? 1 : 0;
    return collected;
}

int CCollectiblesMgr::GetMaxCollectable(int type) const {
    return CollectibleTypeValid(type) ? m_anTypeCounts[type] : 0;
}

// If two names share a hash, the first in table order is returned.
short CCollectiblesMgr::GetCollectibleIndex(unsigned int key) const {
    for (short i = 0; i < m_nCount; ++i) {
        if (m_aRecords[i].key == key) return i;
    }
    return -1;
}

void CCollectiblesMgr::SetPickupID(short index, int pickup) {
    if (InRange(index)) m_aRecords[index].pickup = pickup;
}

int CCollectiblesMgr::GetPickupID(short index) const { return InRange(index) ? m_aRecords[index].pickup : -1; }

CVector CCollectiblesMgr::GetCollectiblePosition(short index) const {
    return InRange(index) ? m_aRecords[index].position : CVector(0.0f, 0.0f, 0.0f);
}

int CCollectiblesMgr::GetType(short index) const { return InRange(index) ? m_aRecords[index].type : -1; }

int CCollectiblesMgr::GetBlip(short index) const { return InRange(index) ? m_anBlips[index] : 0; }

// The model whose texture stands for the type; -1 for an unknown type.
int CCollectiblesMgr::GetTextureModelIndex(int type) {
    switch (type) {
        case CollectibleTypeEnum::Gnome: return MI_ITEM_GARDEN_GNOMEA;
        case CollectibleTypeEnum::Radio: return MI_ITEM_RADIO;
        case CollectibleTypeEnum::RubberBand: return MI_ITEM_RUBBER_BAND;
        case CollectibleTypeEnum::GG_Card: return MI_ITEM_GG_CARD;
        case CollectibleTypeEnum::Pumpkin: return MI_ITEM_PUMPKIN;
        case CollectibleTypeEnum::Tombstone: return MI_ITEM_TOMBSTONE;
        default: return -1;
    }
}

void CCollectiblesMgr::CollectibleOnMapEnable(int type, bool enable) {
    if (!CollectibleTypeValid(type)) return;
    for (int i = 0; i < m_nCount; ++i) {
        // Collected entries are passed over, so enabling shows what is still to be found.
        if (m_aRecords[i].type != type || m_aFlags[i].collected != 0) continue;
        if (enable) {
            if (m_anBlips[i] != 0) continue;  // shown already: one blip each
            m_anBlips[i] = ms_Hud.setPickupBlip(m_aRecords[i].pickup, m_aRecords[i].key, kBlipColour, kBlipStyle,
                                                kCollectibleRadarIcons[type]);
            // When the radar had no room the entry stays 0: there is nothing to scale, and the
            // next enabling call tries it again.
            if (m_anBlips[i] != 0) ms_Hud.changeBlipScale(m_anBlips[i], kBlipScale);
        } else if (m_anBlips[i] != 0) {
            ms_Hud.clearBlip(m_anBlips[i]);
            m_anBlips[i] = 0;
        }
    }
}

void CCollectiblesMgr::ShowCollectedMessage(short index) const {
    if (!InRange(index)) return;
    const int type = m_aRecords[index].type;
    // The type can index the text keys unchecked because AddCollectible admits valid types only.
    ms_Hud.showCollected(GetNumCollected(type), GetMaxCollectable(type), ms_CollectiblesTextKeys[type]);
}

void CCollectiblesMgr::SetCollectedCallback(ScriptFunction&& callback) { m_Callback = std::move(callback); }

void CCollectiblesMgr::SaveToMemoryCard(SCollectiblesSaveData& data) const {
    WriteSaveRecordHeader(data.bytes, SCollectiblesSaveData::kForm);
    for (int i = 0; i < kMaxCollectibles; ++i) {
        // Two bytes per entry, collected then available: entry 3 lies at kFlags + 6 and + 7. Slots
        // past m_nCount are written too, so the record's layout does not depend on the table's
        // length.
        data.bytes[SCollectiblesSaveData::kFlags + size_t(i) * 2] = m_aFlags[i].collected;
        data.bytes[SCollectiblesSaveData::kFlags + size_t(i) * 2 + 1] = m_aFlags[i].available;
    }
}

void CCollectiblesMgr::LoadFromMemoryCard(const SCollectiblesSaveData& data) {
    // A wrong header leaves the present flags untouched.
    if (!SaveRecordHeaderValid(data.bytes, SCollectiblesSaveData::kForm)) return;
    for (int i = 0; i < kMaxCollectibles; ++i) {
        // Flags are matched by index alone, so the table must already be filled, in the order it
        // had when saved; a later Initialise would wipe them. They are written without
        // SetCollected, so loading does not call the script.
        m_aFlags[i].collected = data.bytes[SCollectiblesSaveData::kFlags + size_t(i) * 2];
        m_aFlags[i].available = data.bytes[SCollectiblesSaveData::kFlags + size_t(i) * 2 + 1];
    }
}
