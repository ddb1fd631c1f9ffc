/*
 * Lays, cuts, scores and draws a lawn held as a 60 by 60 grid, where the state of each cell
 * decides what it is worth and how it looks. The second player has to be set before Start, and the
 * minimum percentage before the lawn is laid, since both are read at that moment. Update first
 * judges the scores reached so far, then runs damage, cutting and boost; cutting hands cells near
 * the mower to ReachCell, which changes their state and books the points. The two-player HUD
 * supplies the match clock, and Render2D also closes a match whose ending has run out.
 */
#include "game/minigames/LawnMowing.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Random.h"
#include "base/Trace.h"
#include "base/Timer.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "formats/MowerPlacement.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GlobalEffects.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/MinigameLinks.h"
#include "game/peds/Ped.h"
#include "game/progress/PlayerInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

// UpdateGrassCutting compares this with the driven vehicle's class, so riding any other vehicle
// over the lawn cuts nothing.
constexpr int kMowerClass = 6;
constexpr int kSurfaceDirt = 2, kSurfaceGrass = 3;
// These are compared with squared distances in the ground plane, not with lengths: 0.8 reaches
// about 0.89 units, 0.6 about 0.77 and 2.0 about 1.41.
constexpr float kReachAlone = 0.8f, kReachPair = 0.6f, kBoostReach = 2.0f;
constexpr int kScoreText = 64;
// Past this many draws without a free grass cell the scatter gives up (a
// lawn with too little grass would never end it).
constexpr int kMaxDraws = PLawnMowing::kCells * 16;

// The number that opens each row is the slot the drawing asks for, so it must agree with the Slot
// enum and m_anFlowerSlots. The row count is passed separately to LoadTextures in the constructor
// and has to change with the table.
const Minigame::TexDef kLawnTextures[] = {
    {0, "grass", "grassm"},          {1, "flower_01", "flower_01_x"}, {2, "flower_02", "flower_02_x"},
    {3, "flower_03", "flower_03_x"}, {4, "flower_04", "flower_04_x"}, {5, "flower_05", "flower_05_x"},
    {6, "weeds", "weedsm"},          {7, "orchid", "orchid_x"},       {8, "mower_play1", "mower_play1_m"},
    {9, "mower_play2", "mower_play2_m"}};
const Minigame::SndDef kLawnSounds[] = {{0, "TurboPower"}, {1, "PowerDown"}, {2, "BonusSound"}};

// One pair for each of the twelve vertices of a tuft, in the order Render3D emits them: six for
// the first upright quad, six for the second. The second coordinate is 1 at the foot of the grass
// and 0 at its tip.
const float kTuftUV[12][2] = {{1, 1}, {0, 1}, {0, 0}, {0, 0}, {1, 0}, {1, 1},
                              {1, 1}, {0, 1}, {0, 0}, {0, 0}, {1, 0}, {1, 1}};

const CVector kFarAway(0.0f, 0.0f, 1000.0f);

// An effect counts as running for as long as its proxy has a container; the helpers below rest on
// this test, so stopping an idle effect or starting a running one does nothing.
bool Running(const EffectProxy& proxy) { return proxy.GetEffectContainerPtr() != nullptr; }

void Stop(EffectProxySetLocation& proxy) {
    if (Running(proxy)) proxy.KillEffect();
}

void MoveAwayAndStop(EffectProxySetLocation& proxy) {
    if (!Running(proxy)) return;
    proxy.SetLocation(kFarAway, false);
    proxy.KillEffect();
}

// The id 0xFFFF stands for no effect. Because a running proxy is left alone, callers can ask for
// the same effect on every update without piling up copies.
void StartEffect(uint16_t id, EffectProxySetLocation& proxy, float rate) {
    if (Running(proxy) || id == 0xFFFF) return;
    EffectManager::CreateEffect(id, &proxy, false);
    proxy.SetParticleRateMultiply(rate);
}

// Rate and size are scaled together, so a low value gives fewer and also smaller particles.
void SetRate(EffectProxySetLocation& proxy, float rate) {
    proxy.SetParticleRateMultiply(rate);
    proxy.SetParticleSizeMultiply(rate);
}

// The transform moved by an offset in its own frame.
CMatrix Offset(const CMatrix& m, float x, float y, float z) {
    CMatrix out = m;
    out.pos = m.pos + m.right * x + m.forward * y + m.up * z;
    return out;
}

CMatrix TransformOf(const CVehicle* vehicle) {
    CMatrix m;
    vehicle->GetTransform(&m);
    return m;
}

// The vehicle the ped drives, or null.
CVehicle* DrivenBy(CPed* ped) {
    if (ped == nullptr || !ped->m_bInVehicle) return nullptr;
    return ped->GetMyVehicle();
}

// The ground straight below a cell's point.
bool GroundBelow(const CVector& at, CColPoint& hit) {
    // The line runs from z 1000 down to -100 and tests buildings only. The z of the point passed
    // in is ignored, which lets the lawn be laid before its cells have a height.
    CEntity* entity = nullptr;
    return CWorld::ProcessVerticalLine(CVector(at.x, at.y, 1000.0f), -100.0f, hit, entity, CWorld::QUERY_BUILDINGS,
                                       nullptr);
}

