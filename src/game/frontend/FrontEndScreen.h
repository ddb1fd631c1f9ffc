#pragma once
// A page of the front end. The manager makes the 28 once and never
// destroys them; OnEnter and OnExit bracket the time a screen is current,
// and while it is, OnInput (from its second frame, while the controller is
// fine) and then OnUpdateActive (its work and drawing) run once a frame.
#include <cstdint>

#include "base/Archive.h"
#include "game/frontend/FELayout.h"

class FrontEndScreen : public IArchivable {
public:
    explicit FrontEndScreen(FrontEndScreenEnum::Enum) {}
    ~FrontEndScreen() override = default;

    // Reads the screen's layout block; every screen calls
    // ReadNecessaryData first.
    void ReadFromArchive(Archive& archive) override = 0;
    void WriteToArchive(Archive&) const override {}
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
    virtual void OnInput() = 0;
    virtual void OnUpdateActive() = 0;

    // "Description" (a text key, kept as its upper-case hash) and
    // "Screen Type" (a ScreenTypeEnum name).
    void ReadNecessaryData(Archive& archive);

    uint32_t GetTitleHash() const { return m_uTitleHash; }
    ScreenTypeEnum::Enum GetScreenType() const { return m_eScreenType; }

protected:
    uint32_t m_uTitleHash = 0;
    ScreenTypeEnum::Enum m_eScreenType = ScreenTypeEnum::START_MENU;
};
