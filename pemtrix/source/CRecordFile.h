#pragma once
/**
 * A local file that receives camera frames (32-byte frame header + data):
 * raw (the frames one after the other, as rebuilt) or through the AVI writer
 * library. Write reports a failed write (disk full) so that the writer can
 * stop; Close reports whether the file was completed.
 * One thread at a time (callers hold their own lock).
 */
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace pemtrix {

/** The third value of AVI_fwrite for live recordings and downloads by name. */
constexpr uint32_t kAviLiveValue = 8000;

class CRecordFile {
public:
    enum Mode { kRaw = 0, kAvi = 1 };

    virtual ~CRecordFile() = default;
    /** A new file at path ("wb+": created or truncated); null when it cannot be made. */
    static std::unique_ptr<CRecordFile> Create(const std::string& path, int mode);

    virtual int Mode() const = 0;
    /** Writes one frame (raw: all its bytes; AVI: AVI_fwrite with value). False on an error. */
    virtual bool WriteFrame(std::span<const uint8_t> frame, uint32_t value) = 0;
    /** Writes bytes as they are (raw downloads). False on an error. */
    virtual bool WriteBytes(std::span<const uint8_t> bytes) = 0;
    /** Finishes and closes the file; false when the last writes failed. */
    virtual bool Close() = 0;
};

} // namespace pemtrix