// The Park-Miller step of the game's sequence, on a state of its own.
int32_t ParkMiller(int32_t& state) {
    // The product is taken in 64 bits because it overflows 32. The state must stay within 1 to
    // 2147483646: from 1 it goes to 16807 and then 282475249, but a state of 0 would remain 0 for
    // good.
    state = int32_t((int64_t(state) * 16807) % 2147483647);
    return state;
}

// A uniform jitter between minus and plus the bound.
float Jitter(int32_t& state, float bound) {
    // The state is scaled to 0..1, then stretched to -1..1. From state 111 the step gives 1865577,
    // which scales to about 0.00087 and, with a bound of 0.3, yields about -0.2995.
    return (float(ParkMiller(state)) / 2147483648.0f * 2.0f - 1.0f) * bound;
}

}  // namespace

// Both players' effect ids are looked up by name once here, and the three respawn counts begin at
// once, as their counters start out counting.
PLawnMowing::PLawnMowing() : m_aCells(new LawnPoint[kCells]) {
    m_Category = kErrand;
    m_Name = LAWNMOWING;
    Parse2PInput();
    m_WeedRespawn.due = CTimer::GetCurrentTimeInMilleseconds() + kRespawnMs;
    m_OrchidRespawn.due = CTimer::m_snTimeInMilliseconds + kRespawnMs;
    m_BoostRespawn.due = CTimer::GetCurrentTimeInMilleseconds() + kRespawnMs;
    LoadTextures(10, kLawnTextures, "PLawnM");
    LoadSounds(3, kLawnSounds, "LwnMwr");
    for (PlayerEffects& e : m_aEffects) {
        e.grassId = GlobalEffects::LawnmowerGrass;
        e.smokeId[0] = EffectDefinitionManager::GetEffectIdentifierFromCharString("MowerSmoke1");
        e.smokeId[1] = EffectDefinitionManager::GetEffectIdentifierFromCharString("MowerSmoke2");
        e.smokeId[2] = EffectDefinitionManager::GetEffectIdentifierFromCharString("MowerSmoke3");
        e.boostId = EffectDefinitionManager::GetEffectIdentifierFromCharString("MowerBoost");
        e.flowerId = EffectDefinitionManager::GetEffectIdentifierFromCharString("MowerFlowers");
    }
}

// The proxies are stopped here, while the cells and player records that own them still exist; the
// members themselves are destroyed only after this body ends.
PLawnMowing::~PLawnMowing() {
    StopEffects();
    for (int i = 0; i < kCells; ++i) Stop(m_aCells[i].boostIcon);
    UnloadTextures();
}

void PLawnMowing::StopEffects() {
    for (PlayerEffects& e : m_aEffects) {
        Stop(e.grass);
        for (auto& smoke : e.smoke) Stop(smoke);
        Stop(e.boost);
        Stop(e.flower);
    }
}

void PLawnMowing::MarkMowerPair(CVehicle* first, CVehicle* second) {
    if (first == nullptr || second == nullptr) return;
    for (CVehicle* mower : {first, second}) {
        // The type test guards the cast, which is valid only for a car; a mower of another type is
        // passed over.
        if (mower->m_vehicleType == VEHICLE_TYPE_CAR) static_cast<CAutomobile*>(mower)->SetAs2PlayerMower(true);
    }
}

void PLawnMowing::Parse2PInput() {
    const char* name = formats::kMowerPlacementFile;
    const int handle = CFileMgr::OpenFile(name, "r");
    if (handle < 0) {
        const std::string why = CFileMgr::OpenFailure(name);
        std::fprintf(stderr, "%s: %s; the two-player game has no lawns\n", name,
                     why.empty() ? "cannot be opened" : why.c_str());
        // Returning here leaves each section's read flag false, which is what makes SetLawnAreaP2
        // refuse to lay a lawn. The game for one player does not use the sections.
        return;
    }
    const int size = std::max(CFileMgr::GetFileSize(handle), 0);
    std::string text(size_t(size), '\0');
    const int read = size > 0 ? CFileMgr::Read(handle, text.data(), size) : 0;
    CFileMgr::CloseFile(handle);
    // A failed read may return a negative count, so the text is cut to what really arrived; after
    // a failure the parser gets an empty text.
    text.resize(size_t(std::clamp(read, 0, size)));
    std::vector<std::string> errors;
    const formats::MowerPlacement placement = formats::ReadMowerPlacement(text, name, errors);
    // Errors are reported but do not discard the result: whatever the parser returned is still
    // copied, and hasSection decides for each lawn whether it can be used.
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    for (int m = 0; m < 3; ++m) {
        const formats::MowerLawn& lawn = placement.lawns[m];
        auto v = [](const formats::MowerPoint& p) { return CVector(p.x, p.y, p.z); };
        m_aSections[m].read = lawn.hasSection;
        m_aSections[m].tl = v(lawn.tl);
        m_aSections[m].tr = v(lawn.tr);
        m_aSections[m].bl = v(lawn.bl);
        m_aSections[m].br = v(lawn.br);
        m_aStarts[m].player1 = v(lawn.player1);
        m_aStarts[m].player2 = v(lawn.player2);
    }
}

// Mowers are numbered from 1, the array from 0: mower 3 reads entry 2, while 0 and 4 give null.
const PLawnMowing::CutableSection* PLawnMowing::GetCutableSection(int mower) const {
    return mower >= 1 && mower <= 3 ? &m_aSections[mower - 1] : nullptr;
}

