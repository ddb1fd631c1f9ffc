#pragma once
// The per-ped cover part. Cover points and their choice live in the cover
// manager; a ped keeps nothing of its own here, but the part keeps its
// place in the ped's update order.
class PedCover {
public:
    void Init() {}
    void Update() {}
};
