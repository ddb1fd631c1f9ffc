#include "game/tuning/GameButes.h"

AT_BUTES_STATICS(DodgeballCamButes);

void DodgeballCamButes::Reset() {
    m_f24 = 6.0f;
    m_f28 = 11.0f;
    m_f32 = 1.0f;
    m_f36 = 1.0f;
    m_f40 = 0.75f;
    m_f44 = 0.0f;
    m_f48 = 2.0f;
    m_f52 = 0.6f;
    m_f56 = 0.25f;
    m_f60 = 73.5f;
}

namespace {
const StoredField kDodgeballCamButesFields[] = {
    AT_STORED_FIELD(DodgeballCamButes, m_f24, 24, F32),
    AT_STORED_FIELD(DodgeballCamButes, m_f28, 28, F32),
    AT_STORED_FIELD(DodgeballCamButes, m_f32, 32, F32),
    AT_STORED_FIELD(DodgeballCamButes, m_f36, 36, F32),
    AT_STORED_FIELD(DodgeballCamButes, m_f40, 40, F32),
    AT_STORED_FIELD(DodgeballCamButes, m_f44, 44, F32),
    AT_STORED_FIELD(DodgeballCamButes, m_f48, 48, F32),
    AT_STORED_FIELD(DodgeballCamButes, m_f52, 52, F32),
    AT_STORED_FIELD(DodgeballCamButes, m_f56, 56, F32),
    AT_STORED_FIELD(DodgeballCamButes, m_f60, 60, F32),
};
}  // namespace
AT_TRACK_LAYOUT(DodgeballCamButes, kDodgeballCamButesFields);

AT_BUTES_STATICS(DodgeballPhysicsButes);

void DodgeballPhysicsButes::Reset() {
    m_f24 = 0.0015f;
    m_f28 = 0.05f;
    m_f32 = 0.99f;
    m_f36 = 0.985f;
    m_f40 = 0.3f;
    m_f44 = 0.6f;
    m_f48 = 0.6f;
    m_f52 = 0.97f;
    m_f56 = 0.1f;
    m_f60 = 0.07f;
    m_f64 = -10.0f;
    m_f68 = 75.0f;
    m_f72 = 0.01f;
    m_f76 = 0.4f;
    m_f80 = 0.15f;
}

namespace {
const StoredField kDodgeballPhysicsButesFields[] = {
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f24, 24, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f28, 28, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f32, 32, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f36, 36, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f40, 40, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f44, 44, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f48, 48, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f52, 52, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f56, 56, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f60, 60, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f64, 64, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f68, 68, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f72, 72, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f76, 76, F32),
    AT_STORED_FIELD(DodgeballPhysicsButes, m_f80, 80, F32),
};
}  // namespace
AT_TRACK_LAYOUT(DodgeballPhysicsButes, kDodgeballPhysicsButesFields);

AT_BUTES_STATICS(DodgeballAIButes);

void DodgeballAIButes::Reset() {
    m_f24 = 20.0f;
    m_f28 = 1.0f;
    m_f32 = 1.0f;
    m_f36 = 0.5f;
    m_f40 = 0.7f;
    m_i44 = 4000;
    m_i48 = 3000;
    m_f52 = 2.0f;
    m_f56 = 8.0f;
    m_f60 = 6.0f;
    m_f64 = 5.0f;
    for (auto& v : m_f68) v = 1.0f;
    m_f88 = 0.0f;
    m_f92 = 0.0f;
    m_i96 = 50;
    m_i100 = 200;
    m_i104 = 30;
    for (auto& v : m_f108) v = 1.0f;
    m_f132 = 0.0f;
    m_f136 = 0.0f;
    m_f140 = 0.5f;
    m_f144 = 1.0f;
    m_f148 = 1.0f;
    m_f152 = 2.0f;
    m_f156 = 0.0f;
    m_f160 = -0.1f;
    m_f164 = 0.1f;
    m_f168 = 0.5f;
    m_i172 = 5000;
    for (auto& v : m_f176) v = 0.5f;
}