float PLawnMowing::SectionBound(unsigned long mower, bool largest, bool alongY) const {
    // Capping at 4 before the narrowing to int keeps a huge number from wrapping into 1 to 3. Such
    // a mower finds no section and gets a bound of 0.
    const CutableSection* s = GetCutableSection(int(std::min(mower, 4ul)));
    if (s == nullptr) return 0.0f;
    // The search starts from the top left corner and compares the other three, so the corners may
    // be listed in any orientation. With x values 10, 40, 12 and 38 the bounds are 10 and 40.
    float out = alongY ? s->tl.y : s->tl.x;
    for (const CVector* corner : {&s->tr, &s->bl, &s->br}) {
        const float v = alongY ? corner->y : corner->x;
        out = largest ? std::max(out, v) : std::min(out, v);
    }
    return out;
}

// Levels run from 1 to 3. Outside them the id is 0xFFFF, which StartEffect ignores, the proxy is
// null and the rate is 0; the setter changes nothing.
uint16_t PLawnMowing::GetDamageEffectID(CPed* ped, int level) {
    return level >= 1 && level <= 3 ? Effects(ped).smokeId[level - 1] : uint16_t(0xFFFF);
}
EffectProxySetLocation* PLawnMowing::GetDamageEffectProxy(CPed* ped, int level) {
    return level >= 1 && level <= 3 ? &Effects(ped).smoke[level - 1] : nullptr;
}
float PLawnMowing::GetDamageEffectRateMult(CPed* ped, int level) {
    return level >= 1 && level <= 3 ? Effects(ped).smokeRate[level - 1] : 0.0f;
}
void PLawnMowing::SetDamageEffectRateMult(CPed* ped, float rate, int level) {
    if (level >= 1 && level <= 3) Effects(ped).smokeRate[level - 1] = rate;
}

// Starting a count that is already running pushes its due time back, so the delay is measured from
// the latest start.
void PLawnMowing::StartCount(RespawnCounter& counter) {
    counter.counting = true;
    counter.due = CTimer::GetCurrentTimeInMilleseconds() + kRespawnMs;
}

// A true answer uses the count up, so ask only when ready to act on it and call StartCount for
// another. Started at 10000, a count is due at 10500, answers true once from 10501 on and false
// afterwards.
bool PLawnMowing::CanRespawn(RespawnCounter& counter) {
    if (!counter.counting || CTimer::GetCurrentTimeInMilleseconds() <= counter.due) return false;
    counter.counting = false;
    return true;
}

int32_t PLawnMowing::NextRandom() { return ParkMiller(m_nRandom); }

int PLawnMowing::GetPercent() const {
    if (m_nMaxScore == 0) return 0;
    // The conversion drops the fraction, so 1999 of 2000 shows as 99 and 100 appears only when the
    // maximum is reached.
    return int(float(m_anScore[0]) / float(m_nMaxScore) * 100.0f);
}

CVector PLawnMowing::CellPoint(int column, int row) const {
    // A cell's point is its corner nearest the minimum, not its middle. For a lawn from x 0 to 30
    // the step is 0.5 and column 59 lies at 29.5.
    return CVector(m_fMinX + float(column) * StepX(), m_fMinY + float(row) * StepY(), Cell(column, row).height);
}

void PLawnMowing::SetLawnArea(float minX, float minY, float maxX, float maxY) {
    // The bounds have to be stored before the loop, because CellPoint works out each position from
    // them.
    m_bLawnLaid = true;
    m_fMinX = minX;
    m_fMinY = minY;
    m_fMaxX = maxX;
    m_fMaxY = maxY;
    m_nMaxScore = 0;
    for (int c = 0; c < kGrid; ++c) {
        for (int r = 0; r < kGrid; ++r) {
            CColPoint hit;
            // A cell with no ground below it, or with another surface, is skipped and keeps its
            // state, which is kNotLawn on a new object.
            if (!GroundBelow(CellPoint(c, r), hit) || hit.m_surfaceB != kSurfaceGrass) continue;
            LawnPoint& cell = Cell(c, r);
            cell.state = kGrass;
            cell.height = hit.m_point.z;
            cell.boost = false;
            cell.textureSlot = -1;
            ++m_nMaxScore;
        }
    }
    // m_nMinScore holds a percentage up to here and points from here on: with 2000 grass cells, 80
    // becomes 1600. SetMinScore must therefore be called again before another lawn is laid.
    m_nMinScore = m_nMaxScore * m_nMinScore / 100;
    MARROWFEN_TRACE("PLawnMowing::SetLawnArea", m_nMaxScore, m_nMinScore);
}

