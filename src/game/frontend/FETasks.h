#pragma once
// The select menu's tasks: while a mission runs, its title and objectives
// (open ones first, completed ones greyed below); otherwise the tasks and
// classes available now, each with its blip's radar icon, which A switches
// off and on again. Above them, the chapter and the completion.
#include <cstdint>

#include "game/frontend/FEList.h"
#include "game/frontend/FELayout.h"
#include "game/frontend/FrontEndScreen.h"

class FETasks : public FrontEndScreen {
public:
    class CTaskItem : public FEScrollingSelectionListWindow::CItem {
    public:
        enum Kind : uint8_t { TITLE, TASK_TITLE, AVAILABLE_TASK, OBJECTIVE, NO_ITEMS };
        void GetDimensions(CRect& rect, float x, float width) const override;
        void Draw(float x, float y, float width, float height, bool selected) const override;
        // Switches an available task's blip off or on.
        void OnButtonPress();
        Kind m_kind = NO_ITEMS;
        uint32_t m_key = 0;     // titles and empty sections
        int m_index = -1;       // the mission, or the objective
        int m_icon = -1;        // the radar icon, -1 for none
        const CTextStyle* m_pStyle = nullptr;
    };
    static constexpr int kRows = 50;
    static constexpr int kObjectives = 10;

    FETasks();
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override;
    void OnExit() override {}
    void OnInput() override;
    void OnUpdateActive() override;
    // The frame's input with A as pressed.
    void Input(bool a);

    void SetupCurrentTask();
    void SetupAvailableTasks();
    int RowCount() const { return m_RowList.Count(); }
    const CTaskItem* Row(int index) const;
    FEScrollingSelectionListWindow& RowList() { return m_RowList; }

    // Whether the primary mission instance runs a mission.
    static bool OnMission();

private:
    CTaskItem& Take(CTaskItem::Kind kind, bool selectable);
    void DrawAmbientInfo() const;
    CTextStyle m_ChapterStyle, m_SeasonStyle, m_CompletionStyle, m_HeaderStyle;
    FEScrollingSelectionListWindowT<kRows> m_RowList;
    float m_fCompletion = 0.0f;
    // One store for every kind of row: the rows never outnumber the list.
    CTaskItem m_aRows[kRows];
    int m_nRowsUsed = 0;
};
