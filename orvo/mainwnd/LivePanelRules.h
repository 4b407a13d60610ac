#pragma once
/**
 * The live bar's plain rules: its split buttons and their layouts, the page
 * label ("page/pages" from the top-left window), the snapshot's file name
 * (a device name made safe as one file name) and the right group's slots.
 * Pure functions, any thread.
 */
#include <cstdint>
#include <ctime>
#include <string>

/** One split button of the live bar: control id, layout code, bitmaps. */
struct LiveSplitButton {
    int id;
    uint32_t splitMode;
    unsigned hoverBitmap, normalBitmap;
};

constexpr LiveSplitButton kLiveSplitButtons[11] = {
    {1054, 0x10000, 241, 240},   {1055, 0x20000, 243, 242},   {1062, 0x80000, 497, 496},
    {1063, 0x100000, 499, 498},  {1057, 0x80001, 247, 246},   {1064, 0x100001, 501, 500},
    {1058, 0x100002, 249, 248},  {1607, 0x400004, 540, 539},  {1608, 0x800003, 542, 541},
    {1609, 0x1000000, 544, 543}, {1611, 0x2000000, 546, 545},
};

/** Windows per page of a split mode; 0 for a mode the bar does not know. */
int LiveWindowsPerPage(uint32_t splitMode);

/** The page label: "%d/%d" of (topLeft / windows per page) + 1 and the pages
 *  128 windows need; any other mode reads "1/128". */
std::string LivePageLabel(uint32_t splitMode, int topLeftIndex);

/**
 * A device name made safe as part of one file name: / \ : * ? " < > | and
 * control characters become "_" and leading dots are dropped, so that the
 * name can neither leave the picture folder nor fail the create.
 */
std::string SafeFileNamePart(const std::string& name);

/** The snapshot's path: folder (a "/" added when missing), the safe device
 *  name, "_", channel number + 1 in two digits, "_", the local time
 *  "%Y_%m_%d_%H_%M_%S.bmp". */
std::string SnapshotPath(std::string folder, const std::string& deviceName, uint32_t channelNumber,
                         const std::tm& localTime);

/** The x of slot k (0 the rightmost) of the right group in a client width. */
constexpr int LiveRightSlotX(int clientRight, int slot) {
    return clientRight - 40 - 38 * slot;
}