void PLawnMowing::SetLawnAreaP2(unsigned long mower) {
    const CutableSection* section = GetCutableSection(int(std::min(mower, 4ul)));
    if (section == nullptr || !section->read) {
        if (!m_bSaidNoSection) {
            std::fprintf(stderr, "%s: no lawn for mower %lu; none is laid\n", formats::kMowerPlacementFile, mower);
            m_bSaidNoSection = true;
        }
        return;
    }
    m_bLawnLaid = true;
    m_fMinX = GetP2MinX(mower);
    m_fMinY = GetP2MinY(mower);
    m_fMaxX = GetP2MaxX(mower);
    m_fMaxY = GetP2MaxY(mower);
    // Only 1 to 3 can get this far, as the section was found, so the number fits.
    // UpdateGrassCutting uses it to find the height for the boost icons.
    m_nCurrentSection = int(mower);
    m_nMaxScore = 0;
    // The remainder plus one lies in 1 to 2147483646, the range the generator needs; a seed of 0
    // would lock it.
    m_nRandom = int32_t(CTimer::m_snTimeInMilliseconds % 2147483646u) + 1;
    for (int c = 0; c < kGrid; ++c) {
        for (int r = 0; r < kGrid; ++r) {
            CColPoint hit;
            if (!GroundBelow(CellPoint(c, r), hit)) continue;
            LawnPoint& cell = Cell(c, r);
            if (hit.m_surfaceB == kSurfaceGrass) {
                cell.state = kGrass;
                cell.height = hit.m_point.z;
                cell.boost = false;
                cell.textureSlot = -1;
                // A grass cell counts two, matching what ReachCell pays for it in a match, so 1500
                // grass cells make a maximum of 3000.
                m_nMaxScore += 2;
            } else if (hit.m_surfaceB == kSurfaceDirt) {
                cell.height = hit.m_point.z;
                cell.boost = false;
                // Remainders 40 to 99 make a flower bed and 0 to 39 bare soil, so about six dirt
                // cells in ten carry flowers. Neither kind adds to the maximum.
                if (NextRandom() % 100 >= 40) {
                    cell.state = kFlowerBed;
                    cell.textureSlot = m_anFlowerSlots[NextRandom() % 4];
                } else {
                    cell.state = kSoil;
                    cell.textureSlot = -1;
                }
            }
        }
    }
    // Scattering has to wait until the grass is laid, since it picks among grass cells. The
    // maximum is already fixed by then: a cell turned into a weed or an orchid still counts two in
    // it.
    Scatter();
    m_nMinScore = m_nMaxScore * m_nMinScore / 100;
}

PLawnMowing::LawnPoint* PLawnMowing::DrawUncutGrass() {
    // The draws are capped at 57600, so a lawn that is nearly all cut gives null instead of
    // looping forever. Callers must handle that.
    for (int tries = 0; tries < kMaxDraws; ++tries) {
        const int c = NextRandom() % kGrid;
        const int r = NextRandom() % kGrid;
        if (Cell(c, r).state == kGrass) return &Cell(c, r);
    }
    return nullptr;
}

void PLawnMowing::Scatter() {
    for (int tries = 0; tries < kMaxDraws; ++tries) {
        // Each draw places at most one thing, in a fixed order: six orchids, then six weeds, then
        // two boosts.
        if (m_nOrchids >= kMaxOrchids && m_nWeeds >= kMaxWeeds && m_nBoosts >= kMaxBoosts) return;
        LawnPoint& cell = Cell(NextRandom() % kGrid, NextRandom() % kGrid);
        if (cell.state != kGrass) continue;
        if (m_nOrchids < kMaxOrchids) {
            cell.state = kOrchid;
            cell.textureSlot = kTexOrchid;
            ++m_nOrchids;
        } else if (m_nWeeds < kMaxWeeds) {
            cell.state = kWeed;
            cell.textureSlot = kTexWeeds;
            ++m_nWeeds;
        } else if (!cell.boost) {
            // A boost leaves the cell as grass, so the same cell can be drawn again; without this
            // test it would be counted twice and only one boost would lie on the lawn. Orchids and
            // weeds change the state and are already excluded above.
            cell.boost = true;
            ++m_nBoosts;
        }
    }
}

void PLawnMowing::Start() {
    m_bRunning = true;
    m_bHUD = false;
    // The rest is for a match only, so a second player set after this call gets neither the HUD
    // nor the countdown.
    if (!IsTwoPlayer()) return;
    MarkMowerPair(FindPlayerVehicle(FindPlayerPed()), FindPlayerVehicle(m_pPlayer2.Get()));
    m_pHudElement = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TWO_PLAYER];
    if (HUD2Player* hud = TwoPlayerHud()) {
        hud->SetVisibility(true);
        hud->m_bScores = hud->m_bTimer = true;
    }
    for (int slot : {HUDComponentEnum::RADAR, HUDComponentEnum::DETENTION, HUDComponentEnum::HEALTH_METER}) {
        if (HUDComponent* element = CHud::m_HUDComponentPtrArray[slot]) element->SetVisibility(false);
    }
    m_bTwoPlayer = true;
    Enable2PCountDown();
}

// Makes the three elements Start hid visible again, whatever their visibility was before the
// match.
void PLawnMowing::RestoreHud() const {
    for (int slot : {HUDComponentEnum::RADAR, HUDComponentEnum::DETENTION, HUDComponentEnum::HEALTH_METER}) {
        if (HUDComponent* element = CHud::m_HUDComponentPtrArray[slot]) element->SetVisibility(true);
    }
}

void PLawnMowing::End() {
    m_bRunning = false;
    m_bHUD = false;
    // This has to come before the second player is cleared, because IsTwoPlayer looks at that
    // pointer.
    if (IsTwoPlayer()) RestoreHud();
    m_pPlayer2 = nullptr;
}

// Gives null when the slot is empty or holds a component of another type; callers test for it.
HUD2Player* PLawnMowing::TwoPlayerHud() const { return dynamic_cast<HUD2Player*>(m_pHudElement); }