namespace {
const StoredField kDodgeballAIButesFields[] = {
    AT_STORED_FIELD(DodgeballAIButes, m_f24, 24, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f28, 28, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f32, 32, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f36, 36, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f40, 40, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_i44, 44, S32),
    AT_STORED_FIELD(DodgeballAIButes, m_i48, 48, S32),
    AT_STORED_FIELD(DodgeballAIButes, m_f52, 52, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f56, 56, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f60, 60, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f64, 64, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f68[0], 68, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f68[1], 72, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f68[2], 76, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f68[3], 80, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f68[4], 84, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f88, 88, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f92, 92, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_i96, 96, S32),
    AT_STORED_FIELD(DodgeballAIButes, m_i100, 100, S32),
    AT_STORED_FIELD(DodgeballAIButes, m_i104, 104, S32),
    AT_STORED_FIELD(DodgeballAIButes, m_f108[0], 108, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f108[1], 112, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f108[2], 116, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f108[3], 120, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f108[4], 124, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f108[5], 128, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f132, 132, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f136, 136, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f140, 140, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f144, 144, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f148, 148, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f152, 152, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f156, 156, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f160, 160, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f164, 164, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f168, 168, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_i172, 172, S32),
    AT_STORED_FIELD(DodgeballAIButes, m_f176[0], 176, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f176[1], 180, F32),
    AT_STORED_FIELD(DodgeballAIButes, m_f176[2], 184, F32),
};
}  // namespace
AT_TRACK_LAYOUT(DodgeballAIButes, kDodgeballAIButesFields);

AT_BUTES_STATICS(DodgeballAIRampButes);

void DodgeballAIRampButes::Reset() {
    m_f24 = 1.0f;
    m_f28 = 1.0f;
    m_f32 = 0.0f;
    m_f36 = 1.0f;
}

namespace {
const StoredField kDodgeballAIRampButesFields[] = {
    AT_STORED_FIELD(DodgeballAIRampButes, m_f24, 24, F32),
    AT_STORED_FIELD(DodgeballAIRampButes, m_f28, 28, F32),
    AT_STORED_FIELD(DodgeballAIRampButes, m_f32, 32, F32),
    AT_STORED_FIELD(DodgeballAIRampButes, m_f36, 36, F32),
};
}  // namespace
AT_TRACK_LAYOUT(DodgeballAIRampButes, kDodgeballAIRampButesFields);

AT_BUTES_STATICS(DodgeballGameButes);

void DodgeballGameButes::Reset() {
    m_i24 = 0;
    m_f28 = 50.0f;
    m_i32 = 1;
    m_i36 = 1;
    m_i40 = 1;
    m_i44 = 0;
    m_f48 = 60.0f;
    m_i52 = 0;
    m_f56 = 0.0f;
    m_f60 = 0.0f;
    m_f64 = 0.0f;
    m_f68 = 1.0f;
    m_f72 = 1.0f;
    m_f76 = 1.0f;
    m_f80 = 0.001f;
    for (auto& v : m_f84) v = 1.0f;
    m_f96 = 0.001f;
    m_i100 = 0;
    m_i104 = 0;
}

namespace {
const StoredField kDodgeballGameButesFields[] = {
    AT_STORED_FIELD(DodgeballGameButes, m_i24, 24, S32),
    AT_STORED_FIELD(DodgeballGameButes, m_f28, 28, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_i32, 32, S32),
    AT_STORED_FIELD(DodgeballGameButes, m_i36, 36, S32),
    AT_STORED_FIELD(DodgeballGameButes, m_i40, 40, S32),
    AT_STORED_FIELD(DodgeballGameButes, m_i44, 44, S32),
    AT_STORED_FIELD(DodgeballGameButes, m_f48, 48, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_i52, 52, S32),
    AT_STORED_FIELD(DodgeballGameButes, m_f56, 56, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_f60, 60, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_f64, 64, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_f68, 68, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_f72, 72, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_f76, 76, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_f80, 80, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_f84[0], 84, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_f84[1], 88, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_f84[2], 92, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_f96, 96, F32),
    AT_STORED_FIELD(DodgeballGameButes, m_i100, 100, S32),
    AT_STORED_FIELD(DodgeballGameButes, m_i104, 104, S32),
};
}  // namespace
AT_TRACK_LAYOUT(DodgeballGameButes, kDodgeballGameButesFields);

