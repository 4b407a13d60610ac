#pragma once
// The GUI's one send-and-check function lives with the bus (orvo/engine), so
// that the playback panels share it with the main window.
#include "orvo/engine/BusRequest.h"