void PLawnMowing::Won(int player) {
    m_bSuccess = true;
    (player == 0 ? m_bPlayer1Won : m_bPlayer2Won) = true;
    SetEndingStart(player, false);
    MinigameLinks().MatchWon(player);
}

void PLawnMowing::Decide2P(HUD2Player* hud) {
    // The clock is tested before it is wound on, so the match is decided on the update after it
    // reaches zero. Both flags are set on equal scores.
    if (hud != nullptr && hud->m_fTimer <= 0.0f) {
        m_bSuccess = true;
        m_bPlayer1Won = m_anScore[0] >= m_anScore[1];
        m_bPlayer2Won = m_anScore[1] >= m_anScore[0];
        // A tie counts for player one.
        const int winner = m_bPlayer1Won ? 0 : 1;
        SetEndingStart(winner, false);
        MinigameLinks().MatchWon(winner);
        return;
    }
    // A time step of 1.0 takes 0.02 off the clock. Without the HUD there is no clock, and only a
    // worn-out mower can end the match.
    if (hud != nullptr) hud->m_fTimer -= CTimer::ms_fTimeStep / 50.0f;
    // A player wins when the other's mower is finished. Player two's mower is tested first, so
    // player one wins if both give out in the same update.
    if (m_anMowerHealth[1] <= 0) {
        Won(0);
    } else if (m_anMowerHealth[0] <= 0) {
        Won(1);
    }
}

void PLawnMowing::Update() {
    const bool pair = IsTwoPlayer();
    // Nothing moves on during the countdown or the ending: no clock, no cutting and no damage.
    if (pair && (m_bCountDown || m_bEnding)) return;
    if (m_nMaxScore == m_anScore[0] + m_anScore[1]) SetSuccess();
    if (pair) {
        Decide2P(TwoPlayerHud());
    } else if (m_anScore[0] >= m_nMinScore) {
        if (!m_bSuccess) MARROWFEN_TRACE("PLawnMowing::Mown", m_anScore[0]);
        m_bSuccess = true;
    }
    CPed* players[2] = {FindPlayerPed(), m_pPlayer2.Get()};
    // Each pass covers both players before the next begins. Cutting comes before boost so that a
    // boost picked up now already works in this update. The second entry is null when playing
    // alone, which all three methods accept.
    for (CPed* ped : players) UpdateDamage(ped);
    for (CPed* ped : players) UpdateGrassCutting(ped);
    for (CPed* ped : players) UpdateBoost(ped);
}

void PLawnMowing::PlaySound2D(int slot) const {
    // A sound id of 0 is taken as no sound, so the game goes on silently when there is none.
    if (gpScreamer == nullptr || SoundId(slot) == 0) return;
    gpScreamer->PlaySound(SoundId(slot), nullptr, 1, nullptr, 0, 120, 0, 0, nullptr, nullptr, 6, true, 1.0f);
}

// The state change is what keeps a cell from scoring twice: each case leaves a state that falls to
// the default on the next update, while the mower is still over it. Alone, grass pays 1; in a
// match grass pays 2 and a weed 4, while a flower bed costs 2 and an orchid 4, so a score can fall
// below zero.
void PLawnMowing::ReachCell(int player, LawnPoint& cell, CPed* ped) {
    player &= 1;
    PlayerEffects& fx = m_aEffects[player];
    const bool pair = IsTwoPlayer();
    switch (cell.state) {
        case kGrass:
            cell.state = kGrassCut;
            m_anScore[player] += pair ? 2 : 1;
            fx.grassRate += 0.5f;
            if (ped != nullptr) MoveAwayAndStop(fx.flower);
            break;
        case kFlowerBed:
            if (ped != nullptr) PlaySound2D(kSndPowerDown);
            cell.state = kSoil;
            m_anScore[player] -= 2;
            if (ped != nullptr) {
                StartEffect(fx.flowerId, fx.flower, 1.0f);
                // The burst ends by itself after two seconds, or sooner when the mower reaches
                // grass, a weed or an orchid.
                fx.flower.KillInTime(2.0f);
                if (CVehicle* mower = DrivenBy(ped)) fx.flower.SetMatrix(Offset(TransformOf(mower), 0.65f, -0.2f, -0.4f), true);
                fx.flower.SetParticleRateMultiply(1.0f);
            }
            break;
        case kWeed:
            if (ped != nullptr) PlaySound2D(kSndBonus);
            cell.state = kWeedCut;
            m_anScore[player] += 4;
            fx.grassRate += 0.5f;
            --m_nWeeds;
            // The delay runs from the last weed cut, so cutting several in a row holds the next
            // one back.
            StartRespawnWeedCount();
            if (ped != nullptr) MoveAwayAndStop(fx.flower);
            break;
        case kOrchid:
            if (ped != nullptr) PlaySound2D(kSndPowerDown);
            cell.state = kOrchidRunOver;
            m_anScore[player] -= 4;
            fx.grassRate += 0.5f;
            --m_nOrchids;
            StartRespawnOrchidCount();
            if (ped != nullptr) MoveAwayAndStop(fx.flower);
            break;
        default: break;
    }
}

