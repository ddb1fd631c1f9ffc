/*
 * Handles the player's weapon wheel, the icon with its ammunition ring, and the first-person
 * scope. InitializeWheel fills the lists from the weapon models, CalculateWheel marks which
 * entries may be used now, and Step moves the choice among them. Draw drives the frame: fade,
 * input, icon, then the open wheel, so input is read only while the element is drawn.
 * m_nCurrentWeapon is the chosen model and may differ from what the ped holds until SetPedWeapon
 * requests the change. Player state is mostly reached through HUDWeaponsWorld, which Install can
 * replace.
 */
#include "game/hud/HUDWeapons.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "base/Hash.h"

#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "formats/HudTextures.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/MinigameService.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDInventory.h"
#include "game/hud/HUDPadInput.h"
#include "game/hud/Hud.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/PlayerPed.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"

namespace {

constexpr float kWheelPi = 3.14159265f;

std::atomic<bool> s_bSaidNoWeaponsRecord{false};
std::atomic<bool> s_bSaidWheelFull{false};

// Not owned here: whoever installs a world keeps it alive while it is installed. Null selects the
// built-in one.
HUDWeaponsWorld* s_pWorld = nullptr;

// Bare hands are -1, so without the first test they would match a model index that is itself -1.
bool IsModel(int model, int global) { return model != -1 && model == global; }

bool IsSlingshotModel(int model) { return IsModel(model, MI_WEAPON_SLINGSHOT) || IsModel(model, MI_SUPERSLINGSHOT); }

uint32_t WheelNow() { return CTimer::m_snTimeInMilliseconds; }

CTexture* WheelTexture(const char* name) {
    for (int i = 0; i < formats::kHudTextureSlots; ++i)
        if (formats::kHudTextureNames[i] != nullptr && strcasecmp(formats::kHudTextureNames[i], name) == 0)
            return CHud::m_HUDTexturePtrs[i];
    return nullptr;
}

CRGBA WheelScaled(CRGBA c, float alpha) {
    // Clamped first, since converting a float outside the range of uint8_t is undefined.
    c.alpha = uint8_t(std::clamp(float(c.alpha) * alpha, 0.0f, 255.0f));
    return c;
}

// A picture over a square; a picture the dictionary lacks is not drawn.
void DrawWheelSquare(CTexture* texture, CVector2D at, float hx, float hy, const CRGBA& colour) {
    if (texture == nullptr) return;
    CSprite2d::DrawRect(at.x - hx, at.y - hy, at.x + hx, at.y + hy, texture, colour, CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
}

// A wheel slot's centre on the screen for an angle.
CVector2D WheelPoint(float angle) {
    // Angles run about the point (0, 448): 0 lies straight below it, pi/2 to its right and pi
    // straight above.
    return CVector2D(std::sin(angle) * HUDWeapons::kWheelRadius * CSprite2d::s_gPAR_x,
                     448.0f + std::cos(angle) * HUDWeapons::kWheelRadius * CSprite2d::s_gPAR_y);
}

CTexture* WeaponIcon(int model) {
    return model == -1 ? WheelTexture("HUDIcon_fist") : HUDInventory::GetHUDTexture(model);
}

}  // namespace

// ---- The world as the element sees it ----------------------------------------------

HUDWeaponsWorld::Facts HUDWeaponsWorld::WeaponFacts(int model) const {
    Facts f;
    f.ammoModel = model;
    if (model < 0) return f;
    // The entry for -1 serves as the mark for a model without a record, so a result equal to it
    // counts as none.
    ObjectButes* none = CModelInfo::Butes(-1);
    ObjectButes* butes = CModelInfo::Butes(model);
    if (butes == nullptr || butes == none) return f;
    butes->InitHidden();
    f.hasRecord = true;
    f.wheelKind = butes->m_nInventoryCategory;
    f.usableRiding = butes->m_nUsableOnBike != 0;
    f.description = butes->m_sDescriptionKey.GetString();
    if (butes->m_nWeaponModel >= 1) f.ammoModel = butes->m_nWeaponModel;
    const ObjectButes* ammo = CModelInfo::Butes(f.ammoModel);
    // The clip size is the ammunition's carrying limit, not the weapon's. Without a record it is
    // 1, which HasAmmunition reads as not counted.
    f.clipSize = ammo != nullptr && ammo != none ? ammo->m_nMaxCarried : 1;
    return f;
}

int HUDWeaponsWorld::Count(int model) const {
    const CPed* player = FindPlayerPed();
    if (model < 0 || player == nullptr || player->m_pWeaponInventory == nullptr) return 0;
    return player->m_pWeaponInventory->FindGetCount(model);
}

int HUDWeaponsWorld::HeldModel() const {
    const CPed* player = FindPlayerPed();
    return player != nullptr && player->m_pWeapon != nullptr ? player->m_pWeapon->GetModelIndex() : -1;
}

void HUDWeaponsWorld::RequestWeapon(int model) {
    CPed* player = FindPlayerPed();
    if (player == nullptr) return;
    // Only records the wish in the ped's intention, so HeldModel still gives the old weapon when
    // this returns.
    if (ActionIntention* intention = player->GetActionIntention()) intention->m_DesiredWeapon = model;
}

bool HUDWeaponsWorld::OnVehicle() const {
    const CPed* player = FindPlayerPed();
    return player != nullptr && player->GetMyVehicle() != nullptr && player->IsInVehicle();
}

// The vehicle's type word is its rider state: 1, a bike, is ridden (a
// car's seat takes any weapon).
bool HUDWeaponsWorld::Riding() const {
    return OnVehicle() && FindPlayerPed()->GetMyVehicle()->m_vehicleType == VEHICLE_TYPE_BIKE;
}

bool HUDWeaponsWorld::DrivesBarredVehicle() const {
    if (!OnVehicle()) return false;
    const int c = FindPlayerPed()->GetMyVehicle()->GetVehicleClass();
    return c == VEHCLASS_MOWER || c == VEHCLASS_GOKART || c == VEHCLASS_ARCADE_CAR;
}

bool HUDWeaponsWorld::InWater() const { return CPed::gPlayerIsSwimming; }

bool HUDWeaponsWorld::WearsMascot() const {
    static const unsigned int kMascot = HashUCstring("mascot");
    const CClothingManager* clothing = CClothingManager::getInstance();
    return clothing != nullptr && clothing->IsWearingOutfit(kMascot);
}

int HUDWeaponsWorld::MinigameNumber() const {
    return MinigameService().CurrentMinigameRunning() ? MinigameService().CurrentMinigameNumber() : 0;
}

float HUDWeaponsWorld::SlingshotCharge() const {
    const CPed* player = FindPlayerPed();
    return player != nullptr && player->m_pWeapon != nullptr ? player->m_pWeapon->GetCharge() : 0.0f;
}

float HUDWeaponsWorld::RespawnPct() const {
    const CPed* player = FindPlayerPed();
    return player != nullptr && player->IsPlayer() ? static_cast<const CPlayerPed*>(player)->GetPctTimeBeforeRespawn()
                                                   : 1.0f;
}

void HUDWeaponsWorld::FrontEndSound(int sound) {
    if (gpScreamer != nullptr) gpScreamer->PlayFrontEndSound(sound, 1);
}

HUDWeaponsWorld& HUDWeaponsWorld::Current() {
    static HUDWeaponsWorld s_Player;
    return s_pWorld != nullptr ? *s_pWorld : s_Player;
}

void HUDWeaponsWorld::Install(HUDWeaponsWorld* world) { s_pWorld = world; }

// ---- Lists and selection ---------------------------------------------------------------

HUDWeapons* HUDWeapons::Get() { return dynamic_cast<HUDWeapons*>(CHud::m_HUDComponentPtrArray[kSlot]); }

void HUDWeapons::Initialize() {
    MARROWFEN_TRACE("HUDWeapons::Initialize");
    if (HUDWeapons* weapons = Get()) weapons->InitializeWheel();
}

void HUDWeapons::InitializeWheel() {
    // Repeated calls do nothing until UnInitialize clears the flag; the lists are then built anew.
    if (m_bInitialised) return;
    m_bInitialised = true;
    m_nWheelCloseTime = m_nEquipTime = m_nComboTime = 0;
    m_bEquipPending = false;
    m_nWheelCount = m_nOtherCount = 0;
    SetCurrentWeapon(-1);
    // Bare hands take slot 0. FilterPlayerWeapons accepts -1, so once initialised the wheel has at
    // least one usable entry after CalculateWheel.
    m_aWheel[m_nWheelCount++] = -1;
    const HUDWeaponsWorld& world = HUDWeaponsWorld::Current();
    if (MI_FIRSTWEAPON >= 0 && MI_LASTWEAPON >= MI_FIRSTWEAPON)
        for (int model = MI_FIRSTWEAPON; model <= MI_LASTWEAPON; ++model)
            if (const int kind = world.WeaponFacts(model).wheelKind; kind != 0) AddWeaponToWheel(model, kind);
    m_fIrisOpen = 1.0f;
}

void HUDWeapons::UnInitialize() {
    MARROWFEN_TRACE("HUDWeapons::UnInitialize");
    m_bInitialised = false;
}

void HUDWeapons::AddWeaponToWheel(int model, int kind) {
    // Kind 1 goes on the wheel and kind 2 on a second list that Step does not offer but that
    // DrawIcon accepts as a weapon; other kinds are dropped.
    int* list = kind == 1 ? m_aWheel : kind == 2 ? m_aOther : nullptr;
    int& count = kind == 1 ? m_nWheelCount : m_nOtherCount;
    if (list == nullptr) return;
    for (int i = 0; i < count; ++i)
        if (list[i] == model) return;
    if (count >= kMaxWheel) {
        SayOnce(s_bSaidWheelFull, "Weapons: a wheel holds at most 19 weapons; the rest are not offered");
        return;
    }
    list[count++] = model;
}

bool HUDWeapons::IsInventoryWeapon(int model) const {
    MARROWFEN_TRACE("HUDWeapons::IsInventoryWeapon", model);
    return model != -1 && HUDWeaponsWorld::Current().WeaponFacts(model).wheelKind != 0;
}

void HUDWeapons::SetCurrentWeapon(int model) {
    const HUDWeaponsWorld& world = HUDWeaponsWorld::Current();
    m_nCurrentWeapon = model;
    // A weapon the player no longer has falls back to bare hands. The rubber ball is exempt, so it
    // can stay chosen while the count is zero.
    if (model != -1 && !IsModel(model, MI_WEAPON_RUBBERBALL) && world.Count(model) == 0) m_nCurrentWeapon = -1;
    m_nCurrentSlot = -1;
    // The slot is looked up among entries marked usable by the last CalculateWheel. A weapon it
    // refused stays current with slot -1.
    for (int i = 0; i < m_nWheelCount; ++i)
        if (m_abUsable[i] && m_aWheel[i] == m_nCurrentWeapon) {
            m_nCurrentSlot = i;
            break;
        }
}

void HUDWeapons::SetPedWeapon(int model) {
    HUDWeaponsWorld& world = HUDWeaponsWorld::Current();
    // Unlike SetCurrentWeapon, this makes no exception for the rubber ball: with a count of zero
    // the ped goes to bare hands.
    if (model != -1 && world.Count(model) == 0) model = -1;
    if (model != world.HeldModel()) world.RequestWeapon(model);
}

void HUDWeapons::WeaponOn() {
    // The choice is checked against the inventory first, so a weapon lost since it was chosen
    // becomes -1 before it reaches the ped.
    SetCurrentWeapon(m_nCurrentWeapon);
    SetPedWeapon(m_nCurrentWeapon);
}

void HUDWeapons::WeaponOff() {
    MARROWFEN_TRACE("HUDWeapons::WeaponOff");
    HUDWeapons* weapons = Get();
    if (weapons == nullptr) return;
    weapons->m_nCurrentWeapon = -1;
    weapons->SetPedWeapon(-1);
    weapons->SetCurrentWeapon(-1);
}

void HUDWeapons::TurnOffWheel(bool apply) {
    MARROWFEN_TRACE("HUDWeapons::TurnOffWheel", apply);
    if (!m_bWheelOpen) return;
    if (apply) {
        SetCurrentWeapon(m_nCurrentWeapon);
        WeaponOn();
    }
    m_bWheelOpen = false;
}

const char* HUDWeapons::GetWeaponDescription(int model) {
    if (model == -1) return nullptr;
    const HUDWeaponsWorld::Facts f = HUDWeaponsWorld::Current().WeaponFacts(model);
    return f.hasRecord ? f.description : nullptr;
}

bool HUDWeapons::HasAmmunition(int model) const {
    if (model == -1) return false;
    const int clip = HUDWeaponsWorld::Current().WeaponFacts(model).clipSize;
    // Clip sizes of 1, 255 and -1 mean that no rounds are counted, so such a weapon gets no
    // ammunition ring and no ammunition test in the filter.
    return clip != 1 && clip != 255 && clip != -1;
}

bool HUDWeapons::FilterPlayerWeapons(int model) const {
    const HUDWeaponsWorld& world = HUDWeaponsWorld::Current();
    if (IsModel(model, MI_WEAPON_SKATEBOARD) && !m_bSkateboardAllowed) return false;
    // Returns before the count test, so the ball is offered even with none in the inventory.
    if (IsModel(model, MI_WEAPON_RUBBERBALL) && ms_bAllRubberBandsCollected) return true;
    if (world.WearsMascot() && (IsSlingshotModel(model) || IsModel(model, MI_WEAPON_SPUDGUN) ||
                                IsModel(model, MI_WEAPON_ROCKETLAUNCHER)))
        return false;
    if (IsModel(model, MI_WEAPON_CAMERA) || IsModel(model, MI_WEAPON_DIGICAM)) {
        const int game = world.MinigameNumber();
        if (game == 12 || game == 15) return false;
    }
    if (model != -1) {
        if (world.Count(model) == 0) return false;
        // Owning the weapon is not enough when it uses counted rounds. For a weapon that is its
        // own ammunition both tests read the same count.
        if (HasAmmunition(model) && world.Count(world.WeaponFacts(model).ammoModel) == 0) return false;
    }
    if (world.OnVehicle() && world.Riding() && model != -1) return world.WeaponFacts(model).usableRiding;
    return true;
}

int HUDWeapons::NextUsable(int from, int step) const {
    const int n = m_nWheelCount;
    if (n <= 0) return from;
    int i = from;
    // At most n steps, so the search can come back to the starting entry, and does so when it is
    // the only usable one.
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the index from going negative when stepping back, as % keeps the sign:
        // from 0 by -1 with n = 5, -1 becomes 4.
        i = ((i + step) % n + n) % n;
        if (m_abUsable[i]) return i;
    }
    return from;
}

