#pragma once
// The store screens' services as the game answers them: the front end's
// menu navigation and feedback, and the shop's refusal cue and panels.
// InstallEngineHooks installs it.
#include "game/core/StoreServices.h"

class GameStoreServices final : public IStoreServices {
public:
    bool IsLeftDown() const override;
    bool IsRightDown() const override;
    bool IsUpDown() const override;
    bool IsDownDown() const override;
    bool IsInputReady() const override;
    void SetActionPerformed(int type) override;
    void SetActionPerformedRepeatable(int type) override;
    void PlayFeedbackSound() override;
    void GenerateNegativeFeedback() override;
    void NegativeAction(int type) override;
    void ResetNegativeAction() override;
    void DrawClothingBorder() override;
    void DrawClothingMoney() override;
    void DrawItemInfo(uint32_t nameHash, int price, bool purchased) override;
    bool ShopWantsMoneyHud() const override;
    bool ShopWantsTicketsHud() const override;
    bool IsShopping() const override;
    float RightColumnCentreX() const override;
    void DrawDetailsBox(float left, float top, float right, float bottom) override;
};

GameStoreServices& TheGameStoreServices();
