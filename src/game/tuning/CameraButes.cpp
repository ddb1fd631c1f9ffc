#include "game/tuning/CameraButes.h"

AT_BUTES_STATICS(FightCamButes);

void FightCamButes::Reset() {
    m_f24 = 0.0f;
    m_f28 = -2.5f;
    m_f32 = 1.5f;
    m_f36 = -0.1f;
    m_i40 = 1;
    m_f44 = 3.0f;
    m_f48 = 5.0f;
    m_i52 = 0;
    m_f56 = 2.5f;
    m_f60 = 2.5f;
    m_f64 = 1.8f;
    m_f68 = 0.65f;
    m_f72 = 1.0f;
    m_f76 = 3.0f;
    m_f80 = 1.0f;
    m_f84 = 30.0f;
    m_f88 = 1.0f;
    m_f92 = 60.0f;
    for (auto& v : m_f96) v = 1.0f;
    m_f108 = 2.0f;
    m_f112 = 0.6f;
    m_f116 = 0.6f;
    m_f120 = 0.27f;
    for (auto& v : m_i124) v = 1;
    m_f136 = 1.0f;
    m_f140 = 0.2f;
    m_f144 = 0.5f;
    m_f148 = 0.0f;
    m_f152 = 0.5f;
    m_f156 = 0.05f;
    m_f160 = 60.0f;
    m_f164 = 0.2f;
    m_i168 = 0;
    m_f172 = 2.0f;
    m_f176 = 5.0f;
    m_f180 = 1.0f;
    m_f184 = 3.5f;
    m_f188 = 4.0f;
    m_f192 = 6.0f;
    m_f196 = 2.0f;
    m_f200 = 6.0f;
    m_f204 = 10.0f;
    m_f208 = 0.75f;
    m_f212 = 1.0f;
}

namespace {
const StoredField kFightCamButesFields[] = {
    AT_STORED_FIELD(FightCamButes, m_f24, 24, F32),
    AT_STORED_FIELD(FightCamButes, m_f28, 28, F32),
    AT_STORED_FIELD(FightCamButes, m_f32, 32, F32),
    AT_STORED_FIELD(FightCamButes, m_f36, 36, F32),
    AT_STORED_FIELD(FightCamButes, m_i40, 40, S32),
    AT_STORED_FIELD(FightCamButes, m_f44, 44, F32),
    AT_STORED_FIELD(FightCamButes, m_f48, 48, F32),
    AT_STORED_FIELD(FightCamButes, m_i52, 52, S32),
    AT_STORED_FIELD(FightCamButes, m_f56, 56, F32),
    AT_STORED_FIELD(FightCamButes, m_f60, 60, F32),
    AT_STORED_FIELD(FightCamButes, m_f64, 64, F32),
    AT_STORED_FIELD(FightCamButes, m_f68, 68, F32),
    AT_STORED_FIELD(FightCamButes, m_f72, 72, F32),
    AT_STORED_FIELD(FightCamButes, m_f76, 76, F32),
    AT_STORED_FIELD(FightCamButes, m_f80, 80, F32),
    AT_STORED_FIELD(FightCamButes, m_f84, 84, F32),
    AT_STORED_FIELD(FightCamButes, m_f88, 88, F32),
    AT_STORED_FIELD(FightCamButes, m_f92, 92, F32),
    AT_STORED_FIELD(FightCamButes, m_f96[0], 96, F32),
    AT_STORED_FIELD(FightCamButes, m_f96[1], 100, F32),
    AT_STORED_FIELD(FightCamButes, m_f96[2], 104, F32),
    AT_STORED_FIELD(FightCamButes, m_f108, 108, F32),
    AT_STORED_FIELD(FightCamButes, m_f112, 112, F32),
    AT_STORED_FIELD(FightCamButes, m_f116, 116, F32),
    AT_STORED_FIELD(FightCamButes, m_f120, 120, F32),
    AT_STORED_FIELD(FightCamButes, m_i124[0], 124, S32),
    AT_STORED_FIELD(FightCamButes, m_i124[1], 128, S32),
    AT_STORED_FIELD(FightCamButes, m_i124[2], 132, S32),
    AT_STORED_FIELD(FightCamButes, m_f136, 136, F32),
    AT_STORED_FIELD(FightCamButes, m_f140, 140, F32),
    AT_STORED_FIELD(FightCamButes, m_f144, 144, F32),
    AT_STORED_FIELD(FightCamButes, m_f148, 148, F32),
    AT_STORED_FIELD(FightCamButes, m_f152, 152, F32),
    AT_STORED_FIELD(FightCamButes, m_f156, 156, F32),
    AT_STORED_FIELD(FightCamButes, m_f160, 160, F32),
    AT_STORED_FIELD(FightCamButes, m_f164, 164, F32),
    AT_STORED_FIELD(FightCamButes, m_i168, 168, S32),
    AT_STORED_FIELD(FightCamButes, m_f172, 172, F32),
    AT_STORED_FIELD(FightCamButes, m_f176, 176, F32),
    AT_STORED_FIELD(FightCamButes, m_f180, 180, F32),
    AT_STORED_FIELD(FightCamButes, m_f184, 184, F32),
    AT_STORED_FIELD(FightCamButes, m_f188, 188, F32),
    AT_STORED_FIELD(FightCamButes, m_f192, 192, F32),
    AT_STORED_FIELD(FightCamButes, m_f196, 196, F32),
    AT_STORED_FIELD(FightCamButes, m_f200, 200, F32),
    AT_STORED_FIELD(FightCamButes, m_f204, 204, F32),
    AT_STORED_FIELD(FightCamButes, m_f208, 208, F32),
    AT_STORED_FIELD(FightCamButes, m_f212, 212, F32),
};
}  // namespace
AT_TRACK_LAYOUT(FightCamButes, kFightCamButesFields);