void PLawnMowing::UpdateGrassCutting(CPed* ped) {
    if (ped == nullptr) return;
    const int player = PlayerIndex(ped);
    PlayerEffects& fx = m_aEffects[player];
    CVehicle* mower = DrivenBy(ped);
    if (!m_bLawnLaid || mower == nullptr || mower->GetVehicleClass() != kMowerClass) {
        // The effects are faded to nothing rather than killed, so they can pick up again when the
        // player returns to the mower. Respawning goes on meanwhile.
        if (Running(fx.grass)) SetRate(fx.grass, 0.0f);
        if (Running(fx.smoke[0])) SetRate(fx.smoke[0], 0.0f);
        Respawn();
        return;
    }
    const bool pair = IsTwoPlayer();
    const CVector at = FindPlayerCentreOfWorld(ped);
    const CMatrix grassAt = Offset(TransformOf(mower), 0.65f, -0.2f, -0.4f);
    if (!Running(fx.grass)) {
        StartEffect(fx.grassId, fx.grass, 0.8f);
        fx.grassRate = 0.8f;
    }
    fx.grass.SetMatrix(grassAt, true);
    // The rate loses 0.25 on each update and gains 0.5 in ReachCell for each grass, weed or orchid
    // cell run over; it is clamped after the scan. From 0.8, an update without a cut gives 0.55,
    // and one with two cuts gives 1.55, held at 1.0.
    fx.grassRate -= 0.25f;
    const float reach = pair ? kReachPair : kReachAlone;
    const float stepX = StepX(), stepY = StepY();
    const CutableSection* section = GetCutableSection(m_nCurrentSection);
    const float iconZ = section != nullptr ? section->tl.z : 0.0f;
    const uint16_t iconId = EffectDefinitionManager::GetEffectIdentifierFromCharString("mower_icon");
    for (int c = 0; c < kGrid; ++c) {
        for (int r = 0; r < kGrid; ++r) {
            LawnPoint& cell = Cell(c, r);
            if (cell.state == kNotLawn) continue;
            const CVector p = CellPoint(c, r);
            const float dx = p.x - at.x, dy = p.y - at.y;
            const float d2 = dx * dx + dy * dy;
            if (d2 < reach) ReachCell(player, cell, ped);
            if (cell.boost) {
                if (!Running(cell.boostIcon)) {
                    StartEffect(iconId, cell.boostIcon, 1.0f);
                    // The icon sits in the middle of the cell, while distances are measured to its
                    // corner. Its height is that of the section's top left corner, not of the
                    // cell.
                    cell.boostIcon.SetLocation(CVector(p.x + stepX / 2.0f, p.y + stepY / 2.0f, iconZ), false);
                }
                if (d2 < kBoostReach) {
                    // Taking a second boost while one is active restarts its time rather than
                    // adding to it.
                    m_abBoosting[player] = true;
                    m_anBoostStart[player] = CTimer::GetCurrentTimeInMilleseconds();
                    PlaySound2D(kSndTurbo);
                    cell.boost = false;
                    --m_nBoosts;
                    StartRespawnBoostCount();
                    MoveAwayAndStop(cell.boostIcon);
                }
            } else if (pair && (cell.state == kGrass || cell.state == kGrassCut) && m_nBoosts < kMaxBoosts &&
                       canRespawnBoost()) {
                // The eligible cell being scanned when the count runs out has one chance in ten.
                // If it fails, the count restarts below and the next try comes half a second
                // later.
                if (base::RandomReal() * 100.0f < 10.0f) {
                    cell.boost = true;
                    ++m_nBoosts;
                }
                if (m_nBoosts < kMaxBoosts) StartRespawnBoostCount();
            }
        }
    }
    fx.grassRate = std::clamp(fx.grassRate, 0.1f, 1.0f);
    SetRate(fx.grass, fx.grassRate);
    Respawn();
}

void PLawnMowing::Respawn() {
    // The sequence is reseeded from the clock on each call, so where things reappear depends on
    // the time and not on earlier draws.
    m_nRandom = int32_t(CTimer::m_snTimeInMilliseconds % 2147483646u) + 1;
    if (!IsTwoPlayer()) return;
    if (m_nWeeds < kMaxWeeds && canRespawnWeed()) {
        if (LawnPoint* cell = DrawUncutGrass()) {
            cell->state = kWeed;
            // No slot is needed here, as Render3D picks the texture of weeds and orchids from the
            // state.
            cell->textureSlot = -1;
            ++m_nWeeds;
        }
        // This also covers a draw that found no grass: the count starts over and the search is
        // tried again later.
        if (m_nWeeds < kMaxWeeds) StartRespawnWeedCount();
    }
    if (m_nOrchids < kMaxOrchids && canRespawnOrchid()) {
        if (LawnPoint* cell = DrawUncutGrass()) {
            cell->state = kOrchid;
            cell->textureSlot = -1;
            ++m_nOrchids;
        }
        if (m_nOrchids < kMaxOrchids) StartRespawnOrchidCount();
    }
}

void PLawnMowing::HitMower(int player, float forward) {
    // A point more than 5 units behind the centre costs 100, any other 50, so a full mower lasts
    // 10 or 20 hits. Health is not held at zero, which is why Decide2P tests for zero or less.
    m_anMowerHealth[player & 1] -= forward < -5.0f ? 100 : 50;
}

