#pragma once
/**
 * The default blocks of a new config/config.dat: fifteen builders, one per
 * group of block types (0x01xx to 0x0Fxx), called in that order; 58 blocks
 * in all. Record counts come from the device record (a audio channels,
 * v video inputs, n = 8-bit sum of video inputs and further channels,
 * i alarm inputs, o alarm outputs).
 *
 * Every builder: (context, out buffer or null, out size, out block count) ->
 * bool. It writes its blocks one after the other as (12-byte block header,
 * records) pairs; with a null buffer it reports only the size and the count.
 * It fails (false, nothing written) when a text of the settings does not fit
 * its fixed field: values are refused, never cut.
 *
 * Pure code; any thread.
 */
#include "LocalConfigFormat.h"
#include "LocalDefaultSettings.h"

#include <cstdint>
#include <string>
#include <vector>

struct DefaultBlockContext {
    LocalDeviceRecord device;
    orvo::engine::LocalDefaultSettings settings;
    /** The program folder with its trailing "/": the default picture, backup
     *  and record folders live under it. */
    std::string programFolder;
};

using DefaultBlockBuilder = bool (*)(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*,
                                     uint16_t*);

bool BuildDefaultSystemBlocks(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*,
                              uint16_t*);
bool BuildDefaultBlocks02(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*, uint16_t*);
bool BuildDefaultCameraBlocks(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*,
                              uint16_t*);
bool BuildDefaultEncodeBlocks(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*,
                              uint16_t*);
bool BuildDefaultBlocks05(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*, uint16_t*);
bool BuildDefaultNetworkBlocks(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*,
                               uint16_t*);
bool BuildDefaultUserBlock(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*, uint16_t*);
bool BuildDefaultSensorBlocks(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*,
                              uint16_t*);
bool BuildDefaultBlocks09(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*, uint16_t*);
bool BuildDefaultBlocks0A(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*, uint16_t*);
bool BuildDefaultBlocks0B(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*, uint16_t*);
bool BuildDefaultAlarmOutBlocks(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*,
                                uint16_t*);
bool BuildDefaultBlocks0D(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*, uint16_t*);
bool BuildDefaultBlocks0E(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*, uint16_t*);
bool BuildDefaultPathBlocks(const DefaultBlockContext&, std::vector<uint8_t>*, uint32_t*,
                            uint16_t*);

/** The fifteen builders in the order they are written. */
const std::vector<DefaultBlockBuilder>& DefaultBlockBuilders();
