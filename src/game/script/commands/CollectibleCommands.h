#pragma once
// Four small command tables: the collectibles by type, the paper round's
// display (papers delivered out of a maximum, the throw), the bulletin
// board's texture and messages, and the start of a tutorial mission.
struct lua_State;

int cmdCollectiblesSetTypeAvailable(lua_State* L);
int cmdCollectiblesOnCollectedCallback(lua_State* L);
int cmdCollectiblesSetAllAsCollected(lua_State* L);
int cmdCollectiblesGetNumCollectable(lua_State* L);
int cmdCollectiblesGetNumCollected(lua_State* L);
int cmdCollectibleOnMapEnable(lua_State* L);

int cmdNewspaperMakeHUDVisible(lua_State* L);
int cmdNewspaperSetPaperVisible(lua_State* L);
int cmdNewspaperThrowPaper(lua_State* L);
int cmdNewspaperSetMaxPapers(lua_State* L);
int cmdNewspaperSetDeliveredPapers(lua_State* L);
int cmdNewspaperAddDeliverdPaper(lua_State* L);
int cmdNewspaperGetMaxPapers(lua_State* L);
int cmdNewspaperGetNumDeliveredPapers(lua_State* L);

int cmdBulletinSetupTexture(lua_State* L);
int cmdBulletinSetupMessage(lua_State* L);

int cmdTutorialStart(lua_State* L);