bool PLawnMowing::TakeGravityStep(int player) {
    player &= 1;
    // The flag makes this true once for each player. Without it UpdateDamage would multiply the
    // gravity by 0.6 on each update, giving 0.36 after two and soon almost nothing.
    if (m_abSlowed[player] || m_anMowerHealth[player] >= 330) return false;
    m_abSlowed[player] = true;
    return true;
}

void PLawnMowing::UpdateDamage(CPed* ped) {
    CVehicle* mower = DrivenBy(ped);
    if (!IsTwoPlayer() || mower == nullptr) return;
    const int player = PlayerIndex(ped);
    // A collision costs health only above this speed. The flag is cleared once it is charged, so
    // one hit is not counted again on the next update; at lower speed it is left set, and
    // UpdateBoost then withholds its push.
    if (mower->m_vecMoveSpeed.Magnitude() > 0.04f && (mower->m_vehicleFlags2 & CVehicle::kFlag2Collided) != 0) {
        HitMower(player, mower->m_sparkLocalPos.y);
        mower->m_vehicleFlags2 &= uint8_t(~CVehicle::kFlag2Collided);
    }
    const int h = m_anMowerHealth[player];
    if (TakeGravityStep(player)) mower->m_fGravityMult *= m_fDamageGravityFactor;
    // The levels add up rather than replace each other: at 200 health the first two smoke, and
    // below 50 all three.
    const bool levels[3] = {h < 600, h < 250, h < 50};
    static constexpr float kSmokeAt[3][3] = {{0.2f, 0.2f, 0.3f}, {-0.33f, 0.3f, 0.3f}, {0.02f, 0.82f, 0.3f}};
    PlayerEffects& fx = m_aEffects[player];
    const CMatrix m = TransformOf(mower);
    for (int level = 0; level < 3; ++level) {
        if (!levels[level]) continue;
        if (!Running(fx.smoke[level])) {
            StartEffect(fx.smokeId[level], fx.smoke[level], 0.1f);
            fx.smokeRate[level] = 0.1f;
        }
        fx.smoke[level].SetMatrix(Offset(m, kSmokeAt[level][0], kSmokeAt[level][1], kSmokeAt[level][2]), true);
        fx.smokeRate[level] += 0.25f;
        fx.smokeRate[level] = std::clamp(fx.smokeRate[0], 0.1f, 1.0f);
        SetRate(fx.smoke[level], fx.smokeRate[level]);
    }
}

void PLawnMowing::UpdateBoost(CPed* ped) {
    if (ped == nullptr || !IsTwoPlayer()) return;
    const int player = PlayerIndex(ped);
    PlayerEffects& fx = m_aEffects[player];
    CVehicle* mower = DrivenBy(ped);
    if (!m_abBoosting[player] || mower == nullptr) {
        Stop(fx.boost);
        return;
    }
    Pad* pad = CPads::GetPad(player);
    const bool held = pad != nullptr && (pad->GetState(UserInput::Type(6)) != 0.0f ||
                                         pad->GetState(UserInput::Type(7)) != 0.0f);
    // The push repeats on each update until the speed reaches the limit: 0.10 grows to 0.12,
    // 0.144, 0.1728 and about 0.207, where it stops.
    if (held && (mower->m_vehicleFlags2 & CVehicle::kFlag2Collided) == 0 &&
        mower->m_vecMoveSpeed.Magnitude() < 0.18f) {
        mower->m_vecMoveSpeed *= 1.2f;
    }
    // The time runs from the pickup whether or not the input is held. The effect is still placed
    // on this last update and stopped on the next.
    if (CTimer::GetCurrentTimeInMilleseconds() - m_anBoostStart[player] >= kBoostMs) m_abBoosting[player] = false;
    StartEffect(fx.boostId, fx.boost, 1.0f);
    fx.boost.SetMatrix(Offset(TransformOf(mower), 0.0f, -0.9f, 0.005f), true);
}

void PLawnMowing::Render2D() {
    const bool pair = IsTwoPlayer();
    if (pair && m_bCountDown) {
        Draw2PCountDown();
        return;
    }
    if (pair && m_bEnding) {
        Draw2PEnd();
        // When the ending leaves m_bRunning false, the match is closed here. Clearing the second
        // player comes last and turns IsTwoPlayer false from then on.
        if (!m_bRunning) {
            m_bHUD = false;
            RestoreHud();
            m_pPlayer2 = nullptr;
        }
        return;
    }
    if (!m_bHUD) return;
    CFont::Reset();
    CFont::SetColor(CRGBA(0, 0, 0, 255));
    CFont::SetScale(TextSizeEnum::GENERIC);
    if (pair) {
        if (HUD2Player* hud = TwoPlayerHud()) {
            // Penalties can push a score below zero; the HUD shows 0 while the real score is kept
            // for the decision.
            hud->m_afScore[0] = float(std::max(m_anScore[0], 0));
            hud->m_afScore[1] = float(std::max(m_anScore[1], 0));
            hud->DrawScores(0);
            hud->DrawTimer();
        }
        return;
    }
    char16_t text[kScoreText] = {};
    CFont::AddFormatParamNum(float(GetPercent()));
    CFont::FormatText(text, TextManager::Get("LMOW_SCORENUM"), kScoreText);
    // The text is dark red until the score passes the minimum, then green.
    CFont::SetColor(m_nMinScore >= m_anScore[0] ? CRGBA(115, 32, 32, 255) : CRGBA(34, 93, 66, 255));
    CFont::PrintString(87.0f * CSprite2d::s_gPAR_x, 120.0f * CSprite2d::s_gPAR_y, text);
}

