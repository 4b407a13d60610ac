#pragma once
// The configuration view with a scripted camera: a camera node of a chosen
// model whose every configuration block is there (a pattern of its id), and
// helpers to open it and send the pages' requests.
#include "RcfgFixture.h"

#include "orvo/rcfg/ipcpages/IpcConfigMessages.h"

#include <initializer_list>
#include <utility>

namespace rcfg_tests {

/** Every block the camera configuration reads, with its size. */
inline const std::vector<std::pair<uint32_t, uint32_t>> kCameraBlocks = {
    {0xB00E, 20},  {0xB024, 20}, {0xB09A, 20},  {0xB005, 96},  {0xB061, 44},  {0xB015, 16},
    {0xB00A, 228}, {0xB011, 64}, {0xB025, 96},  {0xB014, 136}, {0xB06A, 524}, {0xB018, 620},
    {0xB01C, 248}, {0xB026, 12}, {0xB00C, 408}, {0xB007, 272}, {0xB019, 388}, {0xB02B, 228},
    {0xB308, 12},  {0xB401, 24}, {0xB06B, 32},  {0xB412, 8},   {0xB413, 8},   {0xB501, 12},
    {0xB404, 8},   {0xB009, 16}, {0xB060, 268}};

inline Bytes Pattern(uint32_t id, uint32_t size, uint8_t salt = 0) {
    Bytes b(size);
    for (uint32_t i = 0; i < size; ++i)
        b[i] = uint8_t(id + i + salt);
    return b;
}

class IpcTest : public RcfgTest {
protected:
    static constexpr uint32_t kCam = 201, kOther = 202;

    /** A site with the camera kCam (and kOther) of this model, every block there. */
    void Cameras(uint32_t model) {
        calls.AddNode(0, 10, 0, "site");
        calls.AddNode(10, kCam, 1, "camera", 1);
        calls.AddNode(10, kOther, 1, "camera 2", 1);
        for (const auto& [id, size] : kCameraBlocks) {
            calls.SetCameraBlock(kCam, id, Pattern(id, size));
            calls.SetCameraBlock(kOther, id, Pattern(id, size, 0x40));
        }
        SetModel(model);
    }
    void SetModel(uint32_t model) {
        calls.capability.assign(76, 0);
        std::memcpy(calls.capability.data() + 4, &model, 4);
    }
    /** Opens the camera as a double-click does; true when its menu is shown. */
    bool OpenCamera(uint32_t node = kCam) {
        Open(node);
        return frame->IpcMenu().IsWindowVisible();
    }
    std::vector<uint32_t> ReadItems() const {
        std::vector<uint32_t> out;
        for (const CallRecord& c : calls.calls)
            if (c.name == "GetDVRConfig")
                out.push_back(c.item);
        return out;
    }
    /** A request with a page buffer of size bytes (zeroed, or the given bytes). */
    Bytes Send(UINT message, Bytes buffer, WPARAM wParam = 0) {
        IpcPageBuffer request{std::span<uint8_t>(buffer)};
        frame->SendMessage(message, wParam, request.AsParam());
        return buffer;
    }
    static uint32_t Word(const Bytes& b, size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    }
    template <size_t N> static Bytes Of(const std::array<uint8_t, N>& a) {
        return Bytes(a.begin(), a.end());
    }
    /** The visible camera windows (pages, editor). */
    std::vector<IpcPageId> VisiblePages() {
        std::vector<IpcPageId> out;
        for (int i = 0; i < kIpcPageCount; ++i) {
            CIpcConfigPage* p = frame->IpcPage(IpcPageId(i));
            if (p->GetSafeHwnd() && p->IsWindowVisible())
                out.push_back(IpcPageId(i));
        }
        return out;
    }
};

} // namespace rcfg_tests
