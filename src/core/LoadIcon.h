#pragma once
// interim: the loading icon's on flag ahead of the loading screens.
inline bool g_RenderLoadIconOn = false;
