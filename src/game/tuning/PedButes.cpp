#include "game/tuning/PedButes.h"
#include "game/tuning/ActionMapButes.h"

AT_BUTES_STATICS(PlayerButes);

void PlayerButes::Reset() {
    m_i24 = 1000;
    m_i28 = 175;
    m_f32 = 1.2f;
    m_f36 = 0.4f;
    m_i40 = 333;
    m_f44 = 160.0f;
    m_f48 = 160.0f;
    m_f52 = 1.0f;
    m_f56 = 4.1f;
    m_f60 = 1.0f;
    m_f64 = 0.1f;
    m_f68 = 0.75f;
    m_f72 = 2.0f;
    m_f76 = 0.5f;
    m_f80 = 0.05f;
    m_f84 = 1.0f;
    m_f88 = 5.0f;
    m_f92 = 0.1f;
    m_f96 = 20.0f;
    m_f100 = 0.15f;
    m_i104 = 1000;
    m_i108 = 60;
    m_i112 = 200;
    m_f116 = 4.0f;
    m_f120 = 3.0f;
    m_f124 = 16.0f;
    m_f128 = 9.0f;
    m_f132 = 72.0f;
    m_f136 = 8.0f;
    m_f140 = 3.0f;
    m_f144 = 0.2f;
    m_f148 = 0.1f;
    m_f152 = 0.001f;
    m_f156 = 0.01f;
    m_f160 = 0.05f;
    m_f164 = 0.2f;
    m_f168 = 1.0f;
    m_f172 = 1.0f;
    m_f176 = 0.75f;
    m_f180 = 0.25f;
    m_f184 = 8.0f;
    m_f188 = 5.0f;
    m_f192 = 60.0f;
    m_f196 = 50.0f;
    m_i200 = 180;
    m_i204 = 180;
    m_i208 = 60;
    m_f212 = -0.5f;
    m_f216 = 20.0f;
    m_f220 = -102.5f;
    m_f224 = 102.5f;
    m_f228 = -40.0f;
    m_f232 = 40.0f;
    m_f236 = -0.3f;
    m_f240 = 4.0f;
    m_f244 = 7.0f;
    m_f248 = -1.75f;
    m_s252.SetString("meleetarget");
    m_f256 = 2.0f;
    m_f260 = 0.5f;
    m_f264 = 2.0f;
    m_n268 = ActionTreeName();
    m_f272 = 0.1f;
    m_n276 = ActionTreeName();
    m_f280 = 0.1f;
    m_n284 = ActionTreeName();
    m_f288 = 0.1f;
}

