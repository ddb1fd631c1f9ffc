/*
 * Turns the player's lesson and class progress into 72 earned flags and shows them as rows of
 * text. Entering the screen recomputes the flags, allocates the row store and fills it for the
 * selected page; turning the page fills it again, and leaving frees it. The flags, the names and
 * each heading's first reward share one numbering, so a reward's index decides its name, its class
 * and the heading above it. Rows hold copied text, so a flag changed while the screen is open
 * shows only after the next fill.
 */
#include "game/frontend/FEUpgrades.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/Archive.h"
#include "base/ByteReader.h"
#include "base/GameString.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FEPages.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/missions/MissionMgr.h"
#include "game/progress/PlayerInfo.h"
#include "game/world/World.h"

namespace {

constexpr int kUpgradesB = 7;  // pressed this frame, pad 0

// The names, which are also the rewards' text keys, in reward order.
struct UpgradeNames {
    // The loops below fill this in index order: 0 to 5, 6 to 10, 11 to 26, then nine classes of
    // five from 27 to 71. Saved games store the flags by these indices, so reordering the loops
    // would change what an existing save means.
    char names[UpgradesEnum::COUNT][32] = {};
    UpgradeNames() {
        int i = 0;
        for (int n = 1; n <= 6; ++n) std::snprintf(names[i++], 32, "UP_HOBO%d", n);
        for (int n = 1; n <= 5; ++n) std::snprintf(names[i++], 32, "UP_GYM%d", n);
        for (int n = 1; n <= 11; ++n) std::snprintf(names[i++], 32, "UP_REMOVED%03d", n);
        for (int n = 12; n <= 16; ++n) std::snprintf(names[i++], 32, "UP_REMVOED%03d", n);
        for (const char* c : {"CHEM", "ART", "PHOTOGRAPHY", "SHOP", "BIOLOGY", "GEOGRAPHY", "MATH", "MUSIC", "ENGLISH"}) {
            for (int n = 1; n <= 5; ++n) std::snprintf(names[i++], 32, "UP_%s%d", c, n);
        }
    }
};
// The table is built on the first call, so a lookup made during static initialisation still finds
// it filled.
const UpgradeNames& Names() {
    static const UpgradeNames names;
    return names;
}

// Each entry is used twice: as the layout key that gives the heading's first reward, and as the
// text key of the heading's own words.
constexpr const char* kHeadings[UpgradeHeadingsEnum::COUNT] = {
    "UH_HOBO", "UH_GYM", "UH_CHEM", "UH_ART", "UH_PHOTOGRAPHY", "UH_SHOP",
    "UH_BIOLOGY", "UH_GEOGRAPHY", "UH_MATH", "UH_MUSIC", "UH_ENGLISH"};

// The lessons' missions, in reward order.
constexpr const char* kLessons[6] = {"1_06_01", "1_06_02", "1_06_03", "1_06_04", "1_06_07", "1_06_08"};
// The classes of the rewards from 27 on, by class number.
constexpr int kGym = 6;
// Reward blocks and class numbers run in different orders. Block 2, rewards 37 to 41, takes its
// level from class 7.
constexpr int kClassOfBlock[9] = {1, 0, 7, 8, 4, 5, 3, 9, 2};  // chem, art, photo, shop, bio, geo, math, music, English

constexpr const char* kPages[2] = {"FIGHTING", "CLASSES"};

}  // namespace

const char* UpgradesEnum::GetName(int value) {
    return value >= 0 && value < COUNT ? Names().names[value] : "INVALID";
}

int UpgradesEnum::GetValue(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < COUNT; ++i) {
        if (strcasecmp(Names().names[i], name) == 0) return i;
    }
    return -1;
}

const char* UpgradeHeadingsEnum::GetName(int value) {
    return value >= 0 && value < COUNT ? kHeadings[value] : "INVALID";
}

// Measures the row's height by setting up the same font, wrap and indent that Draw uses, so they
// must change together or rows will overlap. The font and wrap have to be set before GetTextRect,
// which measures with them.
void FEUpgrades::CUpgradeItem::GetDimensions(CRect& rect, float x, float width) const {
    const CTextStyle* style = m_kind == 0 ? ms_pHeadingStyle : ms_pItemStyle;
    rect.left = x;
    rect.right = x + width;
    rect.top = rect.bottom = 0.0f;
    if (style != nullptr) {
        FEDraw::SetupFont(style->Colour(), style->Justification(), style->Size(), false);
    }
    CFont::SetWrapX(x + width);
    const CRect text = CFont::GetTextRect(x + FRONTEND_GENERIC_CONSTS::kfScrollListIndent, 0.0f, m_text);
    // The height is taken as a positive difference whichever of top and bottom is larger.
    rect.bottom += (text.bottom > text.top ? text.bottom - text.top : text.top - text.bottom) +
                   FRONTEND_GENERIC_CONSTS::kfTextHeightAdjust;
}

