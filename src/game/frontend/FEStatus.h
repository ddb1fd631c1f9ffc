#pragma once
// The select menu's status: one scrolling list of the report card (the ten
// classes' progress, six factions' respect and the completion) and then a
// row per completed task, or one saying there is none.
#include <cstdint>

#include "game/frontend/FEList.h"
#include "game/frontend/FrontEndScreen.h"

class FEStatus : public FrontEndScreen {
public:
    // What a cell of a class's five shows.
    enum Mark : int { PASSED, FAILED, DASH, RUNNING_DASH };
    static Mark CellMark(int cell, int level, bool failed, bool running);
    // The colour of a respect percentage: red, blue from 50, green from 75.
    static TextColourEnum::Enum RespectColour(int pct);

    class CCompletedHeader : public FEScrollingSelectionListWindow::CItem {
    public:
        void GetDimensions(CRect& rect, float x, float width) const override;
        void Draw(float x, float y, float width, float height, bool selected) const override;
        float m_fCompletion = 0.0f;
    };
    class CStatusItem : public FEScrollingSelectionListWindow::CItem {
    public:
        void GetDimensions(CRect& rect, float x, float width) const override;
        void Draw(float x, float y, float width, float height, bool selected) const override;
        void DrawClass(float x, float y, int subject) const;
        void PrintTitleWithBackground(float x, float y, const char* key) const;
        CCompletedHeader m_Completed;
    };
    // A completed task, or (mission -1) the line saying there is none.
    class CCompletedTask : public FEScrollingSelectionListWindow::CItem {
    public:
        void GetDimensions(CRect& rect, float x, float width) const override;
        void Draw(float x, float y, float width, float height, bool selected) const override;
        int32_t m_nMission = -1;
    };
    static constexpr int kTasks = 110;
    static constexpr float kfStatusItemHeight = 420.0f;

    FEStatus() : FrontEndScreen(FrontEndScreenEnum::STATUS) {}
    void ReadFromArchive(Archive& archive) override { ReadNecessaryData(archive); }
    void OnEnter() override;
    void OnExit() override {}
    void OnInput() override;
    void OnUpdateActive() override;

    int TaskCount() const { return m_nTasksUsed; }
    const CCompletedTask* Task(int index) const;
    FEScrollingSelectionListWindow& RowList() { return m_RowList; }

private:
    FEScrollingSelectionListWindowT<kTasks + 3> m_RowList;
    CStatusItem m_ReportCard;
    CCompletedTask m_aTasks[kTasks];
    int32_t m_nTasksUsed = 0;
    CCompletedTask m_NoTasks;
};
