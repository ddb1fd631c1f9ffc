#include "game/tuning/ObjectButes.h"

#include "game/tuning/GlobalButes.h"

AT_BUTES_STATICS(ObjectButes);

void ObjectButes::Reset() {
    m_i24 = 0;
    m_s28.SetString(nullptr);
    m_i32 = 2;
    m_i36 = 1;
    m_i40 = 0;
    m_i44 = 1;
    m_i48 = 0;
    m_i52 = 0;
    m_i56 = 1;
    m_i60 = 0;
    m_i64 = 0;
    m_f68 = 1.0f;
    m_f72 = 0.5f;
    m_i76 = 10;
    m_i80 = 0;
    m_i84 = 0;
    m_i88 = 0;
    m_f92 = 0.1f;
    m_s96.SetString(nullptr);
    m_s100.SetString(nullptr);
    m_s104.SetString(nullptr);
    m_s108.SetString(nullptr);
    m_s112.SetString(nullptr);
    m_s116.SetString(nullptr);
    m_i120 = 0;
    m_i124 = 0;
    m_i128 = 0;
    m_i132 = 1;
    m_i136 = 0;
    m_f140 = 1.0f;
    m_f144 = 0.0f;
    m_s148.SetString(nullptr);
    m_s152.SetString(nullptr);
    m_i156 = 1;
    m_i164 = -2;
    m_s172.SetString(nullptr);
    m_n176 = ActionTreeName();
    m_n180 = ActionTreeName();
    m_i184 = 0;
    m_n188 = ActionTreeName();
    m_n192 = ActionTreeName();
}

namespace {
const StoredField kObjectButesFields[] = {
    AT_STORED_FIELD(ObjectButes, m_i24, 24, S32),
    AT_STORED_FIELD(ObjectButes, m_s28, 28, String),
    AT_STORED_FIELD(ObjectButes, m_i32, 32, S32),
    AT_STORED_FIELD(ObjectButes, m_i36, 36, S32),
    AT_STORED_FIELD(ObjectButes, m_i40, 40, S32),
    AT_STORED_FIELD(ObjectButes, m_i44, 44, S32),
    AT_STORED_FIELD(ObjectButes, m_i48, 48, S32),
    AT_STORED_FIELD(ObjectButes, m_i52, 52, S32),
    AT_STORED_FIELD(ObjectButes, m_i56, 56, S32),
    AT_STORED_FIELD(ObjectButes, m_i60, 60, S32),
    AT_STORED_FIELD(ObjectButes, m_i64, 64, S32),
    AT_STORED_FIELD(ObjectButes, m_f68, 68, F32),
    AT_STORED_FIELD(ObjectButes, m_f72, 72, F32),
    AT_STORED_FIELD(ObjectButes, m_i76, 76, S32),
    AT_STORED_FIELD(ObjectButes, m_i80, 80, S32),
    AT_STORED_FIELD(ObjectButes, m_i84, 84, S32),
    AT_STORED_FIELD(ObjectButes, m_i88, 88, S32),
    AT_STORED_FIELD(ObjectButes, m_f92, 92, F32),
    AT_STORED_FIELD(ObjectButes, m_s96, 96, String),
    AT_STORED_FIELD(ObjectButes, m_s100, 100, String),
    AT_STORED_FIELD(ObjectButes, m_s104, 104, String),
    AT_STORED_FIELD(ObjectButes, m_s108, 108, String),
    AT_STORED_FIELD(ObjectButes, m_s112, 112, String),
    AT_STORED_FIELD(ObjectButes, m_s116, 116, String),
    AT_STORED_FIELD(ObjectButes, m_i120, 120, S32),
    AT_STORED_FIELD(ObjectButes, m_i124, 124, S32),
    AT_STORED_FIELD(ObjectButes, m_i128, 128, S32),
    AT_STORED_FIELD(ObjectButes, m_i132, 132, S32),
    AT_STORED_FIELD(ObjectButes, m_i136, 136, S32),
    AT_STORED_FIELD(ObjectButes, m_f140, 140, F32),
    AT_STORED_FIELD(ObjectButes, m_f144, 144, F32),
    AT_STORED_FIELD(ObjectButes, m_s148, 148, String),
    AT_STORED_FIELD(ObjectButes, m_s152, 152, String),
    AT_STORED_FIELD(ObjectButes, m_i156, 156, S32),
    AT_STORED_FIELD(ObjectButes, m_i164, 164, S32),
    AT_STORED_FIELD(ObjectButes, m_s172, 172, String),
    AT_STORED_FIELD(ObjectButes, m_n176, 176, Name),
    AT_STORED_FIELD(ObjectButes, m_n180, 180, Name),
    AT_STORED_FIELD(ObjectButes, m_i184, 184, S32),
    AT_STORED_FIELD(ObjectButes, m_n188, 188, Name),
    AT_STORED_FIELD(ObjectButes, m_n192, 192, Name),
};
}  // namespace
AT_TRACK_LAYOUT(ObjectButes, kObjectButesFields);