namespace {
const StoredField kPlayerButesFields[] = {
    AT_STORED_FIELD(PlayerButes, m_i24, 24, S32),
    AT_STORED_FIELD(PlayerButes, m_i28, 28, S32),
    AT_STORED_FIELD(PlayerButes, m_f32, 32, F32),
    AT_STORED_FIELD(PlayerButes, m_f36, 36, F32),
    AT_STORED_FIELD(PlayerButes, m_i40, 40, S32),
    AT_STORED_FIELD(PlayerButes, m_f44, 44, F32),
    AT_STORED_FIELD(PlayerButes, m_f48, 48, F32),
    AT_STORED_FIELD(PlayerButes, m_f52, 52, F32),
    AT_STORED_FIELD(PlayerButes, m_f56, 56, F32),
    AT_STORED_FIELD(PlayerButes, m_f60, 60, F32),
    AT_STORED_FIELD(PlayerButes, m_f64, 64, F32),
    AT_STORED_FIELD(PlayerButes, m_f68, 68, F32),
    AT_STORED_FIELD(PlayerButes, m_f72, 72, F32),
    AT_STORED_FIELD(PlayerButes, m_f76, 76, F32),
    AT_STORED_FIELD(PlayerButes, m_f80, 80, F32),
    AT_STORED_FIELD(PlayerButes, m_f84, 84, F32),
    AT_STORED_FIELD(PlayerButes, m_f88, 88, F32),
    AT_STORED_FIELD(PlayerButes, m_f92, 92, F32),
    AT_STORED_FIELD(PlayerButes, m_f96, 96, F32),
    AT_STORED_FIELD(PlayerButes, m_f100, 100, F32),
    AT_STORED_FIELD(PlayerButes, m_i104, 104, S32),
    AT_STORED_FIELD(PlayerButes, m_i108, 108, S32),
    AT_STORED_FIELD(PlayerButes, m_i112, 112, S32),
    AT_STORED_FIELD(PlayerButes, m_f116, 116, F32),
    AT_STORED_FIELD(PlayerButes, m_f120, 120, F32),
    AT_STORED_FIELD(PlayerButes, m_f124, 124, F32),
    AT_STORED_FIELD(PlayerButes, m_f128, 128, F32),
    AT_STORED_FIELD(PlayerButes, m_f132, 132, F32),
    AT_STORED_FIELD(PlayerButes, m_f136, 136, F32),
    AT_STORED_FIELD(PlayerButes, m_f140, 140, F32),
    AT_STORED_FIELD(PlayerButes, m_f144, 144, F32),
    AT_STORED_FIELD(PlayerButes, m_f148, 148, F32),
    AT_STORED_FIELD(PlayerButes, m_f152, 152, F32),
    AT_STORED_FIELD(PlayerButes, m_f156, 156, F32),
    AT_STORED_FIELD(PlayerButes, m_f160, 160, F32),
    AT_STORED_FIELD(PlayerButes, m_f164, 164, F32),
    AT_STORED_FIELD(PlayerButes, m_f168, 168, F32),
    AT_STORED_FIELD(PlayerButes, m_f172, 172, F32),
    AT_STORED_FIELD(PlayerButes, m_f176, 176, F32),
    AT_STORED_FIELD(PlayerButes, m_f180, 180, F32),
    AT_STORED_FIELD(PlayerButes, m_f184, 184, F32),
    AT_STORED_FIELD(PlayerButes, m_f188, 188, F32),
    AT_STORED_FIELD(PlayerButes, m_f192, 192, F32),
    AT_STORED_FIELD(PlayerButes, m_f196, 196, F32),
    AT_STORED_FIELD(PlayerButes, m_i200, 200, S32),
    AT_STORED_FIELD(PlayerButes, m_i204, 204, S32),
    AT_STORED_FIELD(PlayerButes, m_i208, 208, S32),
    AT_STORED_FIELD(PlayerButes, m_f212, 212, F32),
    AT_STORED_FIELD(PlayerButes, m_f216, 216, F32),
    AT_STORED_FIELD(PlayerButes, m_f220, 220, F32),
    AT_STORED_FIELD(PlayerButes, m_f224, 224, F32),
    AT_STORED_FIELD(PlayerButes, m_f228, 228, F32),
    AT_STORED_FIELD(PlayerButes, m_f232, 232, F32),
    AT_STORED_FIELD(PlayerButes, m_f236, 236, F32),
    AT_STORED_FIELD(PlayerButes, m_f240, 240, F32),
    AT_STORED_FIELD(PlayerButes, m_f244, 244, F32),
    AT_STORED_FIELD(PlayerButes, m_f248, 248, F32),
    AT_STORED_FIELD(PlayerButes, m_s252, 252, String),
    AT_STORED_FIELD(PlayerButes, m_f256, 256, F32),
    AT_STORED_FIELD(PlayerButes, m_f260, 260, F32),
    AT_STORED_FIELD(PlayerButes, m_f264, 264, F32),
    AT_STORED_FIELD(PlayerButes, m_n268, 268, Name),
    AT_STORED_FIELD(PlayerButes, m_f272, 272, F32),
    AT_STORED_FIELD(PlayerButes, m_n276, 276, Name),
    AT_STORED_FIELD(PlayerButes, m_f280, 280, F32),
    AT_STORED_FIELD(PlayerButes, m_n284, 284, Name),
    AT_STORED_FIELD(PlayerButes, m_f288, 288, F32),
};
}  // namespace
AT_TRACK_LAYOUT(PlayerButes, kPlayerButesFields);

AT_BUTES_STATICS(DebugPlayerButes);

void DebugPlayerButes::Reset() {
    for (auto& v : m_i24) v = 0;
    m_i96 = 1;
    m_i100 = 0;
    m_i104 = 1;
}

namespace {
const StoredField kDebugPlayerButesFields[] = {
    AT_STORED_FIELD(DebugPlayerButes, m_i24[0], 24, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[1], 28, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[2], 32, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[3], 36, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[4], 40, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[5], 44, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[6], 48, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[7], 52, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[8], 56, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[9], 60, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[10], 64, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[11], 68, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[12], 72, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[13], 76, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[14], 80, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[15], 84, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[16], 88, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i24[17], 92, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i96, 96, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i100, 100, S32),
    AT_STORED_FIELD(DebugPlayerButes, m_i104, 104, S32),
};
}  // namespace
AT_TRACK_LAYOUT(DebugPlayerButes, kDebugPlayerButesFields);

