/*
 * Turns the search panels' boxes and tree ticks into search masks and tick decisions, and list
 * values into text. The functions hold no state: the caller passes its RecordTypeChecks or
 * ChannelTicks in, gets it updated in place, and carries out the returned TickEffect on the tree
 * itself.
 */
#include "SearchPanelRules.h"

#include <ctime>

#include "os/OsHelpers.h"

uint32_t RecordTypeMaskOf(const RecordTypeChecks& boxes, bool cameraMode) {
    // All wins over the single boxes.
    if (boxes.all)
        return cameraMode ? 0x7F : 0x1F;
    uint32_t mask = 0;
    if (boxes.motion)
        mask |= RECORD_TYPE_MOTION;
    if (boxes.sensor)
        mask |= RECORD_TYPE_SENSOR;
    if (boxes.schedule)
        mask |= RECORD_TYPE_SCHEDULE;
    if (boxes.pir && cameraMode)
        mask |= RECORD_TYPE_PIR;
    return mask;
}

void KeepOneCameraKind(RecordTypeChecks* b) {
    if (b->all)
        return;
    if (b->schedule) {
        b->sensor = b->motion = b->pir = false;
    } else if (b->sensor) {
        b->motion = b->pir = false;
    } else if (b->motion) {
        b->pir = false;
    }
}

int EventTypeTextId(uint32_t bits) {
    static constexpr struct {
        uint32_t bit;
        int text;
    } kOrder[] = {{0x8, 425},   {0x10, 971},  {0x4, 424},   {0x1, 938},   {0x2, 423},
                  {0x20, 1048}, {0x40, 1049}, {0x80, 1050}, {0x100, 1051}};
    // Table order decides, not bit value: for bits 0x6 the 0x4 row comes first, giving text 424.
    for (const auto& row : kOrder)
        if (bits & row.bit)
            return row.text;
    return 0;
}

std::string ListTimeText(uint32_t seconds) {
    struct tm f {};
    if (!::SecondsToCalendar(seconds, &f))
        return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &f);
    return text;
}

TickEffect TickChannel(ChannelTicks* ticks, uint32_t device, bool nvr, bool byDoubleClick) {
    if (ticks->count <= 0) {
        *ticks = {device, 1};
        return TickEffect::Added;
    }
    if (device == ticks->device) {
        // The count stays unchanged, because the new tick takes the place of another one.
        if (nvr && !byDoubleClick)
            return TickEffect::UntickOthersOfDevice; // an NVR searches one channel
        ++ticks->count;
        return TickEffect::Added;
    }
    if (byDoubleClick)
        return TickEffect::Refused;
    *ticks = {device, 1};
    return TickEffect::UntickAll;
}

void UntickChannel(ChannelTicks* ticks) {
    // When the last tick goes, the device is cleared too.
    if (--ticks->count <= 0)
        *ticks = {};
}
