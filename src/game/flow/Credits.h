#pragma once
// interim: the credits.

class Credits {
public:
    static void Render();
};