AT_BUTES_STATICS(AIButes);

void AIButes::Reset() {
    m_i24 = 2;
    m_i28 = 2;
    m_i32 = 3;
    m_i36 = 10;
    m_f40 = 0.5f;
    m_f44 = 1.0f;
    m_f48 = 2.0f;
    m_f52 = 3.5f;
    m_f56 = 5.0f;
    m_i60 = 1;
    m_i64 = 2;
    m_i68 = 1;
    m_i72 = 1;
    m_f76 = 2.0f;
    m_f80 = 20.0f;
    m_f84 = 2.0f;
    m_f88 = 0.866f;
    m_f92 = 1.5f;
    m_f96 = 0.8f;
    m_f100 = 7.0f;
    m_f104 = 30.0f;
    m_i108 = 1;
    m_f112 = 1.0f;
    m_f116 = 3.0f;
    m_f120 = 5.0f;
    m_f124 = 8.0f;
    m_f128 = 10.0f;
    m_i132 = 50;
    m_i136 = 50;
    m_i140 = 5;
    m_i144 = 50;
    m_i148 = 2;
    m_i152 = 3;
    m_f156 = 30.0f;
    m_f160 = 30.0f;
    m_f164 = 1.5f;
}

namespace {
const StoredField kAIButesFields[] = {
    AT_STORED_FIELD(AIButes, m_i24, 24, S32),
    AT_STORED_FIELD(AIButes, m_i28, 28, S32),
    AT_STORED_FIELD(AIButes, m_i32, 32, S32),
    AT_STORED_FIELD(AIButes, m_i36, 36, S32),
    AT_STORED_FIELD(AIButes, m_f40, 40, F32),
    AT_STORED_FIELD(AIButes, m_f44, 44, F32),
    AT_STORED_FIELD(AIButes, m_f48, 48, F32),
    AT_STORED_FIELD(AIButes, m_f52, 52, F32),
    AT_STORED_FIELD(AIButes, m_f56, 56, F32),
    AT_STORED_FIELD(AIButes, m_i60, 60, S32),
    AT_STORED_FIELD(AIButes, m_i64, 64, S32),
    AT_STORED_FIELD(AIButes, m_i68, 68, S32),
    AT_STORED_FIELD(AIButes, m_i72, 72, S32),
    AT_STORED_FIELD(AIButes, m_f76, 76, F32),
    AT_STORED_FIELD(AIButes, m_f80, 80, F32),
    AT_STORED_FIELD(AIButes, m_f84, 84, F32),
    AT_STORED_FIELD(AIButes, m_f88, 88, F32),
    AT_STORED_FIELD(AIButes, m_f92, 92, F32),
    AT_STORED_FIELD(AIButes, m_f96, 96, F32),
    AT_STORED_FIELD(AIButes, m_f100, 100, F32),
    AT_STORED_FIELD(AIButes, m_f104, 104, F32),
    AT_STORED_FIELD(AIButes, m_i108, 108, S32),
    AT_STORED_FIELD(AIButes, m_f112, 112, F32),
    AT_STORED_FIELD(AIButes, m_f116, 116, F32),
    AT_STORED_FIELD(AIButes, m_f120, 120, F32),
    AT_STORED_FIELD(AIButes, m_f124, 124, F32),
    AT_STORED_FIELD(AIButes, m_f128, 128, F32),
    AT_STORED_FIELD(AIButes, m_i132, 132, S32),
    AT_STORED_FIELD(AIButes, m_i136, 136, S32),
    AT_STORED_FIELD(AIButes, m_i140, 140, S32),
    AT_STORED_FIELD(AIButes, m_i144, 144, S32),
    AT_STORED_FIELD(AIButes, m_i148, 148, S32),
    AT_STORED_FIELD(AIButes, m_i152, 152, S32),
    AT_STORED_FIELD(AIButes, m_f156, 156, F32),
    AT_STORED_FIELD(AIButes, m_f160, 160, F32),
    AT_STORED_FIELD(AIButes, m_f164, 164, F32),
};
}  // namespace
AT_TRACK_LAYOUT(AIButes, kAIButesFields);

AT_BUTES_STATICS(FightCollisionButes);

