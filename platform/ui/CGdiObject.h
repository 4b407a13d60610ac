#pragma once
/** The base of the GDI-style drawing objects (a CDC selects them by pointer). */
#include "WinTypes.h"

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
};