void FEUpgrades::CUpgradeItem::Draw(float x, float y, float width, float height, bool selected) const {
    (void)height, (void)selected;
    if (m_kind == 0) {
        if (ms_pHeadingStyle != nullptr) FEDraw::DrawShadedUnderlinedTitle(x, y, m_text, *ms_pHeadingStyle);
        return;
    }
    if (ms_pItemStyle != nullptr) {
        FEDraw::SetupFont(ms_pItemStyle->Colour(), ms_pItemStyle->Justification(), ms_pItemStyle->Size(), false);
    }
    CFont::SetWrapX(x + width);
    CFont::PrintString(x + FRONTEND_GENERIC_CONSTS::kfScrollListIndent, y, m_text);
    CFont::DrawFonts();
}

// The style pointers are static and shared by all rows, so they follow the screen made last.
FEUpgrades::FEUpgrades() : FrontEndScreen(FrontEndScreenEnum::UPGRADES) {
    CUpgradeItem::ms_pHeadingStyle = &m_HeadingStyle;
    CUpgradeItem::ms_pItemStyle = &m_DataStyle;
    m_PageList.Initialise();
    for (const char* page : kPages) m_PageList.AddItem(page);
}

FEUpgrades::~FEUpgrades() {
    // Cleared only if they still point at this screen's styles; a screen made later may have set
    // them to its own.
    if (CUpgradeItem::ms_pHeadingStyle == &m_HeadingStyle) CUpgradeItem::ms_pHeadingStyle = nullptr;
    if (CUpgradeItem::ms_pItemStyle == &m_DataStyle) CUpgradeItem::ms_pItemStyle = nullptr;
}

void FEUpgrades::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_HeadingStyle.ReadFromArchive(archive, "HeadingStyle");
    m_DataStyle.ReadFromArchive(archive, "DataStyle");
    for (int h = 0; h < UpgradeHeadingsEnum::COUNT; ++h) {
        GameStringT<31> text;
        // A heading the layout leaves out keeps its built-in first reward, as does one naming an
        // unknown reward.
        if (!archive.Read(&text, 32, kHeadings[h])) continue;
        const int first = UpgradesEnum::GetValue(text.c_str());
        if (first < 0) {
            char what[96];
            std::snprintf(what, sizeof what, "\"%s\" is not a reward; the heading keeps its first reward",
                          text.c_str());
            FELayoutFault(archive, kHeadings[h], what);
            continue;
        }
        m_aFirstReward[h] = first;
    }
}

const FEUpgrades::CUpgradeItem* FEUpgrades::Row(int index) const {
    return m_pItems != nullptr && index >= 0 && index < m_nItemsUsed ? &m_pItems[index] : nullptr;
}

UpgradeProgress FEUpgrades::ReadProgress() {
    UpgradeProgress p;
    for (int i = 0; i < 6; ++i) {
        const int mission = g_MissionMgr.FindMission(kLessons[i]);
        // The mission number is checked before State is asked for it. One success is enough,
        // however often the lesson was played.
        p.lessonPassed[i] = g_MissionMgr.IsValidMission(mission) && g_MissionMgr.State(mission).m_nSuccesses >= 1;
    }
    for (int c = 0; c < 10; ++c) p.classLevel[c] = CWorld::Player.GetClassGrade(c);
    return p;
}

void FEUpgrades::UpdateUpgrades() { UpdateUpgrades(ReadProgress()); }

// A class level earns every reward up to it: gym level 3 sets flags 6, 7 and 8 and clears 9 and
// 10. Flags 11 to 26 are not touched here, which is what lets loaded values survive a visit to the
// screen.
void FEUpgrades::UpdateUpgrades(const UpgradeProgress& p) {
    for (int i = 0; i < 6; ++i) m_aEarned[i] = p.lessonPassed[i] ? 1 : 0;
    for (int k = 1; k <= 5; ++k) m_aEarned[6 + k - 1] = p.classLevel[kGym] >= k ? 1 : 0;
    for (int block = 0; block < 9; ++block) {
        // Block 1 with k = 3 writes flag 27 + 5 + 2 = 34.
        for (int k = 1; k <= 5; ++k) m_aEarned[27 + block * 5 + k - 1] = p.classLevel[kClassOfBlock[block]] >= k ? 1 : 0;
    }
}

int FEUpgrades::FightingMovesOf(const UpgradeProgress& p) {
    int n = 0;
    for (bool passed : p.lessonPassed) n += passed ? 1 : 0;
    for (int k = 1; k <= 5; ++k) n += p.classLevel[kGym] >= k ? 1 : 0;
    return n;
}

int FEUpgrades::GetNumFightingMovesUnlocked() { return FightingMovesOf(ReadProgress()); }

