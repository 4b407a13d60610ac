/*
 * Writes camera frames to a local file, either as plain bytes through a descriptor or through the
 * AVI writer library. Create picks the kind by mode and gives the caller sole ownership, or null
 * for an empty path, an unknown mode or a failed open. Both kinds close themselves when destroyed,
 * and a repeated Close does nothing.
 */
#include "CRecordFile.h"

#include "AviSeam.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pemtrix {
namespace {

class RawFile : public CRecordFile {
public:
    explicit RawFile(int fd) : m_fd(fd) {}
    ~RawFile() override { Close(); }
    int Mode() const override { return kRaw; }
    bool WriteFrame(std::span<const uint8_t> frame, uint32_t) override { return WriteBytes(frame); }
    bool WriteBytes(std::span<const uint8_t> bytes) override {
        size_t done = 0;
        while (done < bytes.size()) {
            // A write may take only part of the bytes: if 400 of 1000 are taken, the next turn
            // writes the other 600 from offset 400. An interrupted call is repeated; after any
            // other failure the part already written stays in the file.
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    bool Close() override {
        if (m_fd < 0)
            return true;
        const bool ok = ::close(m_fd) == 0;
        // Cleared even when the close failed, as a second close could hit a descriptor number
        // reused elsewhere.
        m_fd = -1;
        return ok;
    }

private:
    int m_fd;
};

class AviFile : public CRecordFile {
public:
    explicit AviFile(AviHandle handle) : m_handle(handle) {}
    ~AviFile() override { Close(); }
    int Mode() const override { return kAvi; }
    bool WriteFrame(std::span<const uint8_t> frame, uint32_t value) override {
        return AviWrite(m_handle, frame, value);
    }
    bool WriteBytes(std::span<const uint8_t> bytes) override {
        return WriteFrame(bytes, kAviLiveValue);
    }
    bool Close() override {
        if (m_handle == 0)
            return true;
        AviClose(m_handle);
        m_handle = 0;
        return true;
    }

private:
    AviHandle m_handle;
};

} // namespace

std::unique_ptr<CRecordFile> CRecordFile::Create(const std::string& path, int mode) {
    if (path.empty())
        return nullptr;
    if (mode == kRaw) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return nullptr;
        return std::make_unique<RawFile>(fd);
    }
    if (mode == kAvi) {
        AviHandle handle = AviOpen(path);
        // Zero is refused too, because AviFile uses it to mark a closed handle.
        if (handle <= 0)
            return nullptr;
        return std::make_unique<AviFile>(handle);
    }
    return nullptr;
}

} // namespace pemtrix
