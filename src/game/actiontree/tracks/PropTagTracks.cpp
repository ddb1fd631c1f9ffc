/*
 * Gives a spray tag its picture and colours, moves the tag progress of its prop and counts the
 * player's finished tags. The tracks do not call each other: they meet in the prop's m_fProgress
 * and m_TagLook and in the player's tagging meter. The tagged track picks a look and sets the
 * meter's shape, the effect track moves m_fProgress, and the completed track reads the shape back
 * to choose a counter, so the shape has to be set before it runs.
 */
#include "game/actiontree/tracks/PropTagTracks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Random.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/ai/StimulusBuffer.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDTaggingMeter.h"
#include "game/peds/Ped.h"
#include "game/progress/Stats.h"
#include "game/visuals/TimeCycle.h"
#include "game/visuals/TimeOfDay.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Tagging.h"

namespace {

const StoredField kPropTaggedFields[] = {
    AT_STORED_FIELD(PropTaggedTrack, m_FixedTXDName, 24, Name),
    AT_STORED_FIELD(PropTaggedTrack, m_nColorScheme, 28, S32),
    AT_STORED_FIELD(PropTaggedTrack, m_nUnused40, 40, S32),
};
const StoredField kPropTagEffectFields[] = {
    AT_STORED_FIELD(PropTagEffectTrack, m_nMode, 24, S32),
};

struct TagRgb {
    uint8_t r, g, b;
};
// Day and night entries pair up by position, since one index picks from both tables. Entries 0 to
// 3 are drawn at random; entry 4 is kept for the tag TV.
constexpr TagRgb kRandomDay[5] = {{50, 23, 23}, {19, 37, 18}, {21, 29, 48}, {43, 24, 46}, {96, 92, 94}};
constexpr TagRgb kRandomNight[5] = {{30, 14, 14}, {11, 22, 11}, {13, 17, 29}, {26, 14, 28}, {58, 55, 56}};
constexpr TagRgb kOpaqueDay[5] = {{64, 16, 16}, {16, 64, 16}, {16, 16, 64}, {64, 16, 64}, {64, 64, 64}};
constexpr TagRgb kOpaqueNight[5] = {{38, 9, 9}, {9, 38, 9}, {9, 9, 38}, {38, 9, 38}, {38, 38, 38}};
constexpr TagRgb kMakingAMarkDay = {43, 24, 46};
constexpr TagRgb kMakingAMarkNight = {26, 14, 28};
// The tag TV's own colour entry.
constexpr int kTvColourIndex = 4;

CRGBA Opaque(const TagRgb& c) { return CRGBA(c.r, c.g, c.b, 255); }

// One faction's tag textures: the prefix, the stimulus its tag raises and the
// meter's shape for the player.
struct FactionTag {
    int tagType;
    const char* prefix;
    StimulusEnum stimulus;
    int shape;
};
constexpr FactionTag kFactionTags[] = {
    {Tagging::kTagNerd, "Nerds_insult0", 82, 0},
    {Tagging::kTagJock, "Jocks_insult0", 80, 1},
    {Tagging::kTagGreaser, "Greasers_insult0", 81, 3},
    {Tagging::kTagPreppy, "Preppies_insult0", 83, 2},
};
constexpr int kFactionCount = static_cast<int>(sizeof(kFactionTags) / sizeof(kFactionTags[0]));
// Runs parallel to kFactionTags and is shared by all track instances, so the taggers of a faction
// step through one sequence. A new faction row needs its own -1 here: a missing initializer would
// be 0 and pass for a texture already used.
int s_LastTagUsed[kFactionCount] = {-1, -1, -1, -1};

// Writes index only on a match, so callers may use it only after a non-null result.
const FactionTag* FactionOf(int tagType, int* index) {
    for (int i = 0; i < kFactionCount; ++i) {
        if (kFactionTags[i].tagType == tagType) {
            *index = i;
            return &kFactionTags[i];
        }
    }
    return nullptr;
}

// How much of his tag the ped has sprayed: the player's meter keeps it; no
// other ped sprays by a meter.
float SprayProgress(const CPed* ped) {
    return ped != nullptr && ped->IsPlayer() ? HUDTaggingMeter::Get()->GetDrawProgress() : 0.0f;
}

CPed* UserOf(const CPropAnim* prop) { return prop != nullptr ? GetEntityAsPed(prop->GetUser()) : nullptr; }

uint8_t Blend(uint8_t day, uint8_t night, float n) {
    return static_cast<uint8_t>(std::clamp((1.0f - n) * day + n * night, 0.0f, 255.0f));
}

}  // namespace

