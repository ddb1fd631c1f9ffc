#pragma once
// interim(game/weapons): the ped's weapon inventory; it only knows its ped,
// and holds no weapons yet.
class CPed;

class CWeaponInventory {
public:
    CPed* m_pPed = nullptr;
};