AT_BUTES_STATICS(ProjectileButes);

void ProjectileButes::Reset() {
    m_f24 = 0.2f;
    m_i28 = 255;
    m_i32 = 255;
    m_i36 = 255;
    m_i40 = 255;
    m_f44 = 0.8f;
    m_i48 = 5;
    m_i52 = 1;
    m_f56 = 10.0f;
    m_f60 = 10.0f;
    m_i64 = 0;
    m_i68 = 87;
    m_i72 = 5000;
    m_f76 = 0.2f;
    m_f80 = 0.4f;
    m_s84.SetString(nullptr);
    m_s88.SetString(nullptr);
    m_f92 = 0.001f;
    m_f96 = 0.2f;
    m_f100 = 0.4f;
    for (auto& v : m_f104) v = -1.0f;
    m_i124 = 0;
    m_f128 = 1.0f;
    m_f132 = 1.0f;
    for (auto& v : m_i136) v = 0;
    m_i152 = 1;
    m_i156 = 1;
    m_f160 = 0.0f;
    m_f164 = 1.0f;
    m_f168 = 0.0f;
    m_f172 = 0.2f;
    m_s176.SetString(nullptr);
    m_s180.SetString(nullptr);
    m_s184.SetString(nullptr);
    m_i188 = 2;
    m_s192.SetString(nullptr);
    m_s196.SetString(nullptr);
    m_i200 = 2;
    m_s204.SetString(nullptr);
    m_i208 = 2;
    m_i212 = 300;
    m_i216 = 0;
    m_f220 = 0.0f;
    m_i224 = 0;
    m_f228 = 30.0f;
    for (auto& v : m_i232) v = 0;
    m_i244 = 1;
    m_f248 = 0.0f;
    m_f252 = 1.0f;
    m_i256 = 0;
    m_f260 = 0.2f;
    m_f264 = 0.03f;
    m_f268 = 0.008f;
    m_f272 = 0.2f;
    m_f276 = 0.0f;
    m_f280 = 0.4f;
    m_f284 = 0.0f;
    m_f288 = 0.0f;
    m_f292 = 0.4f;
    m_f296 = 10.0f;
    m_f300 = 2.0f;
    m_f304 = 0.0f;
    m_i308 = 0;
    m_f312 = 1.0f;
    m_s316.SetString(nullptr);
    m_i320 = 0;
    m_n324 = ActionTreeName();
    m_n328 = ActionTreeName();
    m_n332 = ActionTreeName();
    m_n336 = ActionTreeName();
    m_i340 = 0;
    m_i344 = 0;
    m_c348 = CRGBA{0, 0, 0, 0};
    m_u352 = 65534;
    m_i356 = 0;
    m_u360 = 65534;
    m_u362 = 65534;
    m_i364 = 1;
}

