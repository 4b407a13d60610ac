#pragma once
/**
 * The camera pages' block requests, one row per get/save pair: which blocks
 * a request moves, where each lies in the page's get reply, in its save
 * buffer and in the frame's copy, where the ok word goes, which pages a
 * successful save refreshes and whether a save stops at the first refused
 * write. The frame's request handlers (CRemoteConfigTitle_IpcRequests.cpp)
 * run every row the same way.
 */
#include "orvo/rcfg/ipcpages/IpcConfigCopies.h"
#include "orvo/rcfg/ipcpages/IpcPageIds.h"

#include "platform/ui/WinTypes.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

/** Where a block comes from: a parameter block of the camera, or its clock
 *  (the 24-byte record of GetSystemTime/SetSystemTime). */
enum class IpcBlockSource { Param, Clock };

struct IpcRequestBlock {
    uint32_t id = 0; ///< parameter id (0 for the clock; by stream for encode)
    uint32_t size = 0;
    uint32_t getOffset = 0;  ///< in the get reply
    uint32_t saveOffset = 0; ///< in the save buffer
    uint32_t copyOffset = 0; ///< in the frame's copy
    IpcBlockSource source = IpcBlockSource::Param;
};

/** A page a successful save hands the saved bytes to: save buffer [from, from + length). */
struct IpcPageRefresh {
    IpcPageId page;
    uint32_t from = 0;
    uint32_t length = 0;
};

enum class IpcSaveRule {
    StopAtRefusal, ///< a refused write ends the save
    WriteAll,      ///< every block is written, then the results are looked at
};

struct IpcRequestRow {
    const char* name = "";
    UINT getMessage = 0; ///< the save is getMessage + 1
    bool streamByWParam = false;
    /** In write order; a get reads the clock before the parameter blocks. */
    std::vector<IpcRequestBlock> blocks;
    uint32_t getSize = 0;  ///< the shortest get reply accepted
    uint32_t saveSize = 0; ///< the shortest save buffer accepted
    uint32_t okOffset = 0; ///< the ok word in the get reply
    /** The copy the request refreshes (stream: wParam of the encode requests). */
    std::span<uint8_t> (*copy)(IpcConfigCopies&, int stream) = nullptr;
    /** The copy's ok word that the request writes too (1 on a get, the
     *  sender's word from saveOkOffset on a save); -1: none. */
    int copyOkOffset = -1;
    bool okToCopyOnGet = false;
    bool okToCopyOnSave = false;
    uint32_t saveOkOffset = 0;
    /** The first page is refreshed before the copy, the others after it. */
    std::vector<IpcPageRefresh> refresh;
    IpcSaveRule rule = IpcSaveRule::StopAtRefusal;
};

/** The 18 rows, in message order. */
const std::vector<IpcRequestRow>& IpcRequestTable();
/** The row of a get or save message; null for any other message. */
const IpcRequestRow* FindIpcRequest(UINT message);
/** The encode stream's parameter id; 0 for a stream other than 0, 1, 2. */
uint32_t IpcEncodeStreamId(WPARAM stream);
