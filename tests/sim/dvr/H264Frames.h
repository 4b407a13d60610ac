#pragma once
/**
 * Cuts an H.264 Annex-B byte stream into access units (one coded picture with
 * the parameter sets and SEI in front of it). Pure: bytes in, frames out.
 * A frame starts at an access unit delimiter, a sequence parameter set, or a
 * slice / SEI / picture parameter set that follows a slice.
 */
#include "SimFraming.h"

#include <string>
#include <vector>

namespace dvrsim {

struct H264Frame {
    Bytes bytes; // Annex-B, start codes included
    bool key = false;
};

std::vector<H264Frame> SplitAnnexB(const Bytes& stream);
/** Reads and splits a file; empty when it cannot be read. */
std::vector<H264Frame> LoadAnnexB(const std::string& path);

} // namespace dvrsim
