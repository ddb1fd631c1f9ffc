/*
 * Lets scripts build and drive the screen of the current arcade cabinet. CreateLayer hands out the
 * layer id that later calls take as argument 0, and Layer_AddSprite the sprite index they take as
 * argument 1, so a script has to create in that order. Arguments are counted from 0, and a
 * command's return value is the number of results it pushed. The state lives in the cabinet, which
 * is looked up again on each call, so nothing is kept here between calls. Sprite angles are
 * degrees on the script side and radians in the sprite.
 */
#include "game/script/commands/ArcadeCommands.h"

#include <cmath>

#include "engine/script/LuaParam.h"
#include "game/minigames/arcade/MGArcade.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/commands/CommandNames.h"

namespace {

using Sprite = MGArcade::GameSprite;
using Layer = MGArcade::GameLayer;

constexpr float kPi = 3.1415927f;
// Rotation setters multiply by the first and getters by the second: 90 degrees is stored as about
// 1.5708 and read back as 90.
constexpr float kToRadians = kPi / 180.0f, kToDegrees = 180.0f / kPi;

MGArcade* Cabinet() { return MGArcade::Current(); }

// Null when there is no cabinet, so callers test the result before use. A missing id is looked up
// as -1.
Layer* LayerArg(lua_State* L) {
    MGArcade* game = Cabinet();
    return game != nullptr ? game->m_Screen.GetLayer(LuaParam::GetInt(L, 0, -1)) : nullptr;
}

// A sprite takes two arguments, the layer id at i and the sprite index at i + 1. Commands on two
// sprites therefore read the second one from argument 2.
Sprite* SpriteArg(lua_State* L, int i = 0) {
    MGArcade* game = Cabinet();
    return game != nullptr ? game->Sprite(LuaParam::GetInt(L, i, -1), LuaParam::GetInt(L, i + 1, -1)) : nullptr;
}

// Channels keep their low eight bits and are not clamped: 256 becomes 0 and -1 becomes 255.
// Without alpha the colour is fully opaque.
CRGBA ColourArgs(lua_State* L, int first, bool withAlpha) {
    const auto byte = [&](int i) { return uint8_t(LuaParam::GetInt(L, i, 0) & 0xFF); };
    return CRGBA(byte(first), byte(first + 1), byte(first + 2), withAlpha ? byte(first + 3) : uint8_t(255));
}

CVector2D PairArgs(lua_State* L, int first) {
    return CVector2D(LuaParam::GetFloat(L, first, 0.0f), LuaParam::GetFloat(L, first + 1, 0.0f));
}

// A function argument binds it; nil lets go of the one bound before.
void Bind(lua_State* L, int i, ScriptFunction& kept) {
    // An argument that is neither a function nor nil leaves the bound function in place.
    if (LuaParam::IsFunction(L, i)) {
        LuaParam::GetFunction(L, i, kept);
    } else if (LuaParam::IsNil(L, i)) {
        kept.Release();
    }
}

// Null pushes two zeros, so the script gets two results whether or not the lookup worked.
int PushPair(lua_State* L, const CVector2D* v) {
    LuaParam::PushFloat(L, v != nullptr ? v->x : 0.0f);
    LuaParam::PushFloat(L, v != nullptr ? v->y : 0.0f);
    return 2;
}

int PushOne(lua_State* L, float value) {
    LuaParam::PushFloat(L, value);
    return 1;
}

// Setters of one sprite pair: the field given by member.
int SetSpritePair(lua_State* L, CVector2D Sprite::*member) {
    // The values start at argument 2, behind the layer id and the sprite index.
    if (Sprite* s = SpriteArg(L)) s->*member = PairArgs(L, 2);
    return 0;
}

int GetSpritePair(lua_State* L, CVector2D Sprite::*member) {
    const Sprite* s = SpriteArg(L);
    // The member's address is taken only once the sprite is known to exist; otherwise PushPair
    // gets null and answers 0, 0.
    return PushPair(L, s != nullptr ? &(s->*member) : nullptr);
}

int SetLayerPair(lua_State* L, CVector2D Layer::*member) {
    // Only the layer id comes first here, so the values start at argument 1.
    if (Layer* layer = LayerArg(L)) layer->*member = PairArgs(L, 1);
    return 0;
}

// Takes off or adds whole turns until the angle lies between -pi and pi: 270 degrees, about 4.712,
// becomes about -1.571.
float WrapRadians(float angle) {
    while (angle > kPi) angle -= 2.0f * kPi;
    while (angle < -kPi) angle += 2.0f * kPi;
    return angle;
}

}  // namespace

