#pragma once
// interim(game/flow): the loading icon's on flag and depth ahead of the loading
// screens.
inline bool g_RenderLoadIconOn = false;
// How many starts of the icon are outstanding.
inline int g_LoadIconDepth = 0;