void HUDWeapons::CalculateWheel() {
    const HUDWeaponsWorld& world = HUDWeaponsWorld::Current();
    // Set before the filter runs, since FilterPlayerWeapons reads it: while INPUT_C is down the
    // skateboard is not offered.
    m_bSkateboardAllowed = HUDPadInput::Current().State(UserInput::INPUT_C) <= 0.0f;
    m_fWheelRadius = kRadStart;
    m_nUsableCount = 0;
    int first = -1;
    for (int i = 0; i < m_nWheelCount; ++i) {
        m_abUsable[i] = FilterPlayerWeapons(m_aWheel[i]);
        if (!m_abUsable[i]) continue;
        ++m_nUsableCount;
        if (first < 0) first = i;
    }
    if (m_nUsableCount == 0) {
        m_nCurrentWeapon = m_nCurrentSlot = -1;
        return;
    }
    const int held = world.HeldModel();
    if (held == -1) {
        // With empty hands the earlier slot survives if it is still usable, so the wheel reopens
        // where it was left.
        if (m_nCurrentSlot < 0 || m_nCurrentSlot >= m_nWheelCount || !m_abUsable[m_nCurrentSlot])
            m_nCurrentSlot = first;
        m_nCurrentWeapon = m_aWheel[m_nCurrentSlot];
    } else {
        int found = -1;
        for (int i = 0; i < m_nWheelCount && found < 0; ++i)
            if (m_aWheel[i] == held) found = i;
        if (found >= 0) {
            // What the ped holds wins over the earlier choice, even when the filter has refused
            // that entry.
            m_nCurrentSlot = found;
            m_nCurrentWeapon = held;
        } else if (!FilterPlayerWeapons(m_nCurrentWeapon)) {
            m_nCurrentSlot = first;
            m_nCurrentWeapon = m_aWheel[first];
        }
    }
    for (int& v : m_aView) v = m_nCurrentSlot;
    if (m_nUsableCount >= 2) {
        // The view holds five slots with the choice in the middle, index 2. Neighbours wrap round
        // and may repeat: with slots 0 and 3 usable and 0 chosen, the view reads 0, 3, 0, 3, 0.
        m_aView[1] = NextUsable(m_nCurrentSlot, -1);
        m_aView[0] = NextUsable(m_aView[1], -1);
        m_aView[3] = NextUsable(m_nCurrentSlot, 1);
        m_aView[4] = NextUsable(m_aView[3], 1);
    }
    m_fWheelAngle = kAngleCentre;
}

