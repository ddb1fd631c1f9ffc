#pragma once
// interim(game/streaming): the disc-streaming thread; no channels are served
// yet.

void CdStreamInit(int channels);
