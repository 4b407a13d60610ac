#pragma once
/**
 * The colour page's plain rules: the five picture values of a channel and
 * the acceptance rule of a slider change (contrast at least 20 and
 * b x b + 8 x s + 2 x c x c at least 10000; hue and sharpness never reject).
 * Pure data and functions; any thread.
 */
#include <cstdint>

#include "orvo/engine/BusMessages.h"

/** The values in the order of the page's members. */
struct VideoEffect {
    uint8_t brightness = 0;
    uint8_t hue = 0;
    uint8_t contrast = 0;
    uint8_t saturation = 0;
    uint8_t sharpness = 0;
    bool operator==(const VideoEffect&) const = default;
};

/** The weighted sum b x b + 8 x s + 2 x c x c of the acceptance rule. */
constexpr int VideoEffectWeight(int brightness, int saturation, int contrast) {
    return brightness * brightness + 8 * saturation + 2 * contrast * contrast;
}

/** Whether a slider change to these values is accepted. */
constexpr bool AcceptVideoEffect(const VideoEffect& v) {
    return v.contrast >= 20 && VideoEffectWeight(v.brightness, v.saturation, v.contrast) >= 10000;
}

/** The bus payload of a channel's values (sharpness in the fifth value). */
VideoEffectValues ToBusValues(uint32_t channel, const VideoEffect& v);
VideoEffect FromBusValues(const VideoEffectValues& v);