void FightCollisionButes::Reset() {
    m_i24 = 2;
    m_f28 = 0.35f;
    m_i32 = 11;
    m_f36 = 0.35f;
    m_i40 = 16;
    m_f44 = 0.2f;
    m_i48 = 2;
    m_f52 = 0.1f;
    m_i56 = 4;
    m_f60 = 0.2f;
    m_i64 = 7;
    m_f68 = 0.2f;
}

namespace {
const StoredField kFightCollisionButesFields[] = {
    AT_STORED_FIELD(FightCollisionButes, m_i24, 24, S32),
    AT_STORED_FIELD(FightCollisionButes, m_f28, 28, F32),
    AT_STORED_FIELD(FightCollisionButes, m_i32, 32, S32),
    AT_STORED_FIELD(FightCollisionButes, m_f36, 36, F32),
    AT_STORED_FIELD(FightCollisionButes, m_i40, 40, S32),
    AT_STORED_FIELD(FightCollisionButes, m_f44, 44, F32),
    AT_STORED_FIELD(FightCollisionButes, m_i48, 48, S32),
    AT_STORED_FIELD(FightCollisionButes, m_f52, 52, F32),
    AT_STORED_FIELD(FightCollisionButes, m_i56, 56, S32),
    AT_STORED_FIELD(FightCollisionButes, m_f60, 60, F32),
    AT_STORED_FIELD(FightCollisionButes, m_i64, 64, S32),
    AT_STORED_FIELD(FightCollisionButes, m_f68, 68, F32),
};
}  // namespace
AT_TRACK_LAYOUT(FightCollisionButes, kFightCollisionButesFields);

AT_BUTES_STATICS(ButtonTriggerButes);

void ButtonTriggerButes::Reset() {
    for (auto& v : m_i24) v = 215;
    m_i36 = 255;
}

namespace {
const StoredField kButtonTriggerButesFields[] = {
    AT_STORED_FIELD(ButtonTriggerButes, m_i24[0], 24, S32),
    AT_STORED_FIELD(ButtonTriggerButes, m_i24[1], 28, S32),
    AT_STORED_FIELD(ButtonTriggerButes, m_i24[2], 32, S32),
    AT_STORED_FIELD(ButtonTriggerButes, m_i36, 36, S32),
};
}  // namespace
AT_TRACK_LAYOUT(ButtonTriggerButes, kButtonTriggerButesFields);

AT_BUTES_STATICS(PlayerAwarenessButes);

void PlayerAwarenessButes::Reset() {
    m_f24 = 0.3f;
    m_f28 = 3.0f;
    m_f32 = 5.0f;
    m_i36 = 15;
    m_f40 = 0.2f;
    m_f44 = 0.4f;
    m_f48 = 0.4f;
    m_f52 = 1.0f;
}

namespace {
const StoredField kPlayerAwarenessButesFields[] = {
    AT_STORED_FIELD(PlayerAwarenessButes, m_f24, 24, F32),
    AT_STORED_FIELD(PlayerAwarenessButes, m_f28, 28, F32),
    AT_STORED_FIELD(PlayerAwarenessButes, m_f32, 32, F32),
    AT_STORED_FIELD(PlayerAwarenessButes, m_i36, 36, S32),
    AT_STORED_FIELD(PlayerAwarenessButes, m_f40, 40, F32),
    AT_STORED_FIELD(PlayerAwarenessButes, m_f44, 44, F32),
    AT_STORED_FIELD(PlayerAwarenessButes, m_f48, 48, F32),
    AT_STORED_FIELD(PlayerAwarenessButes, m_f52, 52, F32),
};
}  // namespace
AT_TRACK_LAYOUT(PlayerAwarenessButes, kPlayerAwarenessButesFields);

AT_BUTES_STATICS(SurfaceSoundRangeButes);