namespace {
const StoredField kProjectileButesFields[] = {
    AT_STORED_FIELD(ProjectileButes, m_f24, 24, F32),
    AT_STORED_FIELD(ProjectileButes, m_i28, 28, S32),
    AT_STORED_FIELD(ProjectileButes, m_i32, 32, S32),
    AT_STORED_FIELD(ProjectileButes, m_i36, 36, S32),
    AT_STORED_FIELD(ProjectileButes, m_i40, 40, S32),
    AT_STORED_FIELD(ProjectileButes, m_f44, 44, F32),
    AT_STORED_FIELD(ProjectileButes, m_i48, 48, S32),
    AT_STORED_FIELD(ProjectileButes, m_i52, 52, S32),
    AT_STORED_FIELD(ProjectileButes, m_f56, 56, F32),
    AT_STORED_FIELD(ProjectileButes, m_f60, 60, F32),
    AT_STORED_FIELD(ProjectileButes, m_i64, 64, S32),
    AT_STORED_FIELD(ProjectileButes, m_i68, 68, S32),
    AT_STORED_FIELD(ProjectileButes, m_i72, 72, S32),
    AT_STORED_FIELD(ProjectileButes, m_f76, 76, F32),
    AT_STORED_FIELD(ProjectileButes, m_f80, 80, F32),
    AT_STORED_FIELD(ProjectileButes, m_s84, 84, String),
    AT_STORED_FIELD(ProjectileButes, m_s88, 88, String),
    AT_STORED_FIELD(ProjectileButes, m_f92, 92, F32),
    AT_STORED_FIELD(ProjectileButes, m_f96, 96, F32),
    AT_STORED_FIELD(ProjectileButes, m_f100, 100, F32),
    AT_STORED_FIELD(ProjectileButes, m_f104[0], 104, F32),
    AT_STORED_FIELD(ProjectileButes, m_f104[1], 108, F32),
    AT_STORED_FIELD(ProjectileButes, m_f104[2], 112, F32),
    AT_STORED_FIELD(ProjectileButes, m_f104[3], 116, F32),
    AT_STORED_FIELD(ProjectileButes, m_f104[4], 120, F32),
    AT_STORED_FIELD(ProjectileButes, m_i124, 124, S32),
    AT_STORED_FIELD(ProjectileButes, m_f128, 128, F32),
    AT_STORED_FIELD(ProjectileButes, m_f132, 132, F32),
    AT_STORED_FIELD(ProjectileButes, m_i136[0], 136, S32),
    AT_STORED_FIELD(ProjectileButes, m_i136[1], 140, S32),
    AT_STORED_FIELD(ProjectileButes, m_i136[2], 144, S32),
    AT_STORED_FIELD(ProjectileButes, m_i136[3], 148, S32),
    AT_STORED_FIELD(ProjectileButes, m_i152, 152, S32),
    AT_STORED_FIELD(ProjectileButes, m_i156, 156, S32),
    AT_STORED_FIELD(ProjectileButes, m_f160, 160, F32),
    AT_STORED_FIELD(ProjectileButes, m_f164, 164, F32),
    AT_STORED_FIELD(ProjectileButes, m_f168, 168, F32),
    AT_STORED_FIELD(ProjectileButes, m_f172, 172, F32),
    AT_STORED_FIELD(ProjectileButes, m_s176, 176, String),
    AT_STORED_FIELD(ProjectileButes, m_s180, 180, String),
    AT_STORED_FIELD(ProjectileButes, m_s184, 184, String),
    AT_STORED_FIELD(ProjectileButes, m_i188, 188, S32),
    AT_STORED_FIELD(ProjectileButes, m_s192, 192, String),
    AT_STORED_FIELD(ProjectileButes, m_s196, 196, String),
    AT_STORED_FIELD(ProjectileButes, m_i200, 200, S32),
    AT_STORED_FIELD(ProjectileButes, m_s204, 204, String),
    AT_STORED_FIELD(ProjectileButes, m_i208, 208, S32),
    AT_STORED_FIELD(ProjectileButes, m_i212, 212, S32),
    AT_STORED_FIELD(ProjectileButes, m_i216, 216, S32),
    AT_STORED_FIELD(ProjectileButes, m_f220, 220, F32),
    AT_STORED_FIELD(ProjectileButes, m_i224, 224, S32),
    AT_STORED_FIELD(ProjectileButes, m_f228, 228, F32),
    AT_STORED_FIELD(ProjectileButes, m_i232[0], 232, S32),
    AT_STORED_FIELD(ProjectileButes, m_i232[1], 236, S32),
    AT_STORED_FIELD(ProjectileButes, m_i232[2], 240, S32),
    AT_STORED_FIELD(ProjectileButes, m_i244, 244, S32),
    AT_STORED_FIELD(ProjectileButes, m_f248, 248, F32),
    AT_STORED_FIELD(ProjectileButes, m_f252, 252, F32),
    AT_STORED_FIELD(ProjectileButes, m_i256, 256, S32),
    AT_STORED_FIELD(ProjectileButes, m_f260, 260, F32),
    AT_STORED_FIELD(ProjectileButes, m_f264, 264, F32),
    AT_STORED_FIELD(ProjectileButes, m_f268, 268, F32),
    AT_STORED_FIELD(ProjectileButes, m_f272, 272, F32),
    AT_STORED_FIELD(ProjectileButes, m_f276, 276, F32),
    AT_STORED_FIELD(ProjectileButes, m_f280, 280, F32),
    AT_STORED_FIELD(ProjectileButes, m_f284, 284, F32),
    AT_STORED_FIELD(ProjectileButes, m_f288, 288, F32),
    AT_STORED_FIELD(ProjectileButes, m_f292, 292, F32),
    AT_STORED_FIELD(ProjectileButes, m_f296, 296, F32),
    AT_STORED_FIELD(ProjectileButes, m_f300, 300, F32),
    AT_STORED_FIELD(ProjectileButes, m_f304, 304, F32),
    AT_STORED_FIELD(ProjectileButes, m_i308, 308, S32),
    AT_STORED_FIELD(ProjectileButes, m_f312, 312, F32),
    AT_STORED_FIELD(ProjectileButes, m_s316, 316, String),
    AT_STORED_FIELD(ProjectileButes, m_i320, 320, S32),
    AT_STORED_FIELD(ProjectileButes, m_n324, 324, Name),
    AT_STORED_FIELD(ProjectileButes, m_n328, 328, Name),
    AT_STORED_FIELD(ProjectileButes, m_n332, 332, Name),
    AT_STORED_FIELD(ProjectileButes, m_n336, 336, Name),
    AT_STORED_FIELD(ProjectileButes, m_i340, 340, S32),
    AT_STORED_FIELD(ProjectileButes, m_i344, 344, S32),
    AT_STORED_FIELD(ProjectileButes, m_c348.red, 348, U8),
    AT_STORED_FIELD(ProjectileButes, m_c348.green, 349, U8),
    AT_STORED_FIELD(ProjectileButes, m_c348.blue, 350, U8),
    AT_STORED_FIELD(ProjectileButes, m_c348.alpha, 351, U8),
    AT_STORED_FIELD(ProjectileButes, m_u352, 352, U16),
    AT_STORED_FIELD(ProjectileButes, m_i356, 356, S32),
    AT_STORED_FIELD(ProjectileButes, m_u360, 360, U16),
    AT_STORED_FIELD(ProjectileButes, m_u362, 362, U16),
    AT_STORED_FIELD(ProjectileButes, m_i364, 364, S32),
};
}  // namespace
AT_TRACK_LAYOUT(ProjectileButes, kProjectileButesFields);