AT_BUTES_STATICS(DodgeballArenaButes);

void DodgeballArenaButes::Reset() {
    m_s24.SetString("DODGEBALL_CORNER1");
    m_s28.SetString("DODGEBALL_CORNER2");
    m_s32.SetString("DODGEBALL_CENTER");
    for (auto& v : m_f36) v = 0.2f;
}

namespace {
const StoredField kDodgeballArenaButesFields[] = {
    AT_STORED_FIELD(DodgeballArenaButes, m_s24, 24, String),
    AT_STORED_FIELD(DodgeballArenaButes, m_s28, 28, String),
    AT_STORED_FIELD(DodgeballArenaButes, m_s32, 32, String),
    AT_STORED_FIELD(DodgeballArenaButes, m_f36[0], 36, F32),
    AT_STORED_FIELD(DodgeballArenaButes, m_f36[1], 40, F32),
    AT_STORED_FIELD(DodgeballArenaButes, m_f36[2], 44, F32),
    AT_STORED_FIELD(DodgeballArenaButes, m_f36[3], 48, F32),
};
}  // namespace
AT_TRACK_LAYOUT(DodgeballArenaButes, kDodgeballArenaButesFields);

AT_BUTES_STATICS(SoccerPButes);

void SoccerPButes::Reset() {
    m_f24 = 2.0f;
    m_f28 = 2.0f;
    m_f32 = -1.0f;
    m_f36 = 1.0f;
    m_f40 = -1.0f;
    m_f44 = 1.0f;
    m_f48 = 0.0f;
    m_f52 = 0.0f;
    m_f56 = 100.0f;
    m_f60 = 15.0f;
    m_f64 = 1.0f;
    m_f68 = 300.0f;
    m_f72 = 100.0f;
    m_f76 = 300.0f;
    m_f80 = 150.0f;
    m_f84 = 300.0f;
    m_f88 = 250.0f;
}

namespace {
const StoredField kSoccerPButesFields[] = {
    AT_STORED_FIELD(SoccerPButes, m_f24, 24, F32),
    AT_STORED_FIELD(SoccerPButes, m_f28, 28, F32),
    AT_STORED_FIELD(SoccerPButes, m_f32, 32, F32),
    AT_STORED_FIELD(SoccerPButes, m_f36, 36, F32),
    AT_STORED_FIELD(SoccerPButes, m_f40, 40, F32),
    AT_STORED_FIELD(SoccerPButes, m_f44, 44, F32),
    AT_STORED_FIELD(SoccerPButes, m_f48, 48, F32),
    AT_STORED_FIELD(SoccerPButes, m_f52, 52, F32),
    AT_STORED_FIELD(SoccerPButes, m_f56, 56, F32),
    AT_STORED_FIELD(SoccerPButes, m_f60, 60, F32),
    AT_STORED_FIELD(SoccerPButes, m_f64, 64, F32),
    AT_STORED_FIELD(SoccerPButes, m_f68, 68, F32),
    AT_STORED_FIELD(SoccerPButes, m_f72, 72, F32),
    AT_STORED_FIELD(SoccerPButes, m_f76, 76, F32),
    AT_STORED_FIELD(SoccerPButes, m_f80, 80, F32),
    AT_STORED_FIELD(SoccerPButes, m_f84, 84, F32),
    AT_STORED_FIELD(SoccerPButes, m_f88, 88, F32),
};
}  // namespace
AT_TRACK_LAYOUT(SoccerPButes, kSoccerPButesFields);

AT_BUTES_STATICS(ArmWrestlingButes);

