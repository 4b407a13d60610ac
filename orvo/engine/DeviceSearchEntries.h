#pragma once
/**
 * The entries that the tree manager's record searches append to the caller's
 * lists are the search result entries the bus carries: one definition, in
 * BusMessages.h (RecTimeEntry 16 bytes, RecEventEntry 20, RecFileEntry 28).
 * Start and end are the engine's seconds since 1970 (UTC calendar).
 */
#include "BusMessages.h"
