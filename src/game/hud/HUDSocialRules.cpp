/*
 * Picks the two offered actions through two ordered lists of tests in which the first match wins,
 * so moving a test changes priorities. ChooseActions runs both lists on the same facts, and
 * neither sees the other's result. No state is kept here; the previous frame counts only through
 * wideHumiliate.
 */
#include "game/hud/HUDSocialRules.h"

namespace social {

bool IsCommonGift(int type) { return type == 1 || type == 2 || type == 22 || type == 23 || type == 24; }

bool AmbientFlirtOk(const TargetFacts& f) {
    return !f.ambient || (!f.laughsAtClothes && !f.remembered[0] && !f.remembered[1]);
}

namespace {

Action Lower(const TargetFacts& f, int& errandStep) {
    const bool remembers1 = f.remembered[0], remembers2 = f.remembered[1], remembers3 = f.remembered[2],
               remembers4 = f.remembered[3];
    if (f.gifted) return kGreet;
    if (f.mascot && f.pedType == 2) return kGift;
    if (f.free && f.readyToBeKissed && f.dist2 < 1.0f) return kKiss;
    if (f.ally) return kNone;
    if (f.attacking) return kApologize;
    const bool giftable = f.free && f.giftType != kGiftNone && f.willAcceptGift && !f.giftsDeclined && !f.attacking;
    if (giftable && f.asksForGift && f.playerHasGift) return kGift;
    const bool wronged = remembers1 || f.playerRemembersTarget;
    if (f.emotion < 3 && wronged && !remembers3 && (f.missionCharacter || f.socialTargetIsPlayer)) return kApologize;
    if (f.authority && f.punishmentPoints >= 1 && !f.scenario) return kApologize;
    if (f.socialTargetIsPlayer && remembers1 && !remembers3 && f.emotion < 7) return kApologize;
    if (giftable && !remembers4 && f.giftWish) {
        // Chocolates or flowers for an ambient ped must pass more tests. With remembered[0] set
        // and remembered[2] clear they fail here, AmbientFlirtOk then rules out a flirt, and the
        // plainGift test below ends in Apologize.
        const bool flowersOrSweets = f.giftType == kGiftChocolates || f.giftType == kGiftFlowers;
        if (!flowersOrSweets || !f.ambient ||
            (!f.laughsAtClothes && f.flowerModelReady && !remembers2 && (!remembers1 || remembers3)))
            return kGift;
    }
    if (f.female && (f.pedSize == 1 || f.pedSize == 3) && !f.elderly && f.flirtOk && !f.attacking && !remembers4 &&
        AmbientFlirtOk(f))
        return kFlirt;
    // Set before the last two returns, so Apologize can also come with a non-zero step.
    errandStep = f.scenario ? 1 : 2;
    const bool plainGift = f.giftType == kGiftChocolates || f.giftType == kGiftFlowers || f.noGiftRequired;
    if (remembers1 && !remembers3 && plainGift && f.ambient) return kApologize;
    return kGreet;
}

Action Right(const TargetFacts& f, bool wideHumiliate) {
    if (f.gifted) return kTaunt;
    if (f.ally) return kNone;
    // Both reaches are squared distances. At dist2 2.7 Humiliate stays on offer if it was there
    // last frame but cannot newly appear, which stops flicker at the edge.
    const float reach = wideHumiliate ? 3.0f : 2.46f;
    if (!f.female && (f.healthRatio < f.humiliateBelow || f.emotion == 4) && !f.remembered[3] && f.dist2 <= reach &&
        f.free)
        return kHumiliate;
    // Tested after Humiliate, so at close range Shove is left for peds who fail the tests above.
    if (f.dist2 <= 1.56f && f.free) return kShove;
    if (!f.attacking && f.socialTargetIsPlayer && f.emotion < 3 && (f.remembered[0] || f.playerRemembersTarget) &&
        !f.authority && f.english4)
        return kBurn;
    return kTaunt;
}

}  // namespace

Choice ChooseActions(const TargetFacts& f, bool wideHumiliate) {
    Choice c;
    c.lower = Lower(f, c.errandStep);
    c.right = Right(f, wideHumiliate);
    return c;
}

}  // namespace social