int cmdMGArcadeStart(lua_State*) { return 0; }

int cmdMGArcade_LoadTextures(lua_State* L) {
    MGArcade* game = Cabinet();
    if (game == nullptr) return 0;
    // A null name loads nothing; the command's own name goes along with the argument index.
    if (const char* name = GetArchiveEntryName(L, 0, "MGArcade_LoadTextures")) game->Script_LoadTXD(name);
    return 0;
}

int cmdMGArcade_GetTextureID(lua_State* L) {
    MGArcade* game = Cabinet();
    const char* name = LuaParam::GetString(L, 0, nullptr);
    // The mask is optional, and null is passed on when the script gives only the texture name.
    const char* mask = LuaParam::GetParamCount(L) >= 2 ? LuaParam::GetString(L, 1, nullptr) : nullptr;
    // Without a cabinet or a name the answer is -1, the same value Layer_SetTexture and
    // Sprite_SetTexture use for a missing id.
    LuaParam::PushInt(L, game != nullptr && name != nullptr ? game->Script_GetTextureID(name, mask) : -1);
    return 1;
}

int cmdMGArcade_LoadSounds(lua_State* L) {
    MGArcade* game = Cabinet();
    if (game == nullptr) return 0;
    if (const char* name = GetArchiveEntryName(L, 0, "MGArcade_LoadSounds")) game->Script_LoadBNK(name);
    return 0;
}

int cmdMGArcade_GetSoundID(lua_State* L) {
    MGArcade* game = Cabinet();
    const char* name = LuaParam::GetString(L, 0, nullptr);
    LuaParam::PushInt(L, game != nullptr && name != nullptr ? game->Script_GetSoundID(name) : -1);
    return 1;
}

int cmdMGArcade_InitScreen(lua_State* L) {
    MGArcade* game = Cabinet();
    if (game == nullptr) return 0;
    game->m_Screen.background = ColourArgs(L, 0, false);
    // The count is checked first, so leaving out the fourth argument keeps the callback already
    // bound, while an explicit nil releases it.
    if (LuaParam::GetParamCount(L) >= 4) Bind(L, 3, game->m_Screen.callback);
    return 0;
}

int cmdMGArcade_SetFont(lua_State* L) {
    if (MGArcade* game = Cabinet()) {
        game->m_Screen.font = LuaParam::GetInt(L, 0, 0);
        // A missing scale falls back to 1, not 0, so the text keeps its size.
        game->m_Screen.textScale = LuaParam::GetFloat(L, 1, 1.0f);
    }
    return 0;
}

int cmdMGArcade_DrawText(lua_State* L) {
    MGArcade* game = Cabinet();
    const char* key = LuaParam::GetString(L, 2, nullptr);
    // The key is the third argument, between the position and two further numbers; without it no
    // text is added.
    if (game != nullptr && key != nullptr) {
        game->m_Screen.AddText(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f), key,
                               LuaParam::GetFloat(L, 3, 0.0f), LuaParam::GetFloat(L, 4, 0.0f));
    }
    return 0;
}

