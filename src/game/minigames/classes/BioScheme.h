#pragma once
// The plan most dissections follow, as data: pin the animal at its limbs,
// cut the skin along two or three guide lines, pull the two skin flaps open,
// pin the flaps, then for each organ identify it, cut round it on its
// close-up and lift it into the dish; lifting the last ends the dissection.
// An animal gives its placements for each game type and its organs; the
// stage numbers follow from the plan (the two-player game has no limb pins
// and, without flap pins, no flap-pin stage).
#include "base/Vector.h"
#include "formats/DissectionOutlines.h"

class ClassBiology;

namespace bioscheme {

constexpr int kMaxLines = 3, kMaxOrgans = 4, kMaxStages = 24;

struct Place {
    float x = 0.0f, y = 0.0f, scale = 1.0f;
};

struct Organ {
    int texture = 0;
    Place body = {}, closeUp = {};
    const formats::OrganShape* shape = nullptr;
    int loopNodes = 0;
    CVector2D bonus = {};  // two players
    float dishScale = 1.0f;
};

// One game type's board.
struct Board {
    CVector2D limbPins[4] = {};  // one player only
    int lineCount = 0;
    formats::GuideLine lines[kMaxLines] = {};
    CVector2D lineBonus[kMaxLines] = {};  // two players
    Place flapClosed[2] = {}, flapOpen[2] = {};  // right, left
    CVector2D flapGrab[2] = {};
    int flapPinCount = 0;
    CVector2D flapPins[2] = {};
    int organCount = 0;
    Organ organs[kMaxOrgans] = {};  // in the order they are lifted
    int drawOrder[kMaxOrgans] = {};  // organ numbers, bottom first
    int underFlaps = -1;  // an organ drawn under the closed flaps while cutting
    int instructions[kMaxStages] = {};  // two players: the instruction by stage
};

struct Animal {
    // Closed right and left, pinched, pulled, open: the flap textures.
    int flapTextures[8] = {};
    bool identifySound = false;
    bool grossOut = false;  // one player: after each organ but the last
    Board one, two;
};

// What a stage number of a board is.
enum Kind : int { kNone = 0, kLimbPins, kLine, kFlaps, kFlapPins, kIdentify, kOrganCut, kLift };
struct Stage {
    Kind kind = kNone;
    int index = 0;  // the line or the organ
};
Stage StageOf(const Board& board, bool twoPlayers, int stage);
int StageCount(const Board& board);

void Setup(ClassBiology& game, const Animal& animal, int player);
void Check(ClassBiology& game, const Animal& animal, int player);

}  // namespace bioscheme