AT_BUTES_STATICS(FollowCam3Butes);

void FollowCam3Butes::Reset() {
    m_f24 = 0.3f;
    m_f28 = 0.3f;
    m_f32 = 0.5f;
    m_f36 = 60.0f;
    m_f40 = 0.2f;
    m_f44 = 0.5f;
    m_f48 = 0.0f;
    m_f52 = 0.0f;
    m_f56 = 0.25f;
    m_f60 = 8.0f;
    m_f64 = 8.0f;
    m_f68 = 3.9f;
    m_f72 = 2.5f;
    m_f76 = 4.5f;
    m_f80 = 1.0f;
    m_f84 = 1.0f;
    m_f88 = -3.0f;
    m_f92 = 4.0f;
    m_f96 = 1.0f;
    for (auto& v : m_f100) v = 0.65f;
    m_f112 = -0.5f;
    m_f116 = 2.0f;
    m_f120 = 0.5f;
    m_f124 = 0.1f;
    m_f128 = 1.5f;
    m_f132 = 0.5f;
    m_f136 = 0.5f;
    m_f140 = 1.0f;
    m_f144 = 0.5f;
    m_f148 = -30.0f;
    m_f152 = 30.0f;
    m_f156 = 1.0f;
    m_f160 = 2.0f;
    m_f164 = 0.5f;
    m_f168 = 1.5f;
    m_f172 = 2.0f;
    m_f176 = 0.5f;
    m_f180 = 0.3f;
    m_f184 = 0.05f;
    m_i188 = 0;
    m_i192 = 1;
    for (auto& v : m_i196) v = 0;
    m_i212 = 1;
    m_i216 = 0;
    m_i220 = 0;
    m_f224 = 0.5f;
    m_f228 = 0.45f;
    m_f232 = 720.0f;
    m_f236 = 0.003f;
    m_f240 = 360.0f;
    m_f244 = 0.1f;
    m_f248 = 0.25f;
    m_f252 = 0.25f;
    m_f256 = 0.65f;
    m_i260 = 0;
    m_f264 = 1.0f;
    m_f268 = 1.0f;
}