int cmdMGArcade_CreateLayer(lua_State* L) {
    MGArcade* game = Cabinet();
    if (game == nullptr) {
        LuaParam::PushInt(L, -1);
        return 1;
    }
    Layer* layer = game->NewLayer();
    // AddLayer is called even when NewLayer gave null, and its result is what the script receives;
    // the test below only guards the layer's fields.
    const int id = game->m_Screen.AddLayer(layer);
    if (layer != nullptr) {
        const float w = LuaParam::GetFloat(L, 0, 0.0f), h = LuaParam::GetFloat(L, 1, 0.0f);
        layer->size = CVector2D(w, h);
        // Starts the offset at minus half the size: a 320 by 240 layer gets -160, -120.
        // Layer_SetOffset can replace it later.
        layer->offset = CVector2D(-0.5f * w, -0.5f * h);
        // The callback is argument 3; argument 2 is not read.
        if (LuaParam::GetParamCount(L) >= 4) Bind(L, 3, layer->callback);
    }
    LuaParam::PushInt(L, id);
    return 1;
}

int cmdMGArcade_Layer_SetOffset(lua_State* L) { return SetLayerPair(L, &Layer::offset); }
int cmdMGArcade_Layer_SetPos(lua_State* L) { return SetLayerPair(L, &Layer::position); }
int cmdMGArcade_Layer_SetScale(lua_State* L) { return SetLayerPair(L, &Layer::scale); }

int cmdMGArcade_Layer_SetCol(lua_State* L) {
    // A missing alpha reads as 0 here, not as 255, so scripts should pass all four channels.
    if (Layer* layer = LayerArg(L)) layer->colour = ColourArgs(L, 1, true);
    return 0;
}

int cmdMGArcade_Layer_SetTexture(lua_State* L) {
    if (Layer* layer = LayerArg(L)) layer->texture = LuaParam::GetInt(L, 1, -1);
    return 0;
}

int cmdMGArcade_Layer_AddSprite(lua_State* L) {
    Layer* layer = LayerArg(L);
    const int index = layer != nullptr ? layer->AddSprite() : -1;
    // A negative index means no sprite was added, so there is nothing to bind to and the index is
    // pushed as it is.
    if (index >= 0) {
        // Update and collision functions are optional one by one; a script that wants only the
        // second passes nil for the first.
        const int count = LuaParam::GetParamCount(L);
        if (count >= 2) Bind(L, 1, layer->sprites[index].update);
        if (count >= 3) Bind(L, 2, layer->sprites[index].collision);
    }
    LuaParam::PushInt(L, index);
    return 1;
}

int cmdMGArcade_Sprite_SetSize(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) s->SetSize(LuaParam::GetFloat(L, 2, 0.0f), LuaParam::GetFloat(L, 3, 0.0f));
    return 0;
}

int cmdMGArcade_Sprite_SetOffset(lua_State* L) { return SetSpritePair(L, &Sprite::offset); }

int cmdMGArcade_Sprite_SetCollSize(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) {
        // With a single size value the height is stored as 0, not copied from the width.
        const float h = LuaParam::GetParamCount(L) >= 4 ? LuaParam::GetFloat(L, 3, 0.0f) : 0.0f;
        s->collisionSize = CVector2D(LuaParam::GetFloat(L, 2, 0.0f), h);
    }
    return 0;
}

int cmdMGArcade_Sprite_SetPos(lua_State* L) { return SetSpritePair(L, &Sprite::position); }
int cmdMGArcade_Sprite_SetVel(lua_State* L) { return SetSpritePair(L, &Sprite::velocity); }
int cmdMGArcade_Sprite_SetAcc(lua_State* L) { return SetSpritePair(L, &Sprite::acceleration); }

int cmdMGArcade_Sprite_SetRot(lua_State* L) {
    // Wrapping keeps the stored angle within half a turn of zero, so setting 270 reads back as
    // -90.
    if (Sprite* s = SpriteArg(L)) s->rotation = WrapRadians(LuaParam::GetFloat(L, 2, 0.0f) * kToRadians);
    return 0;
}

