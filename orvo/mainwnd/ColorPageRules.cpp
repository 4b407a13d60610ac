/*
 * Converts picture values to and from their bus form; the channel number is not carried back.
 */
#include "ColorPageRules.h"

VideoEffectValues ToBusValues(uint32_t channel, const VideoEffect& v) {
    VideoEffectValues out;
    out.channelNumber = channel;
    out.brightness = v.brightness;
    out.hue = v.hue;
    out.saturation = v.saturation;
    out.contrast = v.contrast;
    out.fifthValue = v.sharpness;
    return out;
}

VideoEffect FromBusValues(const VideoEffectValues& v) {
    // Positional: contrast precedes saturation, as in VideoEffect.
    return {v.brightness, v.hue, v.contrast, v.saturation, v.fifthValue};
}