AT_BUTES_STATICS(CrosshairButes);

void CrosshairButes::Reset() {
    m_s24.SetString(nullptr);
    m_f28 = 1.0f;
    for (auto& v : m_i32) v = 255;
    m_i64 = -1;
}

namespace {
const StoredField kCrosshairButesFields[] = {
    AT_STORED_FIELD(CrosshairButes, m_s24, 24, String),
    AT_STORED_FIELD(CrosshairButes, m_f28, 28, F32),
    AT_STORED_FIELD(CrosshairButes, m_i32[0], 32, S32),
    AT_STORED_FIELD(CrosshairButes, m_i32[1], 36, S32),
    AT_STORED_FIELD(CrosshairButes, m_i32[2], 40, S32),
    AT_STORED_FIELD(CrosshairButes, m_i32[3], 44, S32),
    AT_STORED_FIELD(CrosshairButes, m_i32[4], 48, S32),
    AT_STORED_FIELD(CrosshairButes, m_i32[5], 52, S32),
    AT_STORED_FIELD(CrosshairButes, m_i32[6], 56, S32),
    AT_STORED_FIELD(CrosshairButes, m_i32[7], 60, S32),
    AT_STORED_FIELD(CrosshairButes, m_i64, 64, S32),
};
}  // namespace
AT_TRACK_LAYOUT(CrosshairButes, kCrosshairButesFields);

AT_BUTES_STATICS(PropButes);