ActionTreeName PropTaggedTrack::m_MembersClassName("PropTaggedTrack");
ActionTreeName PropTagEffectTrack::m_MembersClassName("PropTagEffectTrack");
ActionTreeName PropTagCompletedTrack::m_MembersClassName("PropTagCompletedTrack");
AT_TRACK_LAYOUT(PropTaggedTrack, kPropTaggedFields);
AT_TRACK_LAYOUT(PropTagEffectTrack, kPropTagEffectFields);
const StoredLayout PropTagCompletedTrack::s_StoredLayout{&Track::s_StoredLayout, nullptr, 0, kStoredSize};

// --- PropTaggedTrack ---------------------------------------------------

void PropTaggedTrack::ResetFactionCounters() { std::fill(std::begin(s_LastTagUsed), std::end(s_LastTagUsed), -1); }

int PropTaggedTrack::LastTagUsed(int tagType) {
    int index = 0;
    return FactionOf(tagType, &index) != nullptr ? s_LastTagUsed[index] : -1;
}

bool PropTaggedTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_nTag = -1;
    m_ActualTXDName = ActionTreeName();
    CPropAnim* prop = GetPropFromContext(context);
    // A whole tag keeps the look it was sprayed with: a node that only
    // shows it again draws no new colour (nor takes a draw from the
    // game's sequence) and starts no meter.
    if (prop != nullptr && prop->m_TagLook.m_bKept && prop->m_fProgress >= 1.0f) {
        m_ActualTXDName = ActionTreeName::FromKey(prop->m_TagLook.m_nTxdName);
        m_DayColor = prop->m_TagLook.m_Day;
        m_NightColor = prop->m_TagLook.m_Night;
        return true;
    }
    const bool tv = prop != nullptr && MI_TAGTV >= 0 && prop->m_nModelIndex == MI_TAGTV;
    // A tag TV takes no number from the random sequence. Other props take one even under the
    // making-a-mark scheme, which ignores the index.
    const int index = tv ? kTvColourIndex : base::Random() % 4;
    switch (m_nColorScheme) {
        case kSchemeRandom:
            m_DayColor = Opaque(kRandomDay[index]);
            m_NightColor = Opaque(kRandomNight[index]);
            break;
        case kSchemeOpaque:
            m_DayColor = Opaque(kOpaqueDay[index]);
            m_NightColor = Opaque(kOpaqueNight[index]);
            break;
        case kSchemeMakingAMark:
            m_DayColor = Opaque(kMakingAMarkDay);
            m_NightColor = Opaque(kMakingAMarkNight);
            break;
        default: break;
    }
    SetupTagInstance();
    // Kept before the tag is painted, but Begin reuses it only once m_fProgress has reached 1. An
    // unfinished tag gets a fresh pick that overwrites this one.
    if (prop != nullptr) prop->m_TagLook = {m_ActualTXDName.GetValue(), m_DayColor, m_NightColor, true};
    return true;
}

void PropTaggedTrack::SetupTagInstance() {
    CPed* user = UserOf(GetPropFromContext(m_pContext));
    const bool player = user != nullptr && user->IsPlayer();
    HUDTaggingMeter* meter = HUDTaggingMeter::Get();
    // Cleared ahead of the early returns, so that a fixed picture or a tag type outside the four
    // factions does not leave the previous tag's shape for PropTagCompletedTrack to count.
    if (player) meter->SetShape(-1);
    if (m_FixedTXDName.GetValue() != 0) {
        m_ActualTXDName = m_FixedTXDName;
        return;
    }
    if (user == nullptr) return;
    int faction = 0;
    const FactionTag* tag = FactionOf(g_Tagging.GetTagType(user->GetPedType(), user->GetPosition()), &faction);
    // Other tag types keep no picture.
    if (tag == nullptr) return;
    int& counter = s_LastTagUsed[faction];
    if (counter == -1) {
        const double r = static_cast<double>(base::Random()) / 2147483648.0;
        // With r = 0.5 this is floor(5.5) - 1 = 4, and the step below makes it texture 5. For r
        // from 0 up to 1 the floor runs from 0 to 10, so after the clamp 0 and 8 each hold two of
        // the eleven slices.
        counter = std::clamp(static_cast<int>(std::floor(r * 11.0)) - 1, 0, kFactionTextures - 1);
    }
    // Steps through 0 to 8 and wraps, as (8 + 1) % 9 = 0. The number stays a single digit after
    // the prefix, as in Nerds_insult05.
    counter = (counter + 1) % kFactionTextures;
    char name[48];
    std::snprintf(name, sizeof(name), "%s%d", tag->prefix, counter);
    CStimulusBuffer::AddStimulus(tag->stimulus, user, nullptr, nullptr, -1.0f, -1.0f);
    if (player) {
        meter->StartDrawing(tag->shape);
        meter->SetShape(tag->shape);
    }
    m_ActualTXDName = ActionTreeName(name);
}