// ---- Input -----------------------------------------------------------------------

void HUDWeapons::Step(int step) {
    // An open wheel keeps its usable list, so entries do not shift under the player between
    // presses; a closed one is worked out afresh.
    if (!m_bWheelOpen) CalculateWheel();
    MARROWFEN_TRACE("HUDWeapons::Step", step, m_nUsableCount);
    if (m_nUsableCount < 2) return;
    HUDWeaponsWorld::Current().FrontEndSound(step > 0 ? kSoundNext : kSoundPrevious);
    m_nCurrentSlot = NextUsable(m_nCurrentSlot, step);
    m_nCurrentWeapon = m_aWheel[m_nCurrentSlot];
    if (step > 0) {
        for (int i = 0; i + 1 < kView; ++i) m_aView[i] = m_aView[i + 1];
        m_aView[kView - 1] = NextUsable(m_aView[kView - 2], 1);
        // The view has just moved one place towards index 0. Turning the wheel by one step the
        // other way leaves each icon where it was on the screen, from where DrawWheel brings the
        // angle back to the centre.
        m_fWheelAngle += kAngleStep;
    } else {
        for (int i = kView - 1; i > 0; --i) m_aView[i] = m_aView[i - 1];
        m_aView[0] = NextUsable(m_aView[1], -1);
        m_fWheelAngle -= kAngleStep;
    }
    m_bWheelMoved = m_bWheelOpen = true;
    m_nWheelCloseTime = WheelNow() + kTimeToDisplay;
    // ProcessInput acts only when the clock has passed this time, so the equip waits for a later
    // frame.
    m_nEquipTime = WheelNow();
    m_bEquipPending = true;
    SetAlpha(kShow);
}

