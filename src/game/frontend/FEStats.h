#pragma once
// The pause menu's statistics: the statistics' layout turned into a row
// of group titles, and the chosen group's headings and statistics in a
// scrolling list, each statistic its label, a row of periods and its
// value. Left and right choose the group; up and down scroll.
#include <cstdint>
#include <memory>

#include "game/frontend/FEList.h"
#include "game/frontend/FELayout.h"
#include "game/frontend/FrontEndScreen.h"

class CStatLayout;

class FEStats : public FrontEndScreen {
public:
    class CStatItem : public FEScrollingSelectionListWindow::CItem {
    public:
        CStatItem() : CItem(true) {}
        void Init(const CStatLayout* line);
        void GetDimensions(CRect& rect, float x, float width) const override;
        void Draw(float x, float y, float width, float height, bool selected) const override;
        const CStatLayout* Line() const { return m_pLine; }
        const char16_t* Value() const { return m_value; }
        static inline const CTextStyle* ms_pHeadingStyle = nullptr;
        static inline const CTextStyle* ms_pStatStyle = nullptr;

    private:
        const CStatLayout* m_pLine = nullptr;
        char16_t m_value[32] = {};
    };
    static constexpr int kGroups = 12;
    static constexpr int kRows = 165;

    FEStats();
    ~FEStats() override;
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override;
    void OnExit() override;
    void OnInput() override;
    void OnUpdateActive() override;
    // The frame's input with B as pressed.
    void Input(bool b);
    void LoadGroupDataIntoStatsWindow();

    int GroupCount() const { return m_GroupList.Count(); }
    int CurrentGroup() const { return m_GroupList.GetSelectedItemIndex(); }
    int RowCount() const { return m_nRowsUsed; }
    const CStatItem* Row(int index) const;
    FEScrollingSelectionListWindow& RowList() { return m_RowList; }

private:
    void PointStyles();
    CTextStyle m_HeadingStyle;
    CTextStyle m_StatStyle;
    FESelectionListWindowT<kGroups> m_GroupList;
    int32_t m_aGroupStart[kGroups] = {};
    FEScrollingSelectionListWindowT<kRows> m_RowList;
    std::unique_ptr<CStatItem[]> m_pRows;
    int32_t m_nRowsUsed = 0;
};
