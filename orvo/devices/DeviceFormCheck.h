#pragma once
/**
 * The add-device dialog's fields as plain data, the fifteen checks its OK
 * button makes in their order, and the values the dialog opens with. No
 * windows; the duplicate checks ask the tree manager. GUI thread (the tree's
 * own lock guards the look-ups).
 *
 * Texts are UTF-8; lengths count bytes.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CDeviceTreeManager;

/** The dialog's two modes. */
constexpr int DEVICE_DLG_ADD = 0, DEVICE_DLG_MODIFY = 1;

/** Device kinds: the index of the type box and the device type word. */
constexpr uint32_t DEVICE_KIND_DVR = 0, DEVICE_KIND_IPC = 1, DEVICE_KIND_NVR = 2,
                   DEVICE_KIND_SDI_DVR = 3;
/** The type box's texts in kind order. */
inline constexpr const char* kDeviceKindTexts[] = {"DVR", "IPC", "NVR", "SDI DVR"};
/** The channel box's entries, index 0 to 4. */
inline constexpr const char* kChannelCountTexts[] = {"1", "4", "8", "16", "32"};

/** The field a failed check puts the focus on. */
enum class DeviceField { None, Address, Name, Port, User, Password, ChannelCount, Kind };

struct DeviceForm {
    int mode = DEVICE_DLG_ADD;
    std::string address, name, port, user, password;
    std::string channelCount; ///< the channel box's text
    int kind = -1;            ///< the type box's selection, -1 for none
    /** What modify mode opened with (the device as stored). */
    std::string openName, openAddress, openPort;
    uint32_t areaId = 0;      ///< the area whose device names must differ
    int existingChannels = 0; ///< channels in the tree now (the view's total)
};

/** The first check that failed. */
struct DeviceFormProblem {
    int check = 0;          ///< 1 to 15
    int textId = 0;         ///< the message
    int captionId = 712;    ///< "Prompt", or 717 "Warning"
    bool noticeBox = false; ///< CWarringDlg (OK only) rather than the question box
    int limit = -1;         ///< the number that fills the text's %d, -1 for none
    DeviceField focus = DeviceField::None;
};

/**
 * Runs checks 1 to 15 in order; none when every one passes. In add mode the
 * name and the address are always checked against the tree (a picked search
 * row changes the remembered values); in modify mode the name when it
 * changed, the address when address or port changed. The channel total
 * (check 12) is checked in add mode.
 */
std::optional<DeviceFormProblem> CheckDeviceForm(const DeviceForm& form,
                                                 const CDeviceTreeManager& tree);

/** The value of a port text: digits only, 0 to 65535; none otherwise. */
std::optional<uint16_t> PortValue(std::string_view text);
/** The channel box entry a count selects: 4, 8, 16, 32 theirs, anything else "1". */
int ChannelBoxIndex(std::string_view countText);

/** What the dialog's boxes show when it opens. */
struct DeviceFormOpening {
    std::string name, address, port, user, password;
    int channelIndex = 0;
    int kind = 0;
    bool channelBoxEnabled = true;
    bool kindBoxEnabled = true;
    bool searchShown = true;
};
/** Add mode: the defaults ("192.168.1.10" twice, 5000, "admin", no password,
 *  1 channel, "IPC"); modify mode: the device's values. */
DeviceFormOpening OpeningForm(const DeviceForm& form);
