#pragma once
// Screenshots of the skinned controls and of the audio and alarm pop-ups.
#include "ScreenFiles.h"

namespace testing_support {
void ShootSkinnedControls(ScreenFiles& screens);
}