namespace {
const StoredField kFollowCam3ButesFields[] = {
    AT_STORED_FIELD(FollowCam3Butes, m_f24, 24, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f28, 28, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f32, 32, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f36, 36, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f40, 40, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f44, 44, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f48, 48, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f52, 52, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f56, 56, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f60, 60, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f64, 64, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f68, 68, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f72, 72, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f76, 76, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f80, 80, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f84, 84, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f88, 88, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f92, 92, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f96, 96, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f100[0], 100, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f100[1], 104, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f100[2], 108, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f112, 112, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f116, 116, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f120, 120, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f124, 124, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f128, 128, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f132, 132, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f136, 136, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f140, 140, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f144, 144, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f148, 148, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f152, 152, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f156, 156, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f160, 160, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f164, 164, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f168, 168, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f172, 172, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f176, 176, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f180, 180, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f184, 184, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_i188, 188, S32),
    AT_STORED_FIELD(FollowCam3Butes, m_i192, 192, S32),
    AT_STORED_FIELD(FollowCam3Butes, m_i196[0], 196, S32),
    AT_STORED_FIELD(FollowCam3Butes, m_i196[1], 200, S32),
    AT_STORED_FIELD(FollowCam3Butes, m_i196[2], 204, S32),
    AT_STORED_FIELD(FollowCam3Butes, m_i196[3], 208, S32),
    AT_STORED_FIELD(FollowCam3Butes, m_i212, 212, S32),
    AT_STORED_FIELD(FollowCam3Butes, m_i216, 216, S32),
    AT_STORED_FIELD(FollowCam3Butes, m_i220, 220, S32),
    AT_STORED_FIELD(FollowCam3Butes, m_f224, 224, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f228, 228, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f232, 232, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f236, 236, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f240, 240, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f244, 244, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f248, 248, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f252, 252, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f256, 256, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_i260, 260, S32),
    AT_STORED_FIELD(FollowCam3Butes, m_f264, 264, F32),
    AT_STORED_FIELD(FollowCam3Butes, m_f268, 268, F32),
};
}  // namespace
AT_TRACK_LAYOUT(FollowCam3Butes, kFollowCam3ButesFields);

AT_BUTES_STATICS(VehicleCamButes);

void VehicleCamButes::Reset() {
    m_f24 = 4.7f;
    m_f28 = 4.7f;
    m_f32 = 0.95f;
    m_f36 = 0.95f;
    m_f40 = 0.9f;
    m_f44 = 2.0f;
    m_f48 = 1.0f;
    m_f52 = 1.5f;
    for (auto& v : m_f56) v = 0.2f;
    m_f68 = 0.3f;
    m_f72 = 0.9f;
    m_f76 = 0.6f;
    m_f80 = 0.1f;
    m_f84 = 1.2f;
    m_f88 = 5.0f;
    m_f92 = 6.0f;
    m_f96 = 60.0f;
    m_f100 = 45.0f;
    m_f104 = 0.2f;
    m_f108 = 0.4f;
    m_i112 = 0;
    m_f116 = 0.15f;
    m_f120 = -0.98f;
    m_f124 = 0.9f;
    m_f128 = 0.05f;
    m_f132 = 10.0f;
}

namespace {
const StoredField kVehicleCamButesFields[] = {
    AT_STORED_FIELD(VehicleCamButes, m_f24, 24, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f28, 28, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f32, 32, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f36, 36, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f40, 40, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f44, 44, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f48, 48, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f52, 52, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f56[0], 56, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f56[1], 60, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f56[2], 64, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f68, 68, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f72, 72, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f76, 76, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f80, 80, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f84, 84, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f88, 88, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f92, 92, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f96, 96, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f100, 100, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f104, 104, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f108, 108, F32),
    AT_STORED_FIELD(VehicleCamButes, m_i112, 112, S32),
    AT_STORED_FIELD(VehicleCamButes, m_f116, 116, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f120, 120, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f124, 124, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f128, 128, F32),
    AT_STORED_FIELD(VehicleCamButes, m_f132, 132, F32),
};
}  // namespace
AT_TRACK_LAYOUT(VehicleCamButes, kVehicleCamButesFields);

AT_BUTES_STATICS(CoasterCamButes);

void CoasterCamButes::Reset() {
    m_i24 = 10;
    m_f28 = 10.6f;
    m_f32 = 10.7f;
    m_f36 = 20.9f;
    m_i40 = 0;
    m_i44 = 0;
    m_i48 = 255;
    m_i52 = 0;
    m_i56 = 220;
    m_i60 = 0;
    m_i64 = 3;
    m_i68 = 30;
    m_i72 = 70;
    m_i76 = 85;
    m_i80 = 150;
    m_i84 = 50;
    m_i88 = 105;
    m_i92 = 1;
    m_f96 = 0.8f;
    m_f100 = 0.4f;
    m_f104 = 0.6f;
    m_f108 = 0.8f;
    m_f112 = 0.2f;
    m_f116 = 0.4f;
    m_f120 = 0.4f;
    m_f124 = 0.3f;
    m_f128 = 0.3f;
    m_f132 = 0.3f;
}