void SurfaceSoundRangeButes::Reset() {
    for (auto& v : m_f24) v = 2.0f;
    m_f36 = 1.0f;
    m_f40 = 3.0f;
    for (auto& v : m_f44) v = 2.0f;
    m_f84 = 3.0f;
    m_f88 = 1.0f;
    for (auto& v : m_f92) v = 2.0f;
    m_f112 = 4.0f;
    m_f116 = 2.0f;
    m_f120 = 2.0f;
    m_f124 = 3.0f;
    m_f128 = 3.0f;
    for (auto& v : m_f132) v = 2.0f;
    for (auto& v : m_f144) v = 3.0f;
    m_f156 = 2.0f;
    m_f160 = 2.0f;
    for (auto& v : m_f164) v = 3.0f;
    for (auto& v : m_f176) v = 2.0f;
    m_f204 = 2.5f;
    for (auto& v : m_f208) v = 2.0f;
    m_f248 = 4.0f;
    m_f252 = 1.0f;
    m_f256 = 1.5f;
    m_f260 = 3.0f;
    m_f264 = 2.0f;
    m_f268 = 3.0f;
    for (auto& v : m_f272) v = 1.0f;
}

namespace {
const StoredField kSurfaceSoundRangeButesFields[] = {
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f24[0], 24, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f24[1], 28, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f24[2], 32, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f36, 36, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f40, 40, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f44[0], 44, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f44[1], 48, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f44[2], 52, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f44[3], 56, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f44[4], 60, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f44[5], 64, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f44[6], 68, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f44[7], 72, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f44[8], 76, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f44[9], 80, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f84, 84, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f88, 88, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f92[0], 92, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f92[1], 96, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f92[2], 100, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f92[3], 104, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f92[4], 108, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f112, 112, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f116, 116, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f120, 120, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f124, 124, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f128, 128, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f132[0], 132, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f132[1], 136, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f132[2], 140, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f144[0], 144, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f144[1], 148, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f144[2], 152, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f156, 156, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f160, 160, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f164[0], 164, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f164[1], 168, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f164[2], 172, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f176[0], 176, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f176[1], 180, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f176[2], 184, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f176[3], 188, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f176[4], 192, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f176[5], 196, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f176[6], 200, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f204, 204, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f208[0], 208, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f208[1], 212, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f208[2], 216, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f208[3], 220, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f208[4], 224, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f208[5], 228, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f208[6], 232, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f208[7], 236, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f208[8], 240, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f208[9], 244, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f248, 248, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f252, 252, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f256, 256, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f260, 260, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f264, 264, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f268, 268, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f272[0], 272, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f272[1], 276, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f272[2], 280, F32),
    AT_STORED_FIELD(SurfaceSoundRangeButes, m_f272[3], 284, F32),
};
}  // namespace
AT_TRACK_LAYOUT(SurfaceSoundRangeButes, kSurfaceSoundRangeButesFields);

AT_BUTES_STATICS(StimulusButes);

void StimulusButes::Reset() {
    m_i24 = 87;
    m_i28 = 0;
    for (auto& v : m_f32) v = 0.0f;
    for (auto& v : m_i52) v = 0;
}

namespace {
const StoredField kStimulusButesFields[] = {
    AT_STORED_FIELD(StimulusButes, m_i24, 24, S32),
    AT_STORED_FIELD(StimulusButes, m_i28, 28, S32),
    AT_STORED_FIELD(StimulusButes, m_f32[0], 32, F32),
    AT_STORED_FIELD(StimulusButes, m_f32[1], 36, F32),
    AT_STORED_FIELD(StimulusButes, m_f32[2], 40, F32),
    AT_STORED_FIELD(StimulusButes, m_f32[3], 44, F32),
    AT_STORED_FIELD(StimulusButes, m_f32[4], 48, F32),
    AT_STORED_FIELD(StimulusButes, m_i52[0], 52, S32),
    AT_STORED_FIELD(StimulusButes, m_i52[1], 56, S32),
    AT_STORED_FIELD(StimulusButes, m_i52[2], 60, S32),
};
}  // namespace
AT_TRACK_LAYOUT(StimulusButes, kStimulusButesFields);

AT_BUTES_STATICS(PunishmentButes);

void PunishmentButes::Reset() {
    m_i24 = 87;
    m_i28 = 0;
    m_i32 = 0;
    m_i36 = 0;
    m_i40 = 7;
    m_i44 = 0;
    m_s48.SetString(nullptr);
}

namespace {
const StoredField kPunishmentButesFields[] = {
    AT_STORED_FIELD(PunishmentButes, m_i24, 24, S32),
    AT_STORED_FIELD(PunishmentButes, m_i28, 28, S32),
    AT_STORED_FIELD(PunishmentButes, m_i32, 32, S32),
    AT_STORED_FIELD(PunishmentButes, m_i36, 36, S32),
    AT_STORED_FIELD(PunishmentButes, m_i40, 40, S32),
    AT_STORED_FIELD(PunishmentButes, m_i44, 44, S32),
    AT_STORED_FIELD(PunishmentButes, m_s48, 48, String),
};
}  // namespace
AT_TRACK_LAYOUT(PunishmentButes, kPunishmentButesFields);

