#pragma once
// A strict RIFF walk of an AVI file: every chunk lies inside its parent,
// starts on an even offset, and lists are filled exactly. The only slack
// allowed is a tail of fewer than 8 zero bytes at the end of the movi list
// (the writer aligns the movi data to 4 bytes).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

struct RiffChunk {
    std::string code;    // four-character code (list type for LIST/RIFF)
    bool list = false;   // LIST or RIFF
    uint64_t offset = 0; // offset of the chunk head in the file
    uint32_t size = 0;   // size field
    std::vector<RiffChunk> children;
};

inline uint32_t RiffU32(const std::vector<uint8_t>& f, uint64_t at) {
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 |
           uint32_t(f[at + 3]) << 24;
}

/** Walks [begin, end) as a chunk sequence; returns an error text or "". */
inline std::string WalkChunks(const std::vector<uint8_t>& f, uint64_t begin, uint64_t end,
                              bool allowTail, std::vector<RiffChunk>& out) {
    uint64_t at = begin;
    while (at < end) {
        if (end - at < 8) {
            if (!allowTail)
                return "truncated chunk head at " + std::to_string(at);
            for (uint64_t i = at; i < end; ++i)
                if (f[i] != 0)
                    return "non-zero tail at " + std::to_string(i);
            return "";
        }
        if (at % 2)
            return "odd chunk offset " + std::to_string(at);
        RiffChunk c;
        c.offset = at;
        c.code.assign(reinterpret_cast<const char*>(&f[at]), 4);
        c.size = RiffU32(f, at + 4);
        const uint64_t dataEnd = at + 8 + c.size;
        if (dataEnd > end)
            return "chunk " + c.code + " at " + std::to_string(at) + " overruns its parent";
        if (c.code == "LIST") {
            if (c.size < 4)
                return "short LIST at " + std::to_string(at);
            c.list = true;
            c.code.assign(reinterpret_cast<const char*>(&f[at + 8]), 4);
            const std::string err = WalkChunks(f, at + 12, dataEnd, c.code == "movi", c.children);
            if (!err.empty())
                return err;
        }
        const uint32_t pad = c.size & 1;
        out.push_back(std::move(c));
        at = dataEnd + pad;
        if (at > end)
            return "padding overruns the parent";
    }
    return "";
}

/** Walks a whole file: one RIFF "AVI " chunk covering the file exactly. */
inline std::string WalkAvi(const std::vector<uint8_t>& f, RiffChunk& root) {
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 ||
        std::memcmp(f.data() + 8, "AVI ", 4) != 0)
        return "no RIFF AVI head";
    root.list = true;
    root.code = "AVI ";
    root.size = RiffU32(f, 4);
    if (uint64_t(root.size) + 8 != f.size())
        return "RIFF size " + std::to_string(root.size) + " for a file of " +
               std::to_string(f.size());
    return WalkChunks(f, 12, f.size(), false, root.children);
}

} // namespace testing_support