CRGBA PropTaggedTrack::GetColor() const {
    float n = gNormalizedTime;
    if (!CGameState::IsOutSide(CGameState::currArea)) {
        const float c = CTimeCycle::m_currentCycle.lightOnEntity;
        // A light of 0.5 at a normalized time of 1 gives 0.5 + 0.5 * 0 = 0.5, halfway between the
        // two colours.
        n = c + (1.0f - c) * (1.0f - gNormalizedTime);
    }
    // A light value past the usual range must not carry the colour past its
    // ends.
    n = std::clamp(n, 0.0f, 1.0f);
    return CRGBA(Blend(m_DayColor.red, m_NightColor.red, n), Blend(m_DayColor.green, m_NightColor.green, n),
                 Blend(m_DayColor.blue, m_NightColor.blue, n), 255);
}

// --- PropTagEffectTrack --------------------------------------------------

bool PropTagEffectTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPropAnim* prop = GetPropFromContext(context);
    if (prop == nullptr) return false;
    const float span = m_fTimeEnd - m_fTimeStart;
    const float p = prop->m_fProgress;
    switch (m_nMode) {
        case 0:
        case 3:
            prop->m_fProgress = 1.0f;
            m_fProgress = 1.0f;
            m_fRate = 0.0f;
            break;
        case 1:
        case 2:
            prop->m_fProgress = 0.0f;
            m_fProgress = 0.0f;
            m_fRate = 0.0f;
            if (m_nMode == 2) {
                const CPed* ped = conditionpeds::Ped(context);
                m_bUnderWay = ped != nullptr && ped->IsPlayer();
                if (m_bUnderWay) g_Tagging.SetTagUnderWay(true);
            }
            break;
        // Spreads only the missing paint over the whole span: a prop at 0.5 with a span of 2 gets
        // a rate of 0.25, half that of a tag begun at 0.
        case 4:
            m_fProgress = p;
            // Without a span the paint is done at the first step.
            m_fRate = span > 0.0f ? (1.0f - p) / span : 0.0f;
            if (span <= 0.0f) m_fProgress = 1.0f;
            break;
        // Here m_fProgress counts upwards as the share removed, and Update writes 1 minus it to
        // the prop. From 0.5 with a span of 2 the rate is 0.25, so after 1 it stands at 0.75 and
        // the prop at 0.25.
        case 5:
            m_fProgress = 1.0f - p;
            m_fRate = span > 0.0f ? p / span : 0.0f;
            if (span <= 0.0f) m_fProgress = 1.0f;
            break;
        default: break;
    }
    return true;
}

bool PropTagEffectTrack::Update(float dt) {
    CPropAnim* prop = GetPropFromContext(m_pContext);
    if (prop == nullptr) return false;
    const float spray = SprayProgress(conditionpeds::Ped(m_pContext));
    switch (m_nMode) {
        case 0:
        case 1: return false;
        // m_fProgress stays at the 0 set in Begin, so the return below is true in this mode and a
        // full meter does not end the track.
        case 2: prop->m_fProgress = std::clamp(spray, 0.0f, 1.0f); break;
        case 3: prop->m_fProgress = std::clamp(1.0f - spray, 0.0f, 1.0f); break;
        case 4:
            m_fProgress += m_fRate * dt;
            prop->m_fProgress = std::clamp(m_fProgress, 0.0f, 1.0f);
            break;
        case 5:
            m_fProgress += m_fRate * dt;
            prop->m_fProgress = std::clamp(1.0f - m_fProgress, 0.0f, 1.0f);
            break;
        default: break;
    }
    return m_fProgress != 1.0f;
}

bool PropTagEffectTrack::End() {
    // Only the play that raised the flag lowers it, so other modes and peds who are not the player
    // leave it untouched.
    if (m_bUnderWay) g_Tagging.SetTagUnderWay(false);
    m_bUnderWay = false;
    return false;
}

// --- PropTagCompletedTrack -----------------------------------------------

bool PropTagCompletedTrack::Begin(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !ped->IsPlayer()) return false;
    CStats::AddToInt(200, 1);
    // The shape numbers are those of kFactionTags, while the counters follow another order: Nerds
    // 201, Preppies 202, Greasers 203, Jocks 204. A shape of -1 raises only the total.
    switch (HUDTaggingMeter::Get()->GetShape()) {
        case 0: CStats::AddToInt(201, 1); break;
        case 2: CStats::AddToInt(202, 1); break;
        case 3: CStats::AddToInt(203, 1); break;
        case 1: CStats::AddToInt(204, 1); break;
        default: break;
    }
    return false;
}
