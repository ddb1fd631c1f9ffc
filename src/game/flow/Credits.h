#pragma once
// interim(game/flow): the credits.

class Credits {
public:
    static void Render();
};
