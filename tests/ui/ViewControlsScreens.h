#pragma once
// Pictures of the controls of the later views in their test host dialog.
#include "ScreenFiles.h"

void ShootViewControls(testing_support::ScreenFiles& screens);