namespace {
const StoredField kCoasterCamButesFields[] = {
    AT_STORED_FIELD(CoasterCamButes, m_i24, 24, S32),
    AT_STORED_FIELD(CoasterCamButes, m_f28, 28, F32),
    AT_STORED_FIELD(CoasterCamButes, m_f32, 32, F32),
    AT_STORED_FIELD(CoasterCamButes, m_f36, 36, F32),
    AT_STORED_FIELD(CoasterCamButes, m_i40, 40, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i44, 44, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i48, 48, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i52, 52, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i56, 56, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i60, 60, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i64, 64, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i68, 68, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i72, 72, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i76, 76, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i80, 80, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i84, 84, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i88, 88, S32),
    AT_STORED_FIELD(CoasterCamButes, m_i92, 92, S32),
    AT_STORED_FIELD(CoasterCamButes, m_f96, 96, F32),
    AT_STORED_FIELD(CoasterCamButes, m_f100, 100, F32),
    AT_STORED_FIELD(CoasterCamButes, m_f104, 104, F32),
    AT_STORED_FIELD(CoasterCamButes, m_f108, 108, F32),
    AT_STORED_FIELD(CoasterCamButes, m_f112, 112, F32),
    AT_STORED_FIELD(CoasterCamButes, m_f116, 116, F32),
    AT_STORED_FIELD(CoasterCamButes, m_f120, 120, F32),
    AT_STORED_FIELD(CoasterCamButes, m_f124, 124, F32),
    AT_STORED_FIELD(CoasterCamButes, m_f128, 128, F32),
    AT_STORED_FIELD(CoasterCamButes, m_f132, 132, F32),
};
}  // namespace
AT_TRACK_LAYOUT(CoasterCamButes, kCoasterCamButesFields);

AT_BUTES_STATICS(OffsetCamButes);

void OffsetCamButes::Reset() {
    m_f24 = 0.9f;
    m_f28 = 0.9f;
    m_f32 = 35.0f;
    m_f36 = 160.0f;
    m_f40 = 0.45f;
    m_f44 = 0.0f;
    m_f48 = 0.0f;
    m_f52 = 0.0f;
    m_f56 = 0.0f;
    m_f60 = 1.64f;
    m_f64 = -0.5f;
    m_f68 = -0.8f;
    m_f72 = 0.8f;
    m_f76 = 0.25f;
    m_f80 = -0.9f;
    m_f84 = 1.6f;
    m_s88.SetString(nullptr);
    m_s92.SetString(nullptr);
    m_i96 = 0;
    m_s100.SetString(nullptr);
    m_i104 = 0;
    m_f108 = 60.0f;
    m_i112 = 0;
    m_f116 = 1.0f;
    m_i120 = 0;
    m_i124 = 1;
    m_i128 = 0;
    m_i132 = 0;
    m_i136 = -1;
    m_s140.SetString(nullptr);
    m_f144 = 3.0f;
    m_f148 = 0.0f;
    m_f152 = 5.0f;
    m_f156 = -1.0f;
    m_f160 = 0.004f;
    m_f164 = 0.4f;
}

namespace {
const StoredField kOffsetCamButesFields[] = {
    AT_STORED_FIELD(OffsetCamButes, m_f24, 24, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f28, 28, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f32, 32, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f36, 36, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f40, 40, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f44, 44, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f48, 48, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f52, 52, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f56, 56, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f60, 60, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f64, 64, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f68, 68, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f72, 72, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f76, 76, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f80, 80, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f84, 84, F32),
    AT_STORED_FIELD(OffsetCamButes, m_s88, 88, String),
    AT_STORED_FIELD(OffsetCamButes, m_s92, 92, String),
    AT_STORED_FIELD(OffsetCamButes, m_i96, 96, S32),
    AT_STORED_FIELD(OffsetCamButes, m_s100, 100, String),
    AT_STORED_FIELD(OffsetCamButes, m_i104, 104, S32),
    AT_STORED_FIELD(OffsetCamButes, m_f108, 108, F32),
    AT_STORED_FIELD(OffsetCamButes, m_i112, 112, S32),
    AT_STORED_FIELD(OffsetCamButes, m_f116, 116, F32),
    AT_STORED_FIELD(OffsetCamButes, m_i120, 120, S32),
    AT_STORED_FIELD(OffsetCamButes, m_i124, 124, S32),
    AT_STORED_FIELD(OffsetCamButes, m_i128, 128, S32),
    AT_STORED_FIELD(OffsetCamButes, m_i132, 132, S32),
    AT_STORED_FIELD(OffsetCamButes, m_i136, 136, S32),
    AT_STORED_FIELD(OffsetCamButes, m_s140, 140, String),
    AT_STORED_FIELD(OffsetCamButes, m_f144, 144, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f148, 148, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f152, 152, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f156, 156, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f160, 160, F32),
    AT_STORED_FIELD(OffsetCamButes, m_f164, 164, F32),
};
}  // namespace
AT_TRACK_LAYOUT(OffsetCamButes, kOffsetCamButesFields);

