#pragma once
/**
 * One AVI file written from camera frames through the AVI writer. The
 * writer's header is made again at the first key frame, once the picture
 * size (from the resolution code), the frame rate and the audio rate are
 * known. Video positions come from a frame counter scaled from the camera's
 * frame rate to the file's (25, or 30000/1001 for cameras of 28 frames per
 * second and more), so a 12 fps camera plays at its real speed.
 *
 * Not thread-safe: the library serialises calls on one file.
 */
#include "media/avi/CAVIWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::media {

class CCameraAviFile {
public:
    /** Picture size of a camera resolution code. */
    static void ResolutionSize(uint8_t code, uint32_t* width, uint32_t* height);

    /** Creates the file (a valid empty AVI until the first key frame). */
    bool Open(const std::string& path);
    /** 0 written or skipped, -1 refused frame, -2 write error (file closed). */
    int WriteFrame(const uint8_t* frame, uint32_t dataLength, uint32_t audioRate);
    void Close();
    bool IsOpen() const { return m_writer.IsOpen(); }

private:
    bool Start(const uint8_t* header, uint32_t audioRate);

    CAVIWriter m_writer;
    std::string m_path;
    bool m_started = false;
    bool m_fps25 = true;
    double m_videoClock = 0; // seconds of video placed so far
    std::vector<int16_t> m_pcm;
};

} // namespace platform::media