void HUDWeapons::ProcessInput() {
    const HUDPadInput& pad = HUDPadInput::Current();
    HUDWeaponsWorld& world = HUDWeaponsWorld::Current();
    const uint32_t now = WheelNow();
    auto readable = [&pad](UserInput::Type t) { return pad.Enabled() && !pad.Locked(t); };
    const bool minusNew = readable(UserInput::INPUT_MINUS) && pad.NewlyPressed(UserInput::INPUT_MINUS);
    const bool plusNew = readable(UserInput::INPUT_PLUS) && pad.NewlyPressed(UserInput::INPUT_PLUS);
    const bool minusHeld = readable(UserInput::INPUT_MINUS) && pad.State(UserInput::INPUT_MINUS) != 0.0f;
    const bool plusHeld = readable(UserInput::INPUT_PLUS) && pad.State(UserInput::INPUT_PLUS) != 0.0f;

    // The first press of either button opens the combination window and remembers the held weapon
    // before Step can change it. A second press inside the window does not overwrite that.
    if ((minusNew || plusNew) && now >= m_nComboTime) {
        m_nRememberedWeapon = world.HeldModel();
        m_nComboTime = now + kComboMs;
    }
    // Both buttons held inside the window swap the skateboard: it is put away if it was held at
    // the first press, otherwise taken out, though not on a vehicle.
    if (minusHeld && plusHeld && now < m_nComboTime) {
        if (IsModel(m_nRememberedWeapon, MI_WEAPON_SKATEBOARD)) {
            SetPedWeapon(-1);
            SetCurrentWeapon(-1);
        } else if (!world.OnVehicle()) {
            SetPedWeapon(MI_WEAPON_SKATEBOARD);
            SetCurrentWeapon(MI_WEAPON_SKATEBOARD);
        }
        SetAlpha(kShow);
        // Closes the window, so holding both buttons on does not swap again in the next frame.
        m_nComboTime = 0;
    } else if (minusNew) {
        Step(1);
    } else if (plusNew) {
        Step(-1);
    }
    if (m_bEquipPending && now > m_nEquipTime) {
        m_bEquipPending = false;
        if (m_bWheelOpen && !m_bWheelMoved && world.HeldModel() != -1) {
            SetPedWeapon(-1);
        } else {
            MARROWFEN_TRACE("HUDWeapons::Equip", m_nCurrentWeapon);
            SetCurrentWeapon(m_nCurrentWeapon);
            WeaponOn();
        }
    }
    // Step pushes the closing time back, so the wheel shuts here only after a pause in presses.
    if (now >= m_nWheelCloseTime) {
        // How long it stayed open after the last press, for the town's runs.
        if (m_bWheelOpen) MARROWFEN_TRACE("HUDWeapons::CloseWheel", int(now + kTimeToDisplay - m_nWheelCloseTime));
        m_bWheelOpen = false;
        m_bWheelMoved = false;
    }
}