AT_BUTES_STATICS(FirstPersonCamButes);

void FirstPersonCamButes::Reset() {
    m_f24 = 0.9f;
    m_f28 = 0.9f;
    m_f32 = 35.0f;
    m_f36 = 160.0f;
    m_f40 = 0.45f;
    m_f44 = 1.64f;
    m_f48 = 0.4f;
    m_f52 = 0.25f;
    m_f56 = 2.0f;
}

namespace {
const StoredField kFirstPersonCamButesFields[] = {
    AT_STORED_FIELD(FirstPersonCamButes, m_f24, 24, F32),
    AT_STORED_FIELD(FirstPersonCamButes, m_f28, 28, F32),
    AT_STORED_FIELD(FirstPersonCamButes, m_f32, 32, F32),
    AT_STORED_FIELD(FirstPersonCamButes, m_f36, 36, F32),
    AT_STORED_FIELD(FirstPersonCamButes, m_f40, 40, F32),
    AT_STORED_FIELD(FirstPersonCamButes, m_f44, 44, F32),
    AT_STORED_FIELD(FirstPersonCamButes, m_f48, 48, F32),
    AT_STORED_FIELD(FirstPersonCamButes, m_f52, 52, F32),
    AT_STORED_FIELD(FirstPersonCamButes, m_f56, 56, F32),
};
}  // namespace
AT_TRACK_LAYOUT(FirstPersonCamButes, kFirstPersonCamButesFields);

AT_BUTES_STATICS(StoreCamButes);

void StoreCamButes::Reset() {
    m_i24 = 1;
    m_f28 = 0.005f;
    m_f32 = 0.0f;
    m_f36 = 0.08f;
    m_i40 = 1;
    m_i44 = 0;
    m_f48 = 1.0f;
}

namespace {
const StoredField kStoreCamButesFields[] = {
    AT_STORED_FIELD(StoreCamButes, m_i24, 24, S32),
    AT_STORED_FIELD(StoreCamButes, m_f28, 28, F32),
    AT_STORED_FIELD(StoreCamButes, m_f32, 32, F32),
    AT_STORED_FIELD(StoreCamButes, m_f36, 36, F32),
    AT_STORED_FIELD(StoreCamButes, m_i40, 40, S32),
    AT_STORED_FIELD(StoreCamButes, m_i44, 44, S32),
    AT_STORED_FIELD(StoreCamButes, m_f48, 48, F32),
};
}  // namespace
AT_TRACK_LAYOUT(StoreCamButes, kStoreCamButesFields);

AT_BUTES_STATICS(ArcadeRaceCameraButes);

void ArcadeRaceCameraButes::Reset() {
    m_f24 = 0.9f;
    m_f28 = 60.0f;
    m_f32 = 0.0f;
}

namespace {
const StoredField kArcadeRaceCameraButesFields[] = {
    AT_STORED_FIELD(ArcadeRaceCameraButes, m_f24, 24, F32),
    AT_STORED_FIELD(ArcadeRaceCameraButes, m_f28, 28, F32),
    AT_STORED_FIELD(ArcadeRaceCameraButes, m_f32, 32, F32),
};
}  // namespace
AT_TRACK_LAYOUT(ArcadeRaceCameraButes, kArcadeRaceCameraButesFields);

AT_BUTES_STATICS(CinematicButes);