void PLawnMowing::Render3D() {
    if (!m_bLawnLaid) return;
    // The drawing's jitter has a sequence of its own, the same each frame,
    // so drawing never moves the game's.
    int32_t jitter = 111;
    QvlRenderStateSetValue(QvlRenderState(8), 0);
    QvlRenderStateSetValue(QvlRenderState(12), 0);
    QvlRenderStateSetValue(QvlRenderState(10), 5);
    QvlRenderStateSetValue(QvlRenderState(11), 6);
    QvlRenderStateSetValue(QvlRenderState(36), 0);
    QvlRenderStateSetValue(QvlRenderState(6), 1);
    const CVector camera = g_CameraManager.GetGameCamMatrix().pos;
    const float stepX = StepX(), stepY = StepY();
    const uint32_t grass = NrPackColour(m_GrassColour.red, m_GrassColour.green, m_GrassColour.blue, m_GrassColour.alpha);
    for (int c = 0; c < kGrid; ++c) {
        for (int r = 0; r < kGrid; ++r) {
            const LawnPoint& cell = Cell(c, r);
            if (cell.state < kGrass || cell.state > kOrchidRunOver) continue;
            const CVector p = CellPoint(c, r);
            // The twelve jitter values are drawn for each lawn cell before any test that may skip
            // it. Drawing them only for visible cells would make the remaining tufts jump whenever
            // a cell is cut or the camera moves.
            const CVector w1(1.0f + Jitter(jitter, 0.3f), Jitter(jitter, 0.3f), 0.0f);
            const CVector w2(Jitter(jitter, 0.3f), 1.0f + Jitter(jitter, 0.3f), 0.0f);
            CVector base[2], top[2];
            for (int i = 0; i < 2; ++i) {
                base[i] = CVector(p.x + Jitter(jitter, 0.5f), p.y + Jitter(jitter, 0.5f), p.z);
                top[i] = CVector(p.x + Jitter(jitter, 0.5f), p.y + Jitter(jitter, 0.5f), p.z + 0.6f);
            }
            if (cell.state == kGrassCut || cell.state == kSoil || cell.state == kWeedCut ||
                cell.state == kOrchidRunOver) {
                continue;
            }
            // These cells form a checkerboard, half of the lawn, and are dropped once the squared
            // distance reaches 300, about 17.3 units. The other half is drawn at any distance, so
            // far grass is thinner but never missing.
            if ((c & 1) != (r & 1)) {
                const CVector d = p - camera;
                if (d.x * d.x + d.y * d.y + d.z * d.z >= 300.0f) continue;
            }
            if (cell.state == kGrass) {
                NrRenderer::DrawPrimitive3dBegin(GameTexture(kTexGrass), nullptr, 0);
                int v = 0;
                // A tuft is two upright quads that cross, each about 2 units wide and 0.6 high.
                // The order splits a quad into two triangles and must match kTuftUV, which v walks
                // from 0 to 11 across both.
                for (int q = 0; q < 2; ++q) {
                    const CVector& w = q == 0 ? w1 : w2;
                    const CVector corner[4] = {base[q] - w, base[q] + w, top[q] + w, top[q] - w};
                    const int order[6] = {1, 0, 3, 3, 2, 1};
                    for (int k : order) {
                        NrRenderer::DrawVertex3dSetAll(corner[k], kTuftUV[v][0], kTuftUV[v][1], grass);
                        ++v;
                    }
                }
                NrRenderer::DrawPrimitive3dEnd();
                continue;
            }
            const int slot = cell.state == kWeed     ? int(kTexWeeds)
                             : cell.state == kOrchid ? int(kTexOrchid)
                                                     : (cell.textureSlot >= 0 ? cell.textureSlot : int(kTexFlower1));
            // The flat picture reaches 0.35 past the cell on each side, so it overlaps its
            // neighbours.
            const float x0 = p.x - 0.35f, y0 = p.y - 0.35f, x1 = p.x + stepX + 0.35f, y1 = p.y + stepY + 0.35f;
            NrRenderer::DrawTri3dBegin(GameTexture(slot), nullptr, 0);
            NrRenderer::DrawTri3dSetAll(x0, y0, p.z, x1, y0, p.z, x1, y1, p.z, 0, 0, 1, 0, 1, 1, 255, 255, 255, 255,
                                        255, 255, 255, 255, 255, 255, 255, 255);
            NrRenderer::DrawTri3dSetAll(x1, y1, p.z, x0, y1, p.z, x0, y0, p.z, 1, 1, 0, 1, 0, 0, 255, 255, 255, 255,
                                        255, 255, 255, 255, 255, 255, 255, 255);
            NrRenderer::DrawTri3dEnd();
        }
    }
    // These are fixed values, not the ones found on entry, so code that draws after this must not
    // expect its own render states to be kept.
    QvlRenderStateSetValue(QvlRenderState(8), 1);
    QvlRenderStateSetValue(QvlRenderState(10), 5);
    QvlRenderStateSetValue(QvlRenderState(11), 6);
    QvlRenderStateSetValue(QvlRenderState(6), 0);
    QvlRenderStateSetValue(QvlRenderState(1), 0);
}