void ArmWrestlingButes::Reset() {
    m_f24 = 30.0f;
    m_f28 = 0.1f;
    m_f32 = 30.0f;
    m_f36 = 60.0f;
}

namespace {
const StoredField kArmWrestlingButesFields[] = {
    AT_STORED_FIELD(ArmWrestlingButes, m_f24, 24, F32),
    AT_STORED_FIELD(ArmWrestlingButes, m_f28, 28, F32),
    AT_STORED_FIELD(ArmWrestlingButes, m_f32, 32, F32),
    AT_STORED_FIELD(ArmWrestlingButes, m_f36, 36, F32),
};
}  // namespace
AT_TRACK_LAYOUT(ArmWrestlingButes, kArmWrestlingButesFields);

AT_BUTES_STATICS(TimeCycleButes);

void TimeCycleButes::Reset() {
    m_i24 = 5;
    m_s28.SetString("STimeCycle.lua");
    m_s32.SetString("F_AttendedClass");
    m_s36.SetString("F_MissedClass");
    m_s40.SetString("F_MissedCurfew");
}

namespace {
const StoredField kTimeCycleButesFields[] = {
    AT_STORED_FIELD(TimeCycleButes, m_i24, 24, S32),
    AT_STORED_FIELD(TimeCycleButes, m_s28, 28, String),
    AT_STORED_FIELD(TimeCycleButes, m_s32, 32, String),
    AT_STORED_FIELD(TimeCycleButes, m_s36, 36, String),
    AT_STORED_FIELD(TimeCycleButes, m_s40, 40, String),
};
}  // namespace
AT_TRACK_LAYOUT(TimeCycleButes, kTimeCycleButesFields);

AT_BUTES_STATICS(TimePeriodButes);

void TimePeriodButes::Reset() {
    m_s24.SetString(nullptr);
    m_s28.SetString("F_Start");
    m_s32.SetString("F_End");
    m_i36 = 0;
    m_i40 = 0;
    m_i44 = 24;
    m_i48 = 0;
    m_i52 = 0;
}

namespace {
const StoredField kTimePeriodButesFields[] = {
    AT_STORED_FIELD(TimePeriodButes, m_s24, 24, String),
    AT_STORED_FIELD(TimePeriodButes, m_s28, 28, String),
    AT_STORED_FIELD(TimePeriodButes, m_s32, 32, String),
    AT_STORED_FIELD(TimePeriodButes, m_i36, 36, S32),
    AT_STORED_FIELD(TimePeriodButes, m_i40, 40, S32),
    AT_STORED_FIELD(TimePeriodButes, m_i44, 44, S32),
    AT_STORED_FIELD(TimePeriodButes, m_i48, 48, S32),
    AT_STORED_FIELD(TimePeriodButes, m_i52, 52, S32),
};
}  // namespace
AT_TRACK_LAYOUT(TimePeriodButes, kTimePeriodButesFields);

AT_BUTES_STATICS(AreaTransitionButes);

void AreaTransitionButes::Reset() {
    m_f24 = 1.0f;
    m_f28 = 1.5f;
    m_f32 = 200.0f;
    m_f36 = 0.35f;
}

namespace {
const StoredField kAreaTransitionButesFields[] = {
    AT_STORED_FIELD(AreaTransitionButes, m_f24, 24, F32),
    AT_STORED_FIELD(AreaTransitionButes, m_f28, 28, F32),
    AT_STORED_FIELD(AreaTransitionButes, m_f32, 32, F32),
    AT_STORED_FIELD(AreaTransitionButes, m_f36, 36, F32),
};
}  // namespace
AT_TRACK_LAYOUT(AreaTransitionButes, kAreaTransitionButesFields);

AT_BUTES_STATICS(RadarButes);

void RadarButes::Reset() {
    m_f24 = 3000.0f;
    m_f28 = 3000.0f;
    m_f32 = 0.5f;
    m_i36 = 5;
    m_f40 = 10.0f;
    m_f44 = 0.1f;
}

