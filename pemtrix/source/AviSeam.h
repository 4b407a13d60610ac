#pragma once
/**
 * The thin seam over the AVI writer library (AVI_fopen, AVI_fwrite,
 * AVI_fclose): the only place that names those calls. A frame is the camera's
 * 32-byte frame header followed by its data; the writer finds length and type
 * in the header.
 */
#include <cstdint>
#include <span>
#include <string>

namespace pemtrix {

using AviHandle = int32_t; // 0: none

/** AVI_fopen(path, 1); 0 when the file cannot be created. */
AviHandle AviOpen(const std::string& path);
/** AVI_fwrite(handle, frame, value) with the frame's length checked; false when the file
 *  could not be written. */
bool AviWrite(AviHandle handle, std::span<const uint8_t> frame, uint32_t value);
/** AVI_fclose(handle). */
void AviClose(AviHandle handle);

} // namespace pemtrix