void PropButes::Reset() {
    m_i24 = 0;
    m_i28 = 1;
    m_i32 = 1;
    m_i36 = 1;
    m_f40 = 4.0f;
    m_i44 = 0;
    m_n48 = ActionTreeName();
    m_n52 = ActionTreeName();
    m_i56 = 0;
    m_n60 = ActionTreeName();
    m_n64 = ActionTreeName();
    m_i68 = 0;
    m_n72 = ActionTreeName();
    m_n76 = ActionTreeName();
    m_i80 = 0;
    m_s84.SetString(nullptr);
    m_n88 = ActionTreeName();
    m_n92 = ActionTreeName();
    m_n96 = ActionTreeName();
    m_i100 = 0;
    m_s104.SetString(nullptr);
    m_s108.SetString(nullptr);
    m_s112.SetString(nullptr);
    m_i116 = 1;
    m_i120 = 1;
    m_i124 = 1;
    m_i128 = 1;
    m_f132 = 2.0f;
    m_i136 = 0;
    m_i140 = 1;
    m_i144 = 1;
    m_n148 = ActionTreeName();
    m_i152 = 0;
    m_i156 = 0;
    m_i160 = 0;
    m_i164 = -1;
    m_i168 = 0;
    m_i172 = 0;
    m_i176 = 1;
}

namespace {
const StoredField kPropButesFields[] = {
    AT_STORED_FIELD(PropButes, m_i24, 24, S32),
    AT_STORED_FIELD(PropButes, m_i28, 28, S32),
    AT_STORED_FIELD(PropButes, m_i32, 32, S32),
    AT_STORED_FIELD(PropButes, m_i36, 36, S32),
    AT_STORED_FIELD(PropButes, m_f40, 40, F32),
    AT_STORED_FIELD(PropButes, m_i44, 44, S32),
    AT_STORED_FIELD(PropButes, m_n48, 48, Name),
    AT_STORED_FIELD(PropButes, m_n52, 52, Name),
    AT_STORED_FIELD(PropButes, m_i56, 56, S32),
    AT_STORED_FIELD(PropButes, m_n60, 60, Name),
    AT_STORED_FIELD(PropButes, m_n64, 64, Name),
    AT_STORED_FIELD(PropButes, m_i68, 68, S32),
    AT_STORED_FIELD(PropButes, m_n72, 72, Name),
    AT_STORED_FIELD(PropButes, m_n76, 76, Name),
    AT_STORED_FIELD(PropButes, m_i80, 80, S32),
    AT_STORED_FIELD(PropButes, m_s84, 84, String),
    AT_STORED_FIELD(PropButes, m_n88, 88, Name),
    AT_STORED_FIELD(PropButes, m_n92, 92, Name),
    AT_STORED_FIELD(PropButes, m_n96, 96, Name),
    AT_STORED_FIELD(PropButes, m_i100, 100, S32),
    AT_STORED_FIELD(PropButes, m_s104, 104, String),
    AT_STORED_FIELD(PropButes, m_s108, 108, String),
    AT_STORED_FIELD(PropButes, m_s112, 112, String),
    AT_STORED_FIELD(PropButes, m_i116, 116, S32),
    AT_STORED_FIELD(PropButes, m_i120, 120, S32),
    AT_STORED_FIELD(PropButes, m_i124, 124, S32),
    AT_STORED_FIELD(PropButes, m_i128, 128, S32),
    AT_STORED_FIELD(PropButes, m_f132, 132, F32),
    AT_STORED_FIELD(PropButes, m_i136, 136, S32),
    AT_STORED_FIELD(PropButes, m_i140, 140, S32),
    AT_STORED_FIELD(PropButes, m_i144, 144, S32),
    AT_STORED_FIELD(PropButes, m_n148, 148, Name),
    AT_STORED_FIELD(PropButes, m_i152, 152, S32),
    AT_STORED_FIELD(PropButes, m_i156, 156, S32),
    AT_STORED_FIELD(PropButes, m_i160, 160, S32),
    AT_STORED_FIELD(PropButes, m_i164, 164, S32),
    AT_STORED_FIELD(PropButes, m_i168, 168, S32),
    AT_STORED_FIELD(PropButes, m_i172, 172, S32),
    AT_STORED_FIELD(PropButes, m_i176, 176, S32),
};
}  // namespace
AT_TRACK_LAYOUT(PropButes, kPropButesFields);

AT_BUTES_STATICS(PropExtraButes);

void PropExtraButes::Reset() {
    for (auto& v : m_i24) v = 1;
}

