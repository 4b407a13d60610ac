/*
 * Sorts model codes into families by fixed ranges and lists; a code outside them, such as 0,
 * belongs to none.
 */
#include "IpcCameraModels.h"

bool IsPtzDomeModel(uint32_t model) {
    // 0xA21 gives 17 and passes; 0xA13 gives 3 and fails.
    const uint32_t d = model - 0xA10; // wraps below 0xA10
    return d <= 2 || (d >= 16 && d <= 18);
}

bool IsPtzLinkageModel(uint32_t model) {
    // The last model of each dome group, 0xA12 and 0xA22, is left out.
    return model == 0xA10 || model == 0xA11 || model == 0xA20 || model == 0xA21;
}

bool IsIrDomeModel(uint32_t model) {
    return model >= 0xA20 && model <= 0xA22;
}

bool IsPirModel(uint32_t model) {
    return model == 0xC10;
}