void CinematicButes::Reset() {
    m_i24 = 70;
    m_i28 = 350;
    m_i32 = 610;
    m_i36 = 443;
    m_f40 = 0.8f;
    m_f44 = 1.0f;
    m_i48 = 225;
    m_i52 = 225;
    m_i56 = 225;
    m_i60 = 90;
    m_f64 = 0.2f;
    m_f68 = 1.0f;
    m_f72 = 0.2f;
    m_f76 = 0.5f;
    m_f80 = 1.0f;
    m_f84 = 1.0f;
    m_f88 = 5.0f;
}

namespace {
const StoredField kCinematicButesFields[] = {
    AT_STORED_FIELD(CinematicButes, m_i24, 24, S32),
    AT_STORED_FIELD(CinematicButes, m_i28, 28, S32),
    AT_STORED_FIELD(CinematicButes, m_i32, 32, S32),
    AT_STORED_FIELD(CinematicButes, m_i36, 36, S32),
    AT_STORED_FIELD(CinematicButes, m_f40, 40, F32),
    AT_STORED_FIELD(CinematicButes, m_f44, 44, F32),
    AT_STORED_FIELD(CinematicButes, m_i48, 48, S32),
    AT_STORED_FIELD(CinematicButes, m_i52, 52, S32),
    AT_STORED_FIELD(CinematicButes, m_i56, 56, S32),
    AT_STORED_FIELD(CinematicButes, m_i60, 60, S32),
    AT_STORED_FIELD(CinematicButes, m_f64, 64, F32),
    AT_STORED_FIELD(CinematicButes, m_f68, 68, F32),
    AT_STORED_FIELD(CinematicButes, m_f72, 72, F32),
    AT_STORED_FIELD(CinematicButes, m_f76, 76, F32),
    AT_STORED_FIELD(CinematicButes, m_f80, 80, F32),
    AT_STORED_FIELD(CinematicButes, m_f84, 84, F32),
    AT_STORED_FIELD(CinematicButes, m_f88, 88, F32),
};
}  // namespace
AT_TRACK_LAYOUT(CinematicButes, kCinematicButesFields);

AT_BUTES_STATICS(CinematicShotButes);

void CinematicShotButes::Reset() {
    m_f24 = 0.0f;
    m_f28 = 1.0f;
    m_f32 = 1.0f;
    m_f36 = 0.0f;
    m_f40 = 1.0f;
    for (auto& v : m_f44) v = 0.0f;
    m_f56 = 30.0f;
    m_f60 = 0.0f;
    m_f64 = 60.0f;
    for (auto& v : m_f68) v = 0.0f;
}

namespace {
const StoredField kCinematicShotButesFields[] = {
    AT_STORED_FIELD(CinematicShotButes, m_f24, 24, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f28, 28, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f32, 32, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f36, 36, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f40, 40, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f44[0], 44, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f44[1], 48, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f44[2], 52, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f56, 56, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f60, 60, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f64, 64, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f68[0], 68, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f68[1], 72, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f68[2], 76, F32),
    AT_STORED_FIELD(CinematicShotButes, m_f68[3], 80, F32),
};
}  // namespace
AT_TRACK_LAYOUT(CinematicShotButes, kCinematicShotButesFields);

AT_BUTES_STATICS(CinematicShotGroupButes);

void CinematicShotGroupButes::Reset() {
    m_s24.SetString(nullptr);
    m_s28.SetString(nullptr);
    for (auto& v : m_s32) v.SetString(nullptr);
}

namespace {
const StoredField kCinematicShotGroupButesFields[] = {
    AT_STORED_FIELD(CinematicShotGroupButes, m_s24, 24, String),
    AT_STORED_FIELD(CinematicShotGroupButes, m_s28, 28, String),
    AT_STORED_FIELD(CinematicShotGroupButes, m_s32[0], 32, String),
    AT_STORED_FIELD(CinematicShotGroupButes, m_s32[1], 36, String),
    AT_STORED_FIELD(CinematicShotGroupButes, m_s32[2], 40, String),
    AT_STORED_FIELD(CinematicShotGroupButes, m_s32[3], 44, String),
    AT_STORED_FIELD(CinematicShotGroupButes, m_s32[4], 48, String),
    AT_STORED_FIELD(CinematicShotGroupButes, m_s32[5], 52, String),
    AT_STORED_FIELD(CinematicShotGroupButes, m_s32[6], 56, String),
    AT_STORED_FIELD(CinematicShotGroupButes, m_s32[7], 60, String),
};
}  // namespace
AT_TRACK_LAYOUT(CinematicShotGroupButes, kCinematicShotGroupButesFields);