// ---- Fade ---------------------------------------------------------------------------

void HUDWeapons::SetAlpha(AlphaSetting setting) {
    const uint32_t now = WheelNow();
    const float target = setting == kShow ? 1.0f : 0.0f;
    // A fade starts only when the target changes, so calling this every frame does not restart it.
    // Full fades last 1 / 3 s in and 1 / 0.5 = 2 s out, and shorter ones start from the present
    // alpha.
    if (m_fAlphaTarget != target) {
        m_fAlphaFrom = m_fAlpha;
        m_fAlphaTarget = target;
        m_fAlphaSpeed = setting == kShow ? 3.0f : 0.5f;
        m_nAlphaFadeEnd = now + uint32_t(std::fabs(target - m_fAlpha) / m_fAlphaSpeed * 1000.0f);
    }
    if (setting == kShow) m_nAlphaHoldUntil = now + 3000;
}

void HUDWeapons::UpdateAlpha() {
    const uint32_t now = WheelNow();
    if (now >= m_nAlphaHoldUntil) SetAlpha(kHide);
    const float span = std::fabs(m_fAlphaTarget - m_fAlphaFrom);
    // The test on the span keeps a fade of zero length from dividing by zero.
    if (now < m_nAlphaFadeEnd && span > 1.1920929e-07f && m_fAlphaSpeed > 0.0f) {
        const float remaining = float(m_nAlphaFadeEnd - now);
        // Works back from the time left. Fading from 1 to 0 at speed 0.5 takes 2000 ms, so with
        // 500 ms left the alpha is 500 / 2000 = 0.25.
        m_fAlpha = m_fAlphaTarget - (m_fAlphaTarget - m_fAlphaFrom) * remaining / (1000.0f * span / m_fAlphaSpeed);
    } else {
        m_fAlpha = m_fAlphaTarget;
    }
    m_fAlpha = std::clamp(m_fAlpha, 0.0f, 1.0f);
}

// ---- Layout and drawing ---------------------------------------------------------------

