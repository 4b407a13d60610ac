#pragma once
/**
 * The program's embedded resources (bitmaps, icons, cursors, menu tables) and
 * their named ids (ResourceIds.h, written at build time).
 */
#include "orvo/resources/ResourceIds.h"

/** Makes the embedded resources available to Qt; idempotent, any thread. */
void InitOrvoResources();