void FEUpgrades::LoadGroupDataIntoUpgradesWindow() {
    m_RewardList.Initialise();
    m_nItemsUsed = 0;
    if (m_pItems == nullptr) return;
    int reward = 0, heading = 0, rows = 0;
    switch (m_PageList.GetSelectedItemIndex()) {
        // The row counts include the headings: 11 rewards and 2 headings make 13, and 45 rewards
        // and 9 headings make 54.
        case 0: reward = 0, heading = 0, rows = 13; break;
        case 1: reward = 27, heading = 2, rows = 54; break;
        default: return;
    }
    char16_t text[64];
    // The rows stop at the last reward and at the store's end, whatever
    // first rewards the layout gave.
    for (int r = 0; r < rows && m_nItemsUsed < kRows && reward < UpgradesEnum::COUNT; ++r) {
        CUpgradeItem& item = m_pItems[m_nItemsUsed++];
        // A heading takes a row without advancing the reward, so the next pass writes that same
        // reward below it. On the first page, row 0 is heading 0, rows 1 to 6 are rewards 0 to 5,
        // and row 7 is heading 1. Only the next heading is compared, so first rewards must rise
        // for all headings to appear.
        if (heading < UpgradeHeadingsEnum::COUNT && reward == m_aFirstReward[heading]) {
            item.m_bSelectable = false;
            item.m_kind = 0;
            CFont::FormatText(text, TextManager::Get(kHeadings[heading]), 63);
            ++heading;
        } else {
            item.m_bSelectable = true;
            item.m_kind = 1;
            CFont::FormatText(text, TextManager::Get(m_aEarned[reward] != 0 ? UpgradesEnum::GetName(reward) : "LOCKED"),
                              63);
            ++reward;
        }
        std::memcpy(item.m_text, text, sizeof item.m_text);
        item.m_text[63] = 0;
        m_RewardList.AddItem(item);
    }
}

void FEUpgrades::OnEnter() {
    m_PageList.Initialise();
    for (const char* page : kPages) m_PageList.AddItem(page);
    // The flags must be current before the rows are filled, because each row's text is chosen from
    // its flag then. The store must exist too, or the fill returns with an empty list.
    UpdateUpgrades();
    m_pItems = std::make_unique<CUpgradeItem[]>(kRows);
    LoadGroupDataIntoUpgradesWindow();
}

void FEUpgrades::OnExit() {
    // The list is emptied before the store is released, so that no entry outlives the row it was
    // added from.
    m_RewardList.Initialise();
    m_nItemsUsed = 0;
    m_pItems.reset();
}

void FEUpgrades::OnInput() { Input(Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kUpgradesB), 0)); }

void FEUpgrades::Input(bool b) {
    // Going back ends the frame's input, so the same frame cannot also turn a page or scroll.
    if (FEPages::BackToList(b)) return;
    if (FEPages::TurnPage(m_PageList)) LoadGroupDataIntoUpgradesWindow();
    FEPages::ScrollRows(m_RewardList);
}

void FEUpgrades::OnUpdateActive() {
    FEDraw::SetFrontEndRenderStates();
    FEPages::DrawContentSeparators();
    m_PageList.Draw();
    m_RewardList.Draw(0.0f, 0.0f);
    FEDraw::DrawHelpTextWithBorder("FEU_CONTROLS");
}

void FEUpgrades::SaveToMemoryCard(NSaveDataStructures::SUpgradesSaveData& record) const {
    using NSaveDataStructures::SUpgradesSaveData;
    WriteSaveRecordHeader(record.bytes, SUpgradesSaveData::kForm);
    // One byte per flag, in reward order, placed at kFlagsAt behind the header.
    std::memcpy(record.bytes + SUpgradesSaveData::kFlagsAt, m_aEarned, UpgradesEnum::COUNT);
}

bool FEUpgrades::LoadFromMemoryCard(const NSaveDataStructures::SUpgradesSaveData& record) {
    using NSaveDataStructures::SUpgradesSaveData;
    // The check comes before the copy, so a rejected record leaves the flags as they were.
    if (!SaveRecordHeaderValid(record.bytes, SUpgradesSaveData::kForm)) {
        std::fprintf(stderr, "%s: the saved rewards are damaged and were not loaded; the rewards stay as they are\n",
                     SUpgradesSaveData::kName);
        return false;
    }
    std::memcpy(m_aEarned, record.bytes + SUpgradesSaveData::kFlagsAt, UpgradesEnum::COUNT);
    return true;
}

FEUpgrades* TheUpgradesScreen() {
    // The cast gives null both for an empty slot and for a screen of another type.
    return dynamic_cast<FEUpgrades*>(FrontEnd::m_aFrontEndScreens[FrontEndScreenEnum::UPGRADES]);
}