void HUDWeapons::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    // These two words are not kept but must be read, as the fields after them are found only by
    // position.
    r.U32();
    r.U32();
    const int16_t ix = r.S16(), iy = r.S16(), iw = r.S16(), ih = r.S16();
    const int16_t sx = r.S16(), sy = r.S16(), sw = r.S16(), sh = r.S16();
    const int16_t tx = r.S16(), ty = r.S16();
    r.U16();
    r.U32();
    char horizontal[9] = {}, vertical[9] = {};
    r.Bytes(horizontal, 8);
    r.Bytes(vertical, 8);
    if (!r.Ok()) return;
    ReadAlignment(horizontal, vertical);
    const auto h = HorizontalEnum::Enum(m_HorizontalAlignment);
    const auto v = VerticalEnum::Enum(m_VerticalAlignment);
    m_IconPosition = CSprite2d::CreatePointBasedOnAlignment(float(ix), float(iy), h, v);
    m_IconSize = CVector2D(float(iw), float(ih) * CSprite2d::s_gPAR_y);
    m_SecondPosition = CSprite2d::CreatePointBasedOnAlignment(float(sx), float(sy), h, v);
    m_SecondSize = CVector2D(float(sw), float(sh) * CSprite2d::s_gPAR_y);
    m_ThirdVector = CVector2D(float(tx), float(ty));
    m_bHasRecord = true;
}

void HUDWeapons::Reset() {
    HUDComponent::Reset();
    SetVisibility(true);
    // Reset leaves the weapon lists and the record alone; it clears the choice and the timers and
    // then has CalculateWheel choose again.
    m_nCurrentWeapon = m_nCurrentSlot = -1;
    m_nUsableCount = 0;
    for (bool& u : m_abUsable) u = false;
    for (int& v : m_aView) v = 0;
    m_fWheelAngle = kAngleCentre;
    m_fWheelRadius = kRadStart;
    m_nFirstPersonMode = 0;
    m_bScriptLocked = m_bWheelOpen = m_bWheelMoved = m_bEquipPending = false;
    m_nWheelCloseTime = m_nEquipTime = m_nComboTime = 0;
    m_nRememberedWeapon = -1;
    m_bSkateboardAllowed = true;
    m_fAlpha = m_fAlphaTarget = m_fAlphaFrom = 1.0f;
    m_fAlphaSpeed = 0.0f;
    m_nAlphaFadeEnd = m_nAlphaHoldUntil = 0;
    m_fThrobPhase = 0.0f;
    m_fAlphaTarget = 0.0f;  // so that the show below starts a hold
    SetAlpha(kShow);
    m_fAlpha = 1.0f;
    m_nAlphaFadeEnd = WheelNow();
    CalculateWheel();
}

bool HUDWeapons::HealthMeterHidden() const {
    const HUDComponent* meter = CHud::m_HUDComponentPtrArray[HUDComponentEnum::HEALTH_METER];
    return meter == nullptr || !meter->GetVisibility();
}

void HUDWeapons::Draw() {
    if (!m_bHasRecord) {
        SayOnce(s_bSaidNoWeaponsRecord, "Config/hdt/hud_data.htb: no Weapons block; the weapons element is not drawn");
        return;
    }
    HUDWeaponsWorld& world = HUDWeaponsWorld::Current();
    if (HealthMeterHidden() || world.DrivesBarredVehicle()) return;
    UpdateAlpha();
    if (m_bScriptLocked) return DrawIcon();
    const bool water = world.InWater();
    if (!water) ProcessInput();
    DrawIcon();
    if (m_bWheelOpen && !water) {
        SetAlpha(kShow);
        DrawWheel();
    } else {
        // Shuts the wheel when the player enters the water, as ProcessInput no longer runs to time
        // it out.
        m_bWheelOpen = false;
    }
}

