#pragma once
/**
 * The configuration frame's copies of an IP camera's blocks: filled when the
 * camera is opened, handed to a page each time it is shown, refreshed by a
 * successful get or save and by the pages that read or write their block
 * themselves. The blocks are fixed byte arrays in the camera's layout; the
 * ones whose page reply carries an ok word keep it at its place (first for
 * time and record, last for the others). The user list holds up to 1024
 * 56-byte records. GUI thread only.
 */
#include "pemtrix/Pemtrix.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct IpcConfigCopies {
    static constexpr int32_t kUserCapacity = 1024;
    static constexpr uint32_t kUserBufferBytes = kUserCapacity * sizeof(_msg_user_info_t);
    static_assert(kUserBufferBytes == 0xE000);

    std::array<uint8_t, 60> encodeStreams{};   ///< 3 x 20: main 0xB00E, sub 0xB024, third 0xB09A
    std::array<uint8_t, 96> network{};         ///< 0xB005, network and Wi-Fi pages
    std::array<uint8_t, 16> ptz{};             ///< 0xB009
    std::vector<_msg_user_info_t> userRecords; ///< 1024 records once a camera was opened
    int32_t userCount = 0;
    std::array<uint8_t, 72> time{};          ///< ok, 0xB061 (44), clock (24)
    std::array<uint8_t, 248> record{};       ///< ok, 0xB00A (228), 0xB015 (16)
    std::array<uint8_t, 68> osd{};           ///< 0xB011 (64), ok
    std::array<uint8_t, 100> deviceInfo{};   ///< 0xB025 (96), ok
    std::array<uint8_t, 1248> runState{};    ///< running state (1244), ok
    std::array<uint8_t, 188> version{};      ///< version (184), ok
    std::array<uint8_t, 140> pppoe{};        ///< 0xB014 (136), ok
    std::array<uint8_t, 528> ddns{};         ///< 0xB06A (524), ok
    std::array<uint8_t, 624> mail{};         ///< 0xB018 (620), ok
    std::array<uint8_t, 252> capture{};      ///< 0xB01C (248), ok
    std::array<uint8_t, 16> audio{};         ///< 0xB026 (12), ok
    std::array<uint8_t, 52> isp{};           ///< 0xB06B (32), 0xB412 (8), 0xB413 (8), ok
    std::array<uint8_t, 412> motion{};       ///< 0xB00C (408), ok
    std::array<uint8_t, 272> alarmIo{};      ///< 0xB007
    std::array<uint8_t, 392> ftp{};          ///< 0xB019 (388), ok
    std::array<uint8_t, 244> colorToBlack{}; ///< 0xB02B (228), 0xB308 (12), ok
    std::array<uint8_t, 28> ispDome{};       ///< 0xB401 (24), ok
    std::array<uint8_t, 16> irLamp{};        ///< 0xB501 (12), ok
    std::array<uint8_t, 12> ptzAdvanced{};   ///< 0xB404 (8), ok
    std::array<uint8_t, 268> pir{};          ///< 0xB060
    uint32_t modelCode = 0;
    bool isPtzDome = false;

    /** Stream n's 20-byte record of encodeStreams (n 0..2). */
    std::span<uint8_t> EncodeStream(int n) { return std::span(encodeStreams).subspan(20 * n, 20); }

    /** The model and its dome flag, together. */
    void SetModel(uint32_t model);
    /** A fresh, cleared user buffer of 1024 records and no users. */
    void ResetUsers();
    /** count records (clamped to 0..1024; negative: none) into the buffer. */
    void UpdateUserList(const _msg_user_info_t* records, int32_t count);

    void UpdateNetwork(const std::array<uint8_t, 96>& block) { network = block; }
    /** The block part of motion; its ok word stays. */
    void UpdateMotion(const std::array<uint8_t, 408>& block);
    void UpdateAlarmIo(const std::array<uint8_t, 272>& block) { alarmIo = block; }
    void UpdatePir(const std::array<uint8_t, 268>& block) { pir = block; }
};
