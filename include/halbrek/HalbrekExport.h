#pragma once
/** Marks the DVR library's exported functions; everything else is hidden. */
#define HALBREK_API extern "C" __attribute__((visibility("default")))
#define HALBREK_CLASS __attribute__((visibility("default")))