int cmdMGArcade_Sprite_SetRotSpeed(lua_State* L) {
    // A rate is converted but not wrapped: 720 degrees stays about 12.566, where wrapping would
    // turn it into 0.
    if (Sprite* s = SpriteArg(L)) s->rotationSpeed = LuaParam::GetFloat(L, 2, 0.0f) * kToRadians;
    return 0;
}

int cmdMGArcade_Sprite_SetRotAcc(lua_State* L) {
    // Left unwrapped for the same reason as the speed.
    if (Sprite* s = SpriteArg(L)) s->rotationAcceleration = LuaParam::GetFloat(L, 2, 0.0f) * kToRadians;
    return 0;
}

int cmdMGArcade_Sprite_SetScale(lua_State* L) { return SetSpritePair(L, &Sprite::scale); }
int cmdMGArcade_Sprite_SetScaleSpeed(lua_State* L) { return SetSpritePair(L, &Sprite::scaleSpeed); }

int cmdMGArcade_Sprite_SetCol(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) s->colour = ColourArgs(L, 2, true);
    return 0;
}

int cmdMGArcade_Sprite_SetTexture(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) s->texture = LuaParam::GetInt(L, 2, -1);
    return 0;
}

int cmdMGArcade_Sprite_GetTexture(lua_State* L) {
    const Sprite* s = SpriteArg(L);
    // A missing sprite reads as 0, whereas SetTexture without a value stores -1.
    LuaParam::PushInt(L, s != nullptr ? s->texture : 0);
    return 1;
}

int cmdMGArcade_Sprite_SetVisible(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) s->visible = LuaParam::GetBool(L, 2, false);
    return 0;
}

int cmdMGArcade_Sprite_SetAdditive(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) s->additive = LuaParam::GetBool(L, 2, false);
    return 0;
}

int cmdMGArcade_Sprite_SetFlip(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) {
        // Both flips are written on each call, so an omitted one is switched off, not kept.
        s->flipX = LuaParam::GetBool(L, 2, false);
        s->flipY = LuaParam::GetBool(L, 3, false);
    }
    return 0;
}

int cmdMGArcade_Sprite_GetPos(lua_State* L) { return GetSpritePair(L, &Sprite::position); }
int cmdMGArcade_Sprite_GetVel(lua_State* L) { return GetSpritePair(L, &Sprite::velocity); }

int cmdMGArcade_Sprite_GetRot(lua_State* L) {
    const Sprite* s = SpriteArg(L);
    return PushOne(L, s != nullptr ? s->rotation * kToDegrees : 0.0f);
}

int cmdMGArcade_Sprite_GetRotSpeed(lua_State* L) {
    const Sprite* s = SpriteArg(L);
    return PushOne(L, s != nullptr ? s->rotationSpeed * kToDegrees : 0.0f);
}

int cmdMGArcade_Sprite_GetScale(lua_State* L) { return GetSpritePair(L, &Sprite::scale); }
int cmdMGArcade_Sprite_GetScaleSpeed(lua_State* L) { return GetSpritePair(L, &Sprite::scaleSpeed); }

int cmdMGArcade_Sprite_SetUpdateFunc(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) Bind(L, 2, s->update);
    return 0;
}

int cmdMGArcade_Sprite_SetCollFunc(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) Bind(L, 2, s->collision);
    return 0;
}

int cmdMGArcade_Sprite_SetText(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) s->SetText(LuaParam::GetString(L, 2, ""));
    return 0;
}

int cmdMGArcade_Sprite_SetFont(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) s->font = LuaParam::GetInt(L, 2, 0);
    return 0;
}

int cmdMGArcade_Sprite_AddTextParam(lua_State* L) {
    Sprite* s = SpriteArg(L);
    // Pushes what AddParam returns, or -1 when there is no sprite to take the value.
    LuaParam::PushInt(L, s != nullptr ? s->AddParam(LuaParam::GetFloat(L, 2, 0.0f)) : -1);
    return 1;
}

