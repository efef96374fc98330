#pragma once

#include "moonsurface.h"

#include <QImage>

// Lights the surface as it looks at the given age in days: waxing lit from the right, as seen
// from the northern hemisphere, with a soft terminator and earthshine on the night side.
QImage shadeMoon(const MoonSurface &surface, double ageDays);
