#pragma once
// The answers of the peds, vehicles, area transitions and camera to what the
// world's doors ask (the weapons sit below them and ask through
// game/weapons/DoorLinks.h).
class IDoorLinks;

IDoorLinks& GameDoorLinks();