AT_BUTES_STATICS(GlobalSpineControlButes);

void GlobalSpineControlButes::Reset() {
    m_f24 = -10.0f;
    m_f28 = 10.0f;
    m_f32 = -5.0f;
    m_f36 = 5.0f;
    m_f40 = -15.0f;
    m_f44 = 15.0f;
    m_f48 = -10.0f;
    m_f52 = 10.0f;
    m_f56 = -20.0f;
    m_f60 = 20.0f;
    m_f64 = -15.0f;
    m_f68 = 15.0f;
    m_f72 = -20.0f;
    m_f76 = 20.0f;
    m_f80 = -15.0f;
    m_f84 = 15.0f;
    m_f88 = -20.0f;
    m_f92 = 20.0f;
    m_f96 = -15.0f;
    m_f100 = 15.0f;
    m_f104 = 30.0f;
    m_f108 = 40.0f;
    m_f112 = 2.0f;
    m_f116 = 15.0f;
    m_f120 = 150.0f;
}

namespace {
const StoredField kGlobalSpineControlButesFields[] = {
    AT_STORED_FIELD(GlobalSpineControlButes, m_f24, 24, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f28, 28, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f32, 32, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f36, 36, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f40, 40, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f44, 44, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f48, 48, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f52, 52, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f56, 56, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f60, 60, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f64, 64, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f68, 68, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f72, 72, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f76, 76, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f80, 80, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f84, 84, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f88, 88, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f92, 92, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f96, 96, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f100, 100, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f104, 104, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f108, 108, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f112, 112, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f116, 116, F32),
    AT_STORED_FIELD(GlobalSpineControlButes, m_f120, 120, F32),
};
}  // namespace
AT_TRACK_LAYOUT(GlobalSpineControlButes, kGlobalSpineControlButesFields);

AT_BUTES_STATICS(SpineControlWeightButes);

void SpineControlWeightButes::Reset() {
    m_f24 = 500.0f;
    m_f28 = 200.0f;
    m_f32 = 0.3f;
    m_f36 = 0.3f;
    for (auto& v : m_f40) v = 0.4f;
    m_f52 = 0.5f;
    m_f56 = 0.5f;
    m_i60 = 14;
    m_f64 = 120.0f;
    m_f68 = -120.0f;
}

namespace {
const StoredField kSpineControlWeightButesFields[] = {
    AT_STORED_FIELD(SpineControlWeightButes, m_f24, 24, F32),
    AT_STORED_FIELD(SpineControlWeightButes, m_f28, 28, F32),
    AT_STORED_FIELD(SpineControlWeightButes, m_f32, 32, F32),
    AT_STORED_FIELD(SpineControlWeightButes, m_f36, 36, F32),
    AT_STORED_FIELD(SpineControlWeightButes, m_f40[0], 40, F32),
    AT_STORED_FIELD(SpineControlWeightButes, m_f40[1], 44, F32),
    AT_STORED_FIELD(SpineControlWeightButes, m_f40[2], 48, F32),
    AT_STORED_FIELD(SpineControlWeightButes, m_f52, 52, F32),
    AT_STORED_FIELD(SpineControlWeightButes, m_f56, 56, F32),
    AT_STORED_FIELD(SpineControlWeightButes, m_i60, 60, S32),
    AT_STORED_FIELD(SpineControlWeightButes, m_f64, 64, F32),
    AT_STORED_FIELD(SpineControlWeightButes, m_f68, 68, F32),
};
}  // namespace
AT_TRACK_LAYOUT(SpineControlWeightButes, kSpineControlWeightButesFields);

AT_BUTES_STATICS(BikeButes);

void BikeButes::Reset() {
    m_f24 = 0.2f;
    m_f28 = 0.6f;
    m_f32 = 1000.0f;
    m_f36 = 0.01f;
    m_f40 = 0.7f;
    m_f44 = 0.2f;
    m_f48 = 4.0f;
    m_f52 = 45.0f;
    m_f56 = 0.2f;
    m_f60 = 0.2f;
    m_f64 = 3.0f;
    m_f68 = 0.2f;
    m_f72 = 0.08f;
    m_f76 = 0.1f;
    m_f80 = 0.2f;
    m_f84 = 0.3f;
    m_f88 = 0.04f;
    m_f92 = 1.15f;
    m_f96 = 0.5f;
    m_f100 = 0.5f;
    m_f104 = 0.08f;
    m_f108 = 0.01f;
    m_f112 = 0.08f;
    m_f116 = 0.01f;
    m_f120 = 0.18f;
    m_f124 = 0.0f;
    m_f128 = 0.0f;
    m_f132 = 250.0f;
    m_f136 = 72.0f;
}

