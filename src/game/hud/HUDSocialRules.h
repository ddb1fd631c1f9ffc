#pragma once
// The social pad's choice: from what the player's target is and feels,
// which action sits below the pad and which right of it. The facts are
// read from the peds each frame (HUDSocial); the rules see only the facts.
#include <cstdint>

namespace social {

// The fourteen actions in component order (component 23 + action); the
// action's refusal flag on a ped has the same number.
enum Action : int {
    kNone = -1,
    kApologize = 0,
    kSmoothTalk,
    kFlirt,
    kKiss,
    kFollow,
    kTaunt,
    kShove,
    kHumiliate,
    kStop,
    kGift,
    kDismiss,
    kJoin,
    kGreet,
    kBurn,
    kActionCount,
};
constexpr int kFirstComponent = 23;

// Gift types the rules name.
constexpr int kGiftNone = 0, kGiftChocolates = 1, kGiftFlowers = 2;
// Whether a gift type is one of the common gifts (chocolates, flowers and
// the three sums of money).
bool IsCommonGift(int type);

// What the rules ask of the target ped, its feelings and its memory of
// the player.
struct TargetFacts {
    float dist2 = 10000.0f;  // squared distance from the player
    bool gifted = false;     // wants a special gift
    bool ally = false;       // an ally of the player
    bool attacking = false;  // attacking the player
    bool free = true;        // not down, busy, in a vehicle, fleeing...
    int emotion = 0;         // towards the player
    int pedType = 0;
    bool mascot = false;  // the player wears the mascot outfit
    bool readyToBeKissed = false;
    int giftType = 0;  // the acceptable gift
    int storedGift = 0;
    bool willAcceptGift = false;
    bool giftsDeclined = false;  // bit 6 of the third social flag byte
    bool asksForGift = false;    // bit 1 of the first social flag byte
    bool giftWish = false;
    bool playerHasGift = false;  // of the acceptable type
    bool noGiftRequired = false;
    // The target's remembered peds 1 to 4 are the player; the player's
    // first remembered ped is the target.
    bool remembered[4] = {};
    bool playerRemembersTarget = false;
    bool socialTargetIsPlayer = false;
    bool missionCharacter = false;
    bool ambient = false;
    bool authority = false;
    int punishmentPoints = 0;  // the player's
    bool scenario = false;
    bool laughsAtClothes = false;
    bool flowerModelReady = true;  // the flower bunch could be requested
    bool female = false;
    int pedSize = 0;
    bool elderly = false;
    bool flirtOk = false;   // the art class that unlocks flirting is reached
    float healthRatio = 1.0f;
    float humiliateBelow = 0.0f;  // the ped's stat 63 / 100
    bool english4 = false;
};

// The choice: the lower and right-hand action, and how the errand step of
// the lower rules went (0 not reached, 1 a scenario ped, 2 another ped).
struct Choice {
    Action lower = kNone;
    Action right = kNone;
    int errandStep = 0;
};

// For an ambient target: it does not laugh at the player's clothes and
// remembers him neither as its first nor its second ped.
bool AmbientFlirtOk(const TargetFacts& f);
// wideHumiliate: Humiliate or Shove was offered last frame, which widens
// Humiliate's reach.
Choice ChooseActions(const TargetFacts& f, bool wideHumiliate);

}  // namespace social
