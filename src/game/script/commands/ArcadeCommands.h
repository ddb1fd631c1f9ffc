#pragma once
// The arcade cabinet's commands: its dictionary and sound bank, the screen,
// its texts, layers and sprites, a few maths functions for cabinet scripts
// and the cabinet's switches. Each works on the current minigame only when
// it is the cabinet; a layer id or sprite index that names nothing sets
// nothing and reads 0.
struct lua_State;

int cmdMGArcadeStart(lua_State* L);
int cmdMGArcade_LoadTextures(lua_State* L);
int cmdMGArcade_GetTextureID(lua_State* L);
int cmdMGArcade_LoadSounds(lua_State* L);
int cmdMGArcade_GetSoundID(lua_State* L);
int cmdMGArcade_InitScreen(lua_State* L);
int cmdMGArcade_SetFont(lua_State* L);
int cmdMGArcade_DrawText(lua_State* L);
int cmdMGArcade_CreateLayer(lua_State* L);
int cmdMGArcade_Layer_SetOffset(lua_State* L);
int cmdMGArcade_Layer_SetPos(lua_State* L);
int cmdMGArcade_Layer_SetScale(lua_State* L);
int cmdMGArcade_Layer_SetCol(lua_State* L);
int cmdMGArcade_Layer_SetTexture(lua_State* L);
int cmdMGArcade_Layer_AddSprite(lua_State* L);
int cmdMGArcade_Sprite_SetSize(lua_State* L);
int cmdMGArcade_Sprite_SetOffset(lua_State* L);
int cmdMGArcade_Sprite_SetCollSize(lua_State* L);
int cmdMGArcade_Sprite_SetPos(lua_State* L);
int cmdMGArcade_Sprite_SetVel(lua_State* L);
int cmdMGArcade_Sprite_SetAcc(lua_State* L);
int cmdMGArcade_Sprite_SetRot(lua_State* L);
int cmdMGArcade_Sprite_SetRotSpeed(lua_State* L);
int cmdMGArcade_Sprite_SetRotAcc(lua_State* L);
int cmdMGArcade_Sprite_SetScale(lua_State* L);
int cmdMGArcade_Sprite_SetScaleSpeed(lua_State* L);
int cmdMGArcade_Sprite_SetCol(lua_State* L);
int cmdMGArcade_Sprite_SetTexture(lua_State* L);
int cmdMGArcade_Sprite_GetTexture(lua_State* L);
int cmdMGArcade_Sprite_SetVisible(lua_State* L);
int cmdMGArcade_Sprite_SetAdditive(lua_State* L);
int cmdMGArcade_Sprite_SetFlip(lua_State* L);
int cmdMGArcade_Sprite_GetPos(lua_State* L);
int cmdMGArcade_Sprite_GetVel(lua_State* L);
int cmdMGArcade_Sprite_GetRot(lua_State* L);
int cmdMGArcade_Sprite_GetRotSpeed(lua_State* L);
int cmdMGArcade_Sprite_GetScale(lua_State* L);
int cmdMGArcade_Sprite_GetScaleSpeed(lua_State* L);
int cmdMGArcade_Sprite_SetUpdateFunc(lua_State* L);
int cmdMGArcade_Sprite_SetCollFunc(lua_State* L);
int cmdMGArcade_Sprite_SetText(lua_State* L);
int cmdMGArcade_Sprite_SetFont(lua_State* L);
int cmdMGArcade_Sprite_AddTextParam(lua_State* L);
int cmdMGArcade_Sprite_SetTextParam(lua_State* L);
int cmdMGArcade_Sprite_SetTextToScoreName(lua_State* L);
int cmdMGArcade_Cos(lua_State* L);
int cmdMGArcade_Sin(lua_State* L);
int cmdMGArcade_Tan(lua_State* L);
int cmdMGArcade_Sqrt(lua_State* L);
int cmdMGArcade_GetDistanceBetweenSprites(lua_State* L);
int cmdMGArcade_GetOrientationBetweenSprites(lua_State* L);
int cmdMGArcade_SetRasteryEffect(lua_State* L);
int cmdMGArcade_SetCancelConfirm(lua_State* L);
int cmdMGArcade_GetDialogActive(lua_State* L);
int cmdMGArcade_StartIntro(lua_State* L);
