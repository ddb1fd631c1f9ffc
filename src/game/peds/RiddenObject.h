#pragma once
// What a skateboarder rides on, such as a ramp or a moving platform: the
// board leans with its slope while it counts.
#include "base/Matrix.h"

class IRiddenObject {
public:
    virtual ~IRiddenObject() = default;
    // Whether the board takes its lean from it now.
    virtual bool IsActive() const = 0;
    // Where it lies and how it is turned.
    virtual CMatrix GetTransform() const = 0;
};
