#pragma once
/**
 * The rules of the search panels as plain functions: the record-type mask of
 * the time panel's boxes, the tree's tick bookkeeping (one device; an NVR one
 * channel), the list texts and the camera order of the result lists, the
 * event type text. List times read the seconds on the UTC calendar, as the
 * engine made them from the device's clock. Pure code; any thread.
 */
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "PlaybackRecords.h"

/** The boxes of the time panel. */
struct RecordTypeChecks {
    bool all = true;
    bool motion = false;
    bool sensor = false;
    bool schedule = false;
    bool pir = false;
};
/** All: 127 for a camera, 31 for a DVR; else the ticked kinds (Pir only for a camera). */
uint32_t RecordTypeMaskOf(const RecordTypeChecks& boxes, bool cameraMode);
/** A camera searches one kind or all: keep Schedule, else Sensor, else Motion. */
void KeepOneCameraKind(RecordTypeChecks* boxes);
/** The model code of a camera's capability block (0xB090, word at offset 4). */
constexpr uint32_t kPirCameraModel = 0xC10;
constexpr size_t kCapabilityBlockSize = 76;

/** The language text of an event's first known type bit (0 for none). */
int EventTypeTextId(uint32_t typeBits);

/** "%Y-%m-%d %H:%M:%S" of a list time; "" for a time the calendar refuses. */
std::string ListTimeText(uint32_t seconds);

/** A camera's items by channel, then start, ties in arrival order. */
template <class Item> void SortByChannelAndStart(std::span<Item> items) {
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.channelNumber != b.channelNumber ? a.channelNumber < b.channelNumber
                                                  : a.start < b.start;
    });
}
/** The device of a result list: the first item's, 0 for an empty list. */
template <class Item> uint32_t ListDevice(std::span<const Item> items) {
    return items.empty() ? 0 : items.front().deviceNodeId;
}

/** What a result list keeps of a reply: the items (none for null or a count of 0 or
 *  less), a camera's put in channel-and-start order in place, copied into kept.
 *  isCamera(device) tells a camera's list. Gives the list's device (0: empty). */
template <class Item, class IsCamera>
uint32_t KeepResultItems(Item* items, int count, IsCamera isCamera, std::vector<Item>* kept) {
    const std::span<Item> list(items, items && count > 0 ? static_cast<size_t>(count) : 0);
    const uint32_t device = ListDevice(std::span<const Item>(list));
    if (device != 0 && isCamera(device))
        SortByChannelAndStart(list);
    kept->assign(list.begin(), list.end());
    return device;
}

/** The channel tree's tick bookkeeping: the device whose channels are ticked
 *  and how many are. Nothing ticked is {0, 0}. */
struct ChannelTicks {
    uint32_t device = 0;
    int count = 0;
};
/** What a tick request does to the other ticks. */
enum class TickEffect {
    Added,                ///< the channel joins the ticks
    UntickOthersOfDevice, ///< NVR: the device's other channels lose their ticks
    UntickAll,            ///< another device: every tick goes, this one is the first
    Refused,              ///< another device by double click: warning 829
};
/** A channel of device is being ticked; nvr: the device is an NVR; byDoubleClick:
 *  another device is refused instead of replacing the ticks. */
TickEffect TickChannel(ChannelTicks* ticks, uint32_t device, bool nvr, bool byDoubleClick);
/** A ticked channel is being unticked. */
void UntickChannel(ChannelTicks* ticks);
