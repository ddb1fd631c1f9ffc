#pragma once
// interim: the entity-health element.

class HUDEntityHealth {
public:
    static void DrawIfVisible();
};