namespace {
const StoredField kPropExtraButesFields[] = {
    AT_STORED_FIELD(PropExtraButes, m_i24[0], 24, S32),
    AT_STORED_FIELD(PropExtraButes, m_i24[1], 28, S32),
    AT_STORED_FIELD(PropExtraButes, m_i24[2], 32, S32),
    AT_STORED_FIELD(PropExtraButes, m_i24[3], 36, S32),
    AT_STORED_FIELD(PropExtraButes, m_i24[4], 40, S32),
    AT_STORED_FIELD(PropExtraButes, m_i24[5], 44, S32),
    AT_STORED_FIELD(PropExtraButes, m_i24[6], 48, S32),
    AT_STORED_FIELD(PropExtraButes, m_i24[7], 52, S32),
    AT_STORED_FIELD(PropExtraButes, m_i24[8], 56, S32),
    AT_STORED_FIELD(PropExtraButes, m_i24[9], 60, S32),
};
}  // namespace
AT_TRACK_LAYOUT(PropExtraButes, kPropExtraButesFields);

AT_BUTES_STATICS(PickupButes);

void PickupButes::Reset() {
    m_i24 = 0;
    m_f28 = 30.0f;
    m_i32 = 1;
    m_f36 = 30.0f;
    m_i40 = 1;
    m_i44 = 0;
    m_i48 = 1;
}

namespace {
const StoredField kPickupButesFields[] = {
    AT_STORED_FIELD(PickupButes, m_i24, 24, S32),
    AT_STORED_FIELD(PickupButes, m_f28, 28, F32),
    AT_STORED_FIELD(PickupButes, m_i32, 32, S32),
    AT_STORED_FIELD(PickupButes, m_f36, 36, F32),
    AT_STORED_FIELD(PickupButes, m_i40, 40, S32),
    AT_STORED_FIELD(PickupButes, m_i44, 44, S32),
    AT_STORED_FIELD(PickupButes, m_i48, 48, S32),
};
}  // namespace
AT_TRACK_LAYOUT(PickupButes, kPickupButesFields);

AT_BUTES_STATICS(PickupListButes);

void PickupListButes::Reset() {
    m_s24.SetString(nullptr);
    m_f28 = 1.0f;
    m_s32.SetString(nullptr);
    m_f36 = 0.0f;
    m_s40.SetString(nullptr);
    m_f44 = 0.0f;
    m_s48.SetString(nullptr);
    m_f52 = 0.0f;
    m_s56.SetString(nullptr);
    m_f60 = 0.0f;
    m_s64.SetString(nullptr);
    m_f68 = 0.0f;
    m_s72.SetString(nullptr);
    m_f76 = 0.0f;
}

namespace {
const StoredField kPickupListButesFields[] = {
    AT_STORED_FIELD(PickupListButes, m_s24, 24, String),
    AT_STORED_FIELD(PickupListButes, m_f28, 28, F32),
    AT_STORED_FIELD(PickupListButes, m_s32, 32, String),
    AT_STORED_FIELD(PickupListButes, m_f36, 36, F32),
    AT_STORED_FIELD(PickupListButes, m_s40, 40, String),
    AT_STORED_FIELD(PickupListButes, m_f44, 44, F32),
    AT_STORED_FIELD(PickupListButes, m_s48, 48, String),
    AT_STORED_FIELD(PickupListButes, m_f52, 52, F32),
    AT_STORED_FIELD(PickupListButes, m_s56, 56, String),
    AT_STORED_FIELD(PickupListButes, m_f60, 60, F32),
    AT_STORED_FIELD(PickupListButes, m_s64, 64, String),
    AT_STORED_FIELD(PickupListButes, m_f68, 68, F32),
    AT_STORED_FIELD(PickupListButes, m_s72, 72, String),
    AT_STORED_FIELD(PickupListButes, m_f76, 76, F32),
};
}  // namespace
AT_TRACK_LAYOUT(PickupListButes, kPickupListButesFields);

AT_BUTES_STATICS(TaggingButes);

void TaggingButes::Reset() {
    m_f24 = 0.7f;
    m_f28 = 0.35f;
    m_f32 = 1.5f;
    m_f36 = 0.75f;
    m_f40 = 4.0f;
    m_f44 = 2.0f;
    m_f48 = 10.0f;
    m_f52 = 0.333f;
    m_f56 = 60.0f;
    m_f60 = 3.0f;
}