namespace {
const StoredField kRadarButesFields[] = {
    AT_STORED_FIELD(RadarButes, m_f24, 24, F32),
    AT_STORED_FIELD(RadarButes, m_f28, 28, F32),
    AT_STORED_FIELD(RadarButes, m_f32, 32, F32),
    AT_STORED_FIELD(RadarButes, m_i36, 36, S32),
    AT_STORED_FIELD(RadarButes, m_f40, 40, F32),
    AT_STORED_FIELD(RadarButes, m_f44, 44, F32),
};
}  // namespace
AT_TRACK_LAYOUT(RadarButes, kRadarButesFields);

AT_BUTES_STATICS(MenuButes);

void MenuButes::Reset() {
    m_i24 = 447;
    m_i28 = 300;
    m_i32 = 80;
    m_i36 = 620;
    for (auto& v : m_i40) v = 255;
    for (auto& v : m_i56) v = 0;
    for (auto& v : m_i68) v = 255;
    m_i84 = 90;
    for (auto& v : m_i88) v = 40;
    m_i100 = 200;
    for (auto& v : m_i104) v = 255;
    m_f120 = 0.7f;
    m_f124 = 0.9f;
    m_i128 = 0;
    m_i132 = 17;
    m_i136 = 0;
    m_i140 = 0;
    m_i144 = 1;
}

namespace {
const StoredField kMenuButesFields[] = {
    AT_STORED_FIELD(MenuButes, m_i24, 24, S32),
    AT_STORED_FIELD(MenuButes, m_i28, 28, S32),
    AT_STORED_FIELD(MenuButes, m_i32, 32, S32),
    AT_STORED_FIELD(MenuButes, m_i36, 36, S32),
    AT_STORED_FIELD(MenuButes, m_i40[0], 40, S32),
    AT_STORED_FIELD(MenuButes, m_i40[1], 44, S32),
    AT_STORED_FIELD(MenuButes, m_i40[2], 48, S32),
    AT_STORED_FIELD(MenuButes, m_i40[3], 52, S32),
    AT_STORED_FIELD(MenuButes, m_i56[0], 56, S32),
    AT_STORED_FIELD(MenuButes, m_i56[1], 60, S32),
    AT_STORED_FIELD(MenuButes, m_i56[2], 64, S32),
    AT_STORED_FIELD(MenuButes, m_i68[0], 68, S32),
    AT_STORED_FIELD(MenuButes, m_i68[1], 72, S32),
    AT_STORED_FIELD(MenuButes, m_i68[2], 76, S32),
    AT_STORED_FIELD(MenuButes, m_i68[3], 80, S32),
    AT_STORED_FIELD(MenuButes, m_i84, 84, S32),
    AT_STORED_FIELD(MenuButes, m_i88[0], 88, S32),
    AT_STORED_FIELD(MenuButes, m_i88[1], 92, S32),
    AT_STORED_FIELD(MenuButes, m_i88[2], 96, S32),
    AT_STORED_FIELD(MenuButes, m_i100, 100, S32),
    AT_STORED_FIELD(MenuButes, m_i104[0], 104, S32),
    AT_STORED_FIELD(MenuButes, m_i104[1], 108, S32),
    AT_STORED_FIELD(MenuButes, m_i104[2], 112, S32),
    AT_STORED_FIELD(MenuButes, m_i104[3], 116, S32),
    AT_STORED_FIELD(MenuButes, m_f120, 120, F32),
    AT_STORED_FIELD(MenuButes, m_f124, 124, F32),
    AT_STORED_FIELD(MenuButes, m_i128, 128, S32),
    AT_STORED_FIELD(MenuButes, m_i132, 132, S32),
    AT_STORED_FIELD(MenuButes, m_i136, 136, S32),
    AT_STORED_FIELD(MenuButes, m_i140, 140, S32),
    AT_STORED_FIELD(MenuButes, m_i144, 144, S32),
};
}  // namespace
AT_TRACK_LAYOUT(MenuButes, kMenuButesFields);