int cmdMGArcade_Sprite_SetTextParam(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) s->SetParam(LuaParam::GetInt(L, 2, -1), LuaParam::GetFloat(L, 3, 0.0f));
    return 0;
}

int cmdMGArcade_Sprite_SetTextToScoreName(lua_State* L) {
    if (Sprite* s = SpriteArg(L)) {
        // The fifth argument is optional; -1 is passed on when it is left out.
        const int character = LuaParam::GetParamCount(L) >= 5 ? LuaParam::GetInt(L, 4, -1) : -1;
        s->SetTextToScoreName(LuaParam::GetInt(L, 2, -1), LuaParam::GetInt(L, 3, 0), character);
    }
    return 0;
}

// These three take radians, unlike the sprite rotation commands, which take degrees: a half turn
// is 3.1416 here and 180 there.
int cmdMGArcade_Cos(lua_State* L) { return PushOne(L, std::cos(LuaParam::GetFloat(L, 0, 0.0f))); }
int cmdMGArcade_Sin(lua_State* L) { return PushOne(L, std::sin(LuaParam::GetFloat(L, 0, 0.0f))); }
int cmdMGArcade_Tan(lua_State* L) { return PushOne(L, std::tan(LuaParam::GetFloat(L, 0, 0.0f))); }

int cmdMGArcade_Sqrt(lua_State* L) {
    const float x = LuaParam::GetFloat(L, 0, 0.0f);
    // Zero and negative input give 0, and so does NaN because the comparison fails, so the script
    // never receives NaN from here.
    return PushOne(L, x > 0.0f ? std::sqrt(x) : 0.0f);
}

// Takes layer, sprite, layer, sprite. The two may lie on different layers, but only the sprites'
// own positions count, not the layers' position, offset or scale. Positions 0, 0 and 3, 4 give 5.
int cmdMGArcade_GetDistanceBetweenSprites(lua_State* L) {
    const Sprite* a = SpriteArg(L, 0);
    const Sprite* b = SpriteArg(L, 2);
    return PushOne(L, a != nullptr && b != nullptr ? (b->position - a->position).Magnitude() : 0.0f);
}

// Answers with a direction of length 1 from the first sprite to the second, not an angle: from 10,
// 10 to 13, 14 it gives 0.6, 0.8.
int cmdMGArcade_GetOrientationBetweenSprites(lua_State* L) {
    const Sprite* a = SpriteArg(L, 0);
    const Sprite* b = SpriteArg(L, 2);
    // Two sprites on the same spot keep this default, which avoids dividing by a zero length.
    CVector2D along(1.0f, 0.0f);
    if (a != nullptr && b != nullptr) {
        const CVector2D d = b->position - a->position;
        const float length = d.Magnitude();
        if (length > 0.0f) along = CVector2D(d.x / length, d.y / length);
    } else {
        // A missing sprite gives 0, 0, which a script can tell apart from any real direction.
        along = CVector2D(0.0f, 0.0f);
    }
    return PushPair(L, &along);
}

int cmdMGArcade_SetRasteryEffect(lua_State* L) {
    // Leaving out the argument switches the effect off.
    if (MGArcade* game = Cabinet()) game->m_bRasterEffect = LuaParam::GetBool(L, 0, false);
    return 0;
}

int cmdMGArcade_SetCancelConfirm(lua_State* L) {
    if (MGArcade* game = Cabinet()) game->m_bCancelConfirm = LuaParam::GetBool(L, 0, false);
    return 0;
}

int cmdMGArcade_GetDialogActive(lua_State* L) {
    const MGArcade* game = Cabinet();
    // Without a cabinet the answer is false, so a script waiting for the dialog to close is not
    // held up.
    LuaParam::PushBool(L, game != nullptr && game->m_Dialog.IsOpen());
    return 1;
}

int cmdMGArcade_StartIntro(lua_State*) {
    if (MGArcade* game = Cabinet()) game->Enable2PCountDown();
    return 0;
}
