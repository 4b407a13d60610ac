#pragma once
/** The camera model codes that change what the configuration view offers
 *  (the u32 at offset 4 of the capability block 0xB090). */
#include <cstdint>

/** The PTZ dome models 0xA10..0xA12 and 0xA20..0xA22: dome ISP block. */
bool IsPtzDomeModel(uint32_t model);
/** The dome models with PTZ linkage, 0xA10, 0xA11, 0xA20, 0xA21: the PTZ
 *  advanced block instead of the PTZ serial block. */
bool IsPtzLinkageModel(uint32_t model);
/** The IR-lamp domes 0xA20..0xA22: IR Control in the colour-to-black place. */
bool IsIrDomeModel(uint32_t model);
/** The camera with a PIR sensor, 0xC10. */
bool IsPirModel(uint32_t model);