namespace {
const StoredField kTaggingButesFields[] = {
    AT_STORED_FIELD(TaggingButes, m_f24, 24, F32),
    AT_STORED_FIELD(TaggingButes, m_f28, 28, F32),
    AT_STORED_FIELD(TaggingButes, m_f32, 32, F32),
    AT_STORED_FIELD(TaggingButes, m_f36, 36, F32),
    AT_STORED_FIELD(TaggingButes, m_f40, 40, F32),
    AT_STORED_FIELD(TaggingButes, m_f44, 44, F32),
    AT_STORED_FIELD(TaggingButes, m_f48, 48, F32),
    AT_STORED_FIELD(TaggingButes, m_f52, 52, F32),
    AT_STORED_FIELD(TaggingButes, m_f56, 56, F32),
    AT_STORED_FIELD(TaggingButes, m_f60, 60, F32),
};
}  // namespace
AT_TRACK_LAYOUT(TaggingButes, kTaggingButesFields);

AT_BUTES_STATICS(PhotoButes);

void PhotoButes::Reset() {
    m_i24 = 100;
    m_i28 = 100;
    m_i32 = 100;
    m_i36 = 540;
    m_i40 = 348;
    m_i44 = 420;
    m_i48 = 370;
    m_i52 = 420;
    m_i56 = 400;
    m_i60 = 320;
    m_i64 = 370;
    m_i68 = 270;
    m_i72 = 260;
    m_i76 = 128;
    m_i80 = 22;
    m_i84 = 6;
    m_i88 = 200;
    m_i92 = 50;
    m_i96 = 50;
    m_i100 = 200;
    for (auto& v : m_i104) v = 180;
    m_i116 = 200;
    for (auto& v : m_i120) v = 180;
    m_i132 = 200;
}

namespace {
const StoredField kPhotoButesFields[] = {
    AT_STORED_FIELD(PhotoButes, m_i24, 24, S32),
    AT_STORED_FIELD(PhotoButes, m_i28, 28, S32),
    AT_STORED_FIELD(PhotoButes, m_i32, 32, S32),
    AT_STORED_FIELD(PhotoButes, m_i36, 36, S32),
    AT_STORED_FIELD(PhotoButes, m_i40, 40, S32),
    AT_STORED_FIELD(PhotoButes, m_i44, 44, S32),
    AT_STORED_FIELD(PhotoButes, m_i48, 48, S32),
    AT_STORED_FIELD(PhotoButes, m_i52, 52, S32),
    AT_STORED_FIELD(PhotoButes, m_i56, 56, S32),
    AT_STORED_FIELD(PhotoButes, m_i60, 60, S32),
    AT_STORED_FIELD(PhotoButes, m_i64, 64, S32),
    AT_STORED_FIELD(PhotoButes, m_i68, 68, S32),
    AT_STORED_FIELD(PhotoButes, m_i72, 72, S32),
    AT_STORED_FIELD(PhotoButes, m_i76, 76, S32),
    AT_STORED_FIELD(PhotoButes, m_i80, 80, S32),
    AT_STORED_FIELD(PhotoButes, m_i84, 84, S32),
    AT_STORED_FIELD(PhotoButes, m_i88, 88, S32),
    AT_STORED_FIELD(PhotoButes, m_i92, 92, S32),
    AT_STORED_FIELD(PhotoButes, m_i96, 96, S32),
    AT_STORED_FIELD(PhotoButes, m_i100, 100, S32),
    AT_STORED_FIELD(PhotoButes, m_i104[0], 104, S32),
    AT_STORED_FIELD(PhotoButes, m_i104[1], 108, S32),
    AT_STORED_FIELD(PhotoButes, m_i104[2], 112, S32),
    AT_STORED_FIELD(PhotoButes, m_i116, 116, S32),
    AT_STORED_FIELD(PhotoButes, m_i120[0], 120, S32),
    AT_STORED_FIELD(PhotoButes, m_i120[1], 124, S32),
    AT_STORED_FIELD(PhotoButes, m_i120[2], 128, S32),
    AT_STORED_FIELD(PhotoButes, m_i132, 132, S32),
};
}  // namespace
AT_TRACK_LAYOUT(PhotoButes, kPhotoButesFields);

AT_BUTES_STATICS(FrisbeeButes);

void FrisbeeButes::Reset() {
    m_f24 = 1.0f;
    m_f28 = 15.0f;
    m_f32 = 0.02f;
    m_f36 = 0.99f;
    m_f40 = 0.9f;
    m_f44 = -9.8f;
    m_f48 = 0.2f;
    m_f52 = 3.0f;
    m_f56 = 0.05f;
    m_f60 = 3.0f;
}