void HUDWeapons::DrawWheel() {
    if (m_nUsableCount < 1) return;
    m_fWheelRadius = kWheelRadius;
    m_fWheelAngle += (kAngleCentre - m_fWheelAngle) * std::pow(0.8f, CTimer::ms_fTimeStep);
    float fade = 1.0f;
    const uint32_t now = WheelNow();
    // Written as a sum because the times are unsigned: once the closing time is past, subtracting
    // now from it would wrap to a huge number.
    if (now + kTimeShowAmmo > m_nWheelCloseTime) {
        const float remaining = now < m_nWheelCloseTime ? float(m_nWheelCloseTime - now) : 0.0f;
        const float f = 1.0f - remaining / float(kTimeShowAmmo);
        // The fade starts slowly and ends fast: with half the time left f is 0.5 and the fade
        // 0.75.
        fade = 1.0f - f * f;
    }
    CTexture* background = WheelTexture("HUDIconBG");
    for (int i = 0; i < kView; ++i) {
        const int entry = m_aView[i];
        if (entry < 0 || entry >= m_nWheelCount) continue;
        const float angle = m_fWheelAngle + float(i - 2) * kAngleStep;
        // 1 at the centre, falling to 0 at 0.942 radians (54 degrees) to either side; it drives
        // both colour and size.
        const float t = 1.0f - std::min(1.0f, std::fabs(angle - kAngleCentre) / 0.94247788f);
        auto mix = [t](uint8_t off, uint8_t on) { return uint8_t(float(off) + t * (float(on) - float(off))); };
        CRGBA colour(mix(kColIconOff.red, kColIcon.red), mix(kColIconOff.green, kColIcon.green),
                     mix(kColIconOff.blue, kColIcon.blue), mix(kColIconOff.alpha, kColIcon.alpha));
        float alpha = m_fAlpha * CHud::ms_fAlphaMaster;
        // The middle icon does not fade, since DrawIcon shows it at the centre once the wheel has
        // shut.
        if (i != 2) alpha *= fade;
        colour = WheelScaled(colour, alpha);
        const float scale = 0.3f + 0.7f * t;
        const CVector2D at = WheelPoint(angle);
        const float hx = 32.0f * scale * CSprite2d::s_gPAR_x, hy = 32.0f * scale * CSprite2d::s_gPAR_y;
        DrawWheelSquare(background, at, hx, hy, colour);
        DrawWheelSquare(WeaponIcon(m_aWheel[entry]), at, hx, hy, colour);
    }
}

void HUDWeapons::DrawIcon() {
    HUDWeaponsWorld& world = HUDWeaponsWorld::Current();
    const HUDComponent* meter = CHud::m_HUDComponentPtrArray[HUDComponentEnum::HEALTH_METER];
    if (meter != nullptr && meter->m_bLocked && !m_bWheelOpen) return;
    const int held = world.HeldModel();
    int shown = held;
    bool dimmed = false;
    auto listed = [this](int model) {
        for (int i = 0; i < m_nWheelCount; ++i)
            if (m_aWheel[i] == model) return true;
        for (int i = 0; i < m_nOtherCount; ++i)
            if (m_aOther[i] == model) return true;
        return false;
    };
    if (held == -1 && m_nCurrentWeapon != -1) {
        // Empty hands with a choice still standing: the chosen weapon is shown, dimmed once the
        // wheel is shut.
        shown = m_nCurrentWeapon;
        dimmed = !m_bWheelOpen;
    } else if (held != -1 && !listed(held)) {
        // Something on neither list is in hand, so the chosen weapon is shown dimmed in its place.
        shown = m_nCurrentWeapon;
        dimmed = true;
    }
    if (shown == 0) return;
    const float alpha = m_fAlpha * CHud::ms_fAlphaMaster;
    const CRGBA icon = WheelScaled(dimmed ? kColIconOff : kColIcon, alpha);
    const CRGBA background = WheelScaled(dimmed ? kColIconBGOff : kColIconBG, alpha);
    const CVector2D centre = WheelPoint(kAngleCentre);
    DrawRing(shown, dimmed, centre);
    // With the wheel open DrawWheel draws this icon, and with only one usable entry there is
    // nothing to choose, so none is drawn.
    if (!m_bWheelOpen && m_nUsableCount > 1) {
        const float hx = 32.0f * CSprite2d::s_gPAR_x, hy = 32.0f * CSprite2d::s_gPAR_y;
        DrawWheelSquare(WheelTexture("HUDIconBG"), centre, hx, hy, background);
        DrawWheelSquare(WeaponIcon(shown), centre, hx, hy, icon);
    }
    // When the shown weapon has run out, ped and choice both go to bare hands, slot 0. A held
    // rubber ball is let off.
    if (shown != -1 && world.Count(world.WeaponFacts(shown).ammoModel) == 0 && !IsModel(held, MI_WEAPON_RUBBERBALL)) {
        if (held != -1) SetPedWeapon(-1);
        SetCurrentWeapon(-1);
        m_nCurrentSlot = 0;
    }
}

