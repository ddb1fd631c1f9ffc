#pragma once
// The pause menu's rewards: the fighting moves of the lessons and the gym
// class, and the five rewards of each school class, under headings on two
// pages ("FIGHTING", "CLASSES"), left and right choosing the page, up and
// down scrolling it. A reward shows its name once earned, "LOCKED" before.
// The 72 flags are recomputed from the game's progress on every entry, but
// those no progress gives (11 to 26) come only from a loaded game.
#include <cstdint>
#include <memory>

#include "game/frontend/FEList.h"
#include "game/frontend/FELayout.h"
#include "game/frontend/FrontEndScreen.h"
#include "game/frontend/UpgradesSaveData.h"

namespace UpgradesEnum {
inline constexpr int COUNT = 72;
// "INVALID" outside 0 to 71.
const char* GetName(int value);
// -1 for a name not in the table (any letter case).
int GetValue(const char* name);
}  // namespace UpgradesEnum

namespace UpgradeHeadingsEnum {
inline constexpr int COUNT = 11;
const char* GetName(int value);
}  // namespace UpgradeHeadingsEnum

// What the rewards are earned by: the lessons' missions and the classes.
struct UpgradeProgress {
    bool lessonPassed[6] = {};
    // By class number: 0 art, 1 chemistry, 2 English, 3 maths, 4 biology,
    // 5 geography, 6 gym, 7 photography, 8 shop, 9 music.
    int32_t classLevel[10] = {};
};

class FEUpgrades : public FrontEndScreen {
public:
    class CUpgradeItem : public FEScrollingSelectionListWindow::CItem {
    public:
        void GetDimensions(CRect& rect, float x, float width) const override;
        void Draw(float x, float y, float width, float height, bool selected) const override;
        int8_t m_kind = 0;  // 0 heading, 1 reward
        char16_t m_text[64] = {};
        static inline const CTextStyle* ms_pHeadingStyle = nullptr;
        static inline const CTextStyle* ms_pItemStyle = nullptr;
    };
    static constexpr int kRows = 64;

    FEUpgrades();
    ~FEUpgrades() override;
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override;
    void OnExit() override;
    void OnInput() override;
    void OnUpdateActive() override;
    // The frame's input with B as pressed.
    void Input(bool b);

    void UpdateUpgrades();
    void UpdateUpgrades(const UpgradeProgress& progress);
    void LoadGroupDataIntoUpgradesWindow();
    bool Earned(int upgrade) const { return upgrade >= 0 && upgrade < UpgradesEnum::COUNT && m_aEarned[upgrade] != 0; }
    void SetEarned(int upgrade, bool on) {
        if (upgrade >= 0 && upgrade < UpgradesEnum::COUNT) m_aEarned[upgrade] = on ? 1 : 0;
    }
    int Page() const { return m_PageList.GetSelectedItemIndex(); }
    int RowCount() const { return m_nItemsUsed; }
    const CUpgradeItem* Row(int index) const;
    FEScrollingSelectionListWindow& RewardList() { return m_RewardList; }

    // 0 to 11: the lessons passed and the gym levels reached.
    static int GetNumFightingMovesUnlocked();
    static int FightingMovesOf(const UpgradeProgress& progress);
    // The game's progress as the rewards read it.
    static UpgradeProgress ReadProgress();

    void SaveToMemoryCard(NSaveDataStructures::SUpgradesSaveData& record) const;
    // Whole or nothing: false (said once) and the flags kept when the
    // header or the padding is not as written.
    bool LoadFromMemoryCard(const NSaveDataStructures::SUpgradesSaveData& record);

private:
    CTextStyle m_HeadingStyle;
    CTextStyle m_DataStyle;
    uint8_t m_aEarned[UpgradesEnum::COUNT] = {};
    int32_t m_aFirstReward[UpgradeHeadingsEnum::COUNT] = {0, 6, 27, 32, 37, 42, 47, 52, 57, 62, 67};
    FESelectionListWindowT<2> m_PageList;
    FEScrollingSelectionListWindowT<kRows> m_RewardList;
    std::unique_ptr<CUpgradeItem[]> m_pItems;
    int m_nItemsUsed = 0;
};

// The upgrades screen the front end made; null when there is none.
FEUpgrades* TheUpgradesScreen();