namespace {
const StoredField kFrisbeeButesFields[] = {
    AT_STORED_FIELD(FrisbeeButes, m_f24, 24, F32),
    AT_STORED_FIELD(FrisbeeButes, m_f28, 28, F32),
    AT_STORED_FIELD(FrisbeeButes, m_f32, 32, F32),
    AT_STORED_FIELD(FrisbeeButes, m_f36, 36, F32),
    AT_STORED_FIELD(FrisbeeButes, m_f40, 40, F32),
    AT_STORED_FIELD(FrisbeeButes, m_f44, 44, F32),
    AT_STORED_FIELD(FrisbeeButes, m_f48, 48, F32),
    AT_STORED_FIELD(FrisbeeButes, m_f52, 52, F32),
    AT_STORED_FIELD(FrisbeeButes, m_f56, 56, F32),
    AT_STORED_FIELD(FrisbeeButes, m_f60, 60, F32),
};
}  // namespace
AT_TRACK_LAYOUT(FrisbeeButes, kFrisbeeButesFields);

AT_BUTES_STATICS(MiscGameButes);

void MiscGameButes::Reset() {
    m_f24 = 1.0f;
}

namespace {
const StoredField kMiscGameButesFields[] = {
    AT_STORED_FIELD(MiscGameButes, m_f24, 24, F32),
};
}  // namespace
AT_TRACK_LAYOUT(MiscGameButes, kMiscGameButesFields);

// Hidden fields.

namespace {

// interim(game/effects): no effect definition manager yet; every effect name
// gives "none".
uint16_t EffectIdFromName(const char*) { return 0xFFFF; }
// interim(game/audio): no sound-effect table yet; every sound name gives 0.
int32_t SfxIdFromName(const char*) { return 0; }

constexpr uint16_t kEffectNotDerived = 0xFFFE;
constexpr uint16_t kEffectNone = 0xFFFF;

void DeriveEffect(uint16_t& id, const ActionTreeString& name) {
    if (id != kEffectNotDerived) return;
    id = kEffectNone;
    if (name.GetString() != nullptr) id = EffectIdFromName(name.GetString());
}

}  // namespace

void ObjectButes::InitHidden() {
    if (!m_bProjectileDerived) {
        m_bProjectileDerived = true;
        m_pProjectileButes = ProjectileButes::s_pProjectileButes;
        if (const char* projectile = m_s104.GetString()) {
            ActionTreeName names[3] = {ActionTreeName("Weapons"), ActionTreeName("Projectiles"),
                                       ActionTreeName(projectile)};
            m_pProjectileButes = static_cast<const ProjectileButes*>(
                GlobalButes::Find(ActionTreeNamePath(3, names), ProjectileButes::m_MembersClassName));
        }
    }
    if (m_i164 == -2) {
        const char* weapon = m_s108.GetString();
        m_i164 = weapon != nullptr && s_pFindWeaponModel != nullptr ? s_pFindWeaponModel(weapon) : -1;
    }
    if (m_pPickupButes == nullptr && m_s116.GetString() != nullptr) {
        ActionTreeName names[2] = {ActionTreeName("PickupData"), ActionTreeName(m_s116.GetString())};
        m_pPickupButes = static_cast<const PickupButes*>(
            GlobalButes::Find(ActionTreeNamePath(2, names), PickupButes::m_MembersClassName));
    }
}

void ProjectileButes::InitHidden() {
    if (m_i356 == 0 && m_s192.GetString() != nullptr) m_i356 = static_cast<int32_t>(HashUCstring(m_s192.GetString()));
    DeriveEffect(m_u352, m_s176);
    if (m_i364 == 1) {
        m_i364 = 0;
        if (m_s196.GetString() != nullptr) m_i364 = SfxIdFromName(m_s196.GetString());
    }
    if (m_c348.alpha == 0) {
        m_c348 = CRGBA{static_cast<uint8_t>(m_i28), static_cast<uint8_t>(m_i32), static_cast<uint8_t>(m_i36),
                       static_cast<uint8_t>(m_i40)};
    }
    DeriveEffect(m_u360, m_s84);
    DeriveEffect(m_u362, m_s88);
}

CRGBA ProjectileButes::GetStreakColor() {
    InitHidden();
    return m_c348;
}

PropExtraButes::~PropExtraButes() { delete[] m_pThresholds; }

void PropExtraButes::InitHidden() {
    if (m_pThresholds != nullptr) return;
    m_pThresholds = new int32_t[10];
    for (int i = 0; i < 10; ++i) m_pThresholds[i] = m_i24[i];
}
