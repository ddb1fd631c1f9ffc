#pragma once
// What a skateboarder rides on, such as a ramp or a moving platform: while
// it counts, its tilt bends the board's heading.
#include "base/Matrix.h"

class IRiddenObject {
public:
    virtual ~IRiddenObject() = default;
    // Whether the board feels its tilt now.
    virtual bool IsActive() const = 0;
    // Where it lies and how it is turned.
    virtual CMatrix GetTransform() const = 0;
};