void HUDWeapons::DrawRing(int shown, bool dimmed, CVector2D centre) {
    HUDWeaponsWorld& world = HUDWeaponsWorld::Current();
    const bool ammo = HasAmmunition(shown);
    const bool ball = IsModel(shown, MI_WEAPON_RUBBERBALL);
    const bool sling = IsSlingshotModel(shown);
    if (!ammo && !ball && !sling) return;
    const HUDWeaponsWorld::Facts facts = world.WeaponFacts(shown);
    // The filled share of the ring: rounds over clip size, so 6 of 24 gives 0.25, or the ball's
    // respawn share, or the slingshot's charge.
    float v = 1.0f;
    if (ammo)
        v = float(world.Count(facts.ammoModel)) / float(facts.clipSize);
    else if (ball)
        v = world.RespawnPct();
    else
        v = std::clamp(world.SlingshotCharge(), 0.0f, 1.0f);
    const HUDPadInput& pad = HUDPadInput::Current();
    if (pad.Enabled() && (pad.State(UserInput::INPUT_B) != 0.0f || pad.State(UserInput::INPUT_C) != 0.0f))
        SetAlpha(kShow);
    const uint32_t now = WheelNow();
    // No ring while the wheel still has kTimeShowAmmo or more to go; it comes in as the
    // neighbouring icons fade.
    if (now + kTimeShowAmmo <= m_nWheelCloseTime) return;
    float outer = 35.0f;
    if (m_bWheelOpen) {
        const float remaining = now < m_nWheelCloseTime ? float(m_nWheelCloseTime - now) : 0.0f;
        const float f = 1.0f - remaining / float(kTimeShowAmmo);
        // The ring grows outwards from radius 31 to 35 as the wheel closes: halfway f is 0.5 and
        // the radius 32.
        outer = 31.0f + 4.0f * f * f;
    }
    const float alpha = m_fAlpha * CHud::ms_fAlphaMaster;
    auto ring = [&](CRGBA c) {
        if (dimmed) c.alpha = uint8_t(c.alpha / 2);
        return WheelScaled(c, alpha);
    };
    CSprite2d::DrawArc(centre, 29.0f, outer + 2.0f, ring(CRGBA(16, 16, 16, 128)), 64, kWheelPi, -kWheelPi);
    // The empty part starts where the filled one ends: at v = 0.25 the fill runs from pi to pi/2
    // and this arc from pi/2 to -pi.
    if (v < 1.0f) CSprite2d::DrawArc(centre, 31.0f, outer, ring(CRGBA(50, 50, 50, 128)), 64, kWheelPi - 2.0f * kWheelPi * v, -kWheelPi);
    if (v > 0.0f) {
        CRGBA fill = sling ? CRGBA(200, 32, 32, 128) : CRGBA(192, 192, 100, 128);
        CRGBA c = ring(fill);
        if (sling && v >= 1.0f) {
            // A fully drawn slingshot throbs, its alpha swinging between 64 and 192 before the
            // fade; below full charge the phase returns to 0 so the throb starts afresh.
            m_fThrobPhase += 0.2f * CTimer::ms_fTimeStep;
            c.alpha = uint8_t(std::clamp((128.0f + 64.0f * std::sin(m_fThrobPhase)) * alpha, 0.0f, 255.0f));
        } else {
            m_fThrobPhase = 0.0f;
        }
        CSprite2d::DrawArc(centre, 31.0f, outer, c, 64, kWheelPi, kWheelPi - 2.0f * kWheelPi * std::min(v, 1.0f));
    }
    // One notch for each round, cutting the ring into equal parts: a clip of 4 puts them at pi,
    // pi/2, 0 and -pi/2. Each notch spans 5 degrees, and clips above 100 get none.
    if (ammo && facts.clipSize > 1 && facts.clipSize <= 100) {
        const float half = 0.043633231f;
        for (int k = 0; k < facts.clipSize; ++k) {
            const float at = kWheelPi - (2.0f * kWheelPi / float(facts.clipSize)) * float(k);
            CSprite2d::DrawArc(centre, 31.0f, outer, ring(CRGBA(16, 16, 16, 128)), 3, at + half, at - half);
        }
    }
}

void HUDWeapons::UpdateFP() {
    // Mode 2 hands the view to the photo element and draws no scope, even when that element is
    // null.
    if (m_nFirstPersonMode == 2) {
        if (HUDPhoto* photo = HUDPhoto::Get()) photo->DrawFP(m_fIrisOpen);
        return;
    }
    if (m_nFirstPersonMode != 1) return;
    const float s = std::trunc(480.0f * CSprite2d::s_gPAR_x), t = std::trunc(480.0f * CSprite2d::s_gPAR_y);
    const float left = 0.5f * (float(SCREEN_WIDTH) - s), top = 0.5f * (float(SCREEN_HEIGHT) - t);
    const float cx = left + 0.5f * s, cy = top + 0.5f * t;
    CTexture* scope = WheelTexture("HUDIcon_scope");
    const CRGBA white(255, 255, 255, 255);
    // Four quarters from the centre out, the picture's corner at each of
    // the square's corners.
    CSprite2d::DrawRect(cx, cy, left, top, scope, white, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    CSprite2d::DrawRect(cx, cy, left + s, top, scope, white, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    CSprite2d::DrawRect(cx, cy, left, top + t, scope, white, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    CSprite2d::DrawRect(cx, cy, left + s, top + t, scope, white, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    const CRGBA band(0, 0, 0, 107);
    CSprite2d::DrawRect(CRect(0.0f, 0.0f, left, float(SCREEN_HEIGHT)), band);
    CSprite2d::DrawRect(CRect(left + s, 0.0f, float(SCREEN_WIDTH), float(SCREEN_HEIGHT)), band);
}