namespace {
const StoredField kBikeButesFields[] = {
    AT_STORED_FIELD(BikeButes, m_f24, 24, F32),
    AT_STORED_FIELD(BikeButes, m_f28, 28, F32),
    AT_STORED_FIELD(BikeButes, m_f32, 32, F32),
    AT_STORED_FIELD(BikeButes, m_f36, 36, F32),
    AT_STORED_FIELD(BikeButes, m_f40, 40, F32),
    AT_STORED_FIELD(BikeButes, m_f44, 44, F32),
    AT_STORED_FIELD(BikeButes, m_f48, 48, F32),
    AT_STORED_FIELD(BikeButes, m_f52, 52, F32),
    AT_STORED_FIELD(BikeButes, m_f56, 56, F32),
    AT_STORED_FIELD(BikeButes, m_f60, 60, F32),
    AT_STORED_FIELD(BikeButes, m_f64, 64, F32),
    AT_STORED_FIELD(BikeButes, m_f68, 68, F32),
    AT_STORED_FIELD(BikeButes, m_f72, 72, F32),
    AT_STORED_FIELD(BikeButes, m_f76, 76, F32),
    AT_STORED_FIELD(BikeButes, m_f80, 80, F32),
    AT_STORED_FIELD(BikeButes, m_f84, 84, F32),
    AT_STORED_FIELD(BikeButes, m_f88, 88, F32),
    AT_STORED_FIELD(BikeButes, m_f92, 92, F32),
    AT_STORED_FIELD(BikeButes, m_f96, 96, F32),
    AT_STORED_FIELD(BikeButes, m_f100, 100, F32),
    AT_STORED_FIELD(BikeButes, m_f104, 104, F32),
    AT_STORED_FIELD(BikeButes, m_f108, 108, F32),
    AT_STORED_FIELD(BikeButes, m_f112, 112, F32),
    AT_STORED_FIELD(BikeButes, m_f116, 116, F32),
    AT_STORED_FIELD(BikeButes, m_f120, 120, F32),
    AT_STORED_FIELD(BikeButes, m_f124, 124, F32),
    AT_STORED_FIELD(BikeButes, m_f128, 128, F32),
    AT_STORED_FIELD(BikeButes, m_f132, 132, F32),
    AT_STORED_FIELD(BikeButes, m_f136, 136, F32),
};
}  // namespace
AT_TRACK_LAYOUT(BikeButes, kBikeButesFields);

AT_BUTES_STATICS(TrafficButes);

void TrafficButes::Reset() {
    m_i24 = 2;
    m_i28 = 5000;
    m_f32 = 8.0f;
    m_f36 = 0.17f;
}

namespace {
const StoredField kTrafficButesFields[] = {
    AT_STORED_FIELD(TrafficButes, m_i24, 24, S32),
    AT_STORED_FIELD(TrafficButes, m_i28, 28, S32),
    AT_STORED_FIELD(TrafficButes, m_f32, 32, F32),
    AT_STORED_FIELD(TrafficButes, m_f36, 36, F32),
};
}  // namespace
AT_TRACK_LAYOUT(TrafficButes, kTrafficButesFields);

ActionTreeName ActionMapButes::m_MembersClassName("BUTE_CLASS");

namespace {
const StoredField kActionMapButesFields[] = {
    AT_STORED_FIELD(ActionMapButes, m_Requests[0], 24, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[1], 28, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[2], 32, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[3], 36, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[4], 40, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[5], 44, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[6], 48, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[7], 52, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[8], 56, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[9], 60, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[10], 64, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[11], 68, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[12], 72, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[13], 76, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[14], 80, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[15], 84, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[16], 88, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[17], 92, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[18], 96, S32),
    AT_STORED_FIELD(ActionMapButes, m_Requests[19], 100, S32),
};
}  // namespace
AT_TRACK_LAYOUT(ActionMapButes, kActionMapButesFields);
