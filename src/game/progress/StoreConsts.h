#pragma once
// What the shop and the clothing, barber and tattoo screens draw with, on the
// 640 x 480 virtual screen: colours, panel rectangles and positions, and the
// keys of their texts.
#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "base/Vector.h"

namespace STORE_CONSTS {

inline const CRGBA cBGColour{15, 15, 15, 220};
inline const CRGBA cBorderColour{249, 207, 94, 255};
inline const CRGBA cHighlightedTextColour{249, 207, 94, 255};
inline const CRGBA cTitleColour{162, 127, 22, 255};
inline const CRGBA cTextColour{75, 75, 75, 255};
inline const CRGBA cSelectableColour{36, 54, 136, 255};
inline const CRGBA kClothingDefaultHorizontalColour{75, 75, 75, 255};
// The colour a refused purchase's text flashes in before fading back.
inline const CRGBA cMoneyLostColour{200, 40, 40, 255};

// Rectangles as left, top, width, height.
struct StoreRect {
    float x, y, width, height;
};
inline constexpr StoreRect rOptionBorder{50.0f, 0.0f, 300.0f, 70.0f};
inline constexpr StoreRect rDetailsDescription{50.0f, 370.0f, 300.0f, 270.0f};
// The money line; the buy/exit line stands 60 above the screen's foot.
inline constexpr float kBuyExitX = 580.0f, kBuyExitFromBottom = 60.0f;
inline constexpr float kMoneyX = 580.0f, kMoneyY = 37.0f;

inline constexpr float fOptionVSpacing = 1.0f;
inline constexpr float fBorderWidth = 1.0f;
inline constexpr float fDetailsVSpacing = 19.0f;
inline constexpr float kfClothingTitleYPos = 55.0f;
inline constexpr float kfClothingTitleListYOffset = 5.0f;
inline constexpr float kfClothingSeparatorWidth = 240.0f;
inline constexpr float kfClothingLeftSideCenterXPos = 160.0f;
float kfClothingRightSideCenterXPos();
inline constexpr float kfClothingHelpLine1YPos = 340.0f;
inline constexpr float kfClothingHelpLine2YPos = 362.0f;
inline constexpr float kfClothingHelpLine3YPos = 385.0f;
inline constexpr float kfClothingTitleListSepYPos = 80.0f;
inline constexpr float kfClothingListInfoSepYPos = 240.0f;
inline constexpr float kfClothingInfoHelpSepYPos = 330.0f;
// The racer bike's and the scooter's display colour index.
inline constexpr int kiRacerColourIndex = 3;
inline constexpr int kiMopedColourIndex = 99;

inline constexpr const char* sRotateAndZoomText = "STO_ROTATE";
inline constexpr const char* sRotateText = "STO_ROTATE2";
inline constexpr const char* sMoneyText = "STO_MONEY";
inline constexpr const char* sTicketsText = "STO_TICKETS";
inline constexpr const char* sPurchasedText = "STO_PURCHASED";
inline constexpr const char* sFreeText = "STO_FREE";
inline constexpr const char* sOutOfStockText = "STO_OUTOFSTOCK";
inline constexpr const char* sOutOfStockTextT = "STO_OUTOFSTOCKT";
inline constexpr const char* sInventoryFullText = "STO_INVENTORYFULL";
inline constexpr const char* sInventoryFullTextT = "STO_INVENTORYFULLT";
inline constexpr const char* sFreeOutOfStockText = "STO_FREEOUTOFSTOCK";
inline constexpr const char* sFreeInventoryFullText = "STO_FREEINVENTORYFULL";
inline constexpr const char* sSaveToOutfitText = "STO_SAVE_OFIT";
inline constexpr const char* sBuyExitText = "STO_BUYEXIT";
inline constexpr const char* sExitText = "STO_EXIT";
inline constexpr const char* sAcceptExitText = "STO_ACCEPTEXIT";
inline constexpr const char* sNoneText = "STO_NONE";
inline constexpr const char* sNavigateText = "STO_NAVIGATE";

}  // namespace STORE_CONSTS
