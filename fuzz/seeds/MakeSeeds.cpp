// Writes the seed corpora of the fuzz targets into <out>/<target>/:
// - DVR traffic built with the DVR simulator's own wire encoders (greeting
//   reply, login answer, notifications, media as whole messages and pieces);
// - IP-camera control traffic as the camera simulator really sends it,
//   recorded from a loopback connection (login, session id, replies,
//   alarms and transparent data it injects);
// - camera media packs (TCP and UDP) of whole, cut and small-buffer frames;
// - LAN-search answers with the simulated cameras' device records;
// - configuration item blocks for every DvrConfigId's items;
// - DVR configuration images (accepted, another version or product, not a
//   configuration file, a broken check word);
// - config/config.dat as the program creates it, a small rgn_dev.bin, the
//   shipped English language file;
// - H.264 access units of a tiny stream made by ffmpeg (when available).
// Usage: make_seeds <out> <source dir>
#include "../../tests/orvo/devicetree/TreeFileBuilder.h"
#include "CConfigFileChecker.h"
#include "CIpcSimulator.h"
#include "CLanCamera.h"
#include "ConfigItemMapV3.h"
#include "DvrSimDevice.h"
#include "MediaHeads.h"
#include "SimFraming.h"
#include "config/ConfigBlockSetWriter.h"
#include "config/ConfigItemBlockWriter.h"
#include "net/Socket.h"
#include "orvo/engine/CLocalConfigFile.h"
#include "orvo/engine/DeviceTreeFile.h"
#include "os/ByteIo.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Set by main before the first seed is written; Write puts every file below it.
fs::path g_out;

// Creates the target's folder when needed and replaces a file of the same name, so a second run
// refreshes the corpus.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path dir = g_out / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes U32(uint32_t v) {
    Bytes b(4);
    platform::os::PutU32(b.data(), v);
    return b;
}

// Bytes counting up from start and wrapping after 255: Pattern(300, 0x30) is back at 0 at index
// 208.
Bytes Pattern(size_t n, uint8_t start) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(start + i);
    return b;
}

// ---- DVR --------------------------------------------------------------------

Bytes DvrStreamParts(int which) {
    using dvrsim::DvrSimDevice;
    using dvrsim::EncodeFrame;
    Bytes info(296, 0);
    info[0] = 4; // video channels
    info[2] = 2; // alarm inputs
    platform::os::PutU16(&info[28], 4);
    // 52 zero bytes go ahead of the 296-byte info, so the payload is 348 bytes long.
    const Bytes login = DvrSimDevice::Message(0x10001, Cat({Bytes(52, 0), info}));
    dvrsim::SimFrameHeader h;
    h.keyFrame = 1;
    h.timeUs = 1'700'000'000'000'000ull;
    // Shared by two cases: case 1 sends it as one frame, case 2 cuts the same bytes into pieces.
    const Bytes media =
        DvrSimDevice::Message(0x0A000001, DvrSimDevice::FrameBytes(h, Pattern(40, 1)));
    switch (which) {
    case 0: // login answer, then alarm, record and disk notifications
        return Cat({EncodeFrame(login), dvrsim::EncodeKeepAlive(),
                    EncodeFrame(DvrSimDevice::Message(0x09000002, Cat({U32(0), U32(5), U32(0)}))),
                    EncodeFrame(DvrSimDevice::Message(0x09000001, Cat({U32(0), U32(2), U32(0)}))),
                    EncodeFrame(DvrSimDevice::Message(0x09000003, Cat({U32(0), U32(1), U32(0)}))),
                    EncodeFrame(DvrSimDevice::Message(0x09000004, Cat({U32(0), Bytes(32, 0x11)}))),
                    EncodeFrame(DvrSimDevice::Message(0x09000009, Cat({U32(0), U32(1)})))});
    case 1: // a whole media message and replies
        return Cat({EncodeFrame(media),
                    EncodeFrame(DvrSimDevice::Message(0x30001, Bytes{1, 2, 3, 4})),
                    EncodeFrame(DvrSimDevice::Message(0x40002, Pattern(24, 0))),
                    EncodeFrame(DvrSimDevice::Message(0xFFFFFFFE, {}))});
    case 2: { // one frame in three pieces, then a one-piece frame
        const Bytes frame = media;
        // Rounded up so that three pieces are enough for every length: 100 bytes go as 34, 34 and
        // 32.
        const size_t piece = (frame.size() + 2) / 3;
        Bytes all;
        for (uint32_t i = 0; i < 3; ++i) {
            const size_t from = i * piece;
            // The last piece takes only what is left.
            const size_t n = std::min(piece, frame.size() - from);
            // Pieces count from 1, and each one repeats the 7, the number of pieces and the full
            // frame length.
            all = Cat({all, DvrSimDevice::Piece(7, 3, static_cast<uint32_t>(frame.size()), i + 1,
                                                Bytes(frame.begin() + long(from),
                                                      frame.begin() + long(from + n)))});
        }
        // The same bytes again as piece 1 of 1, under 8 in place of 7, so a complete frame follows
        // the assembled one.
        return Cat({all, DvrSimDevice::Piece(8, 1, static_cast<uint32_t>(frame.size()), 1, frame)});
    }
    default: // a bad magic between two frames
        return Cat({EncodeFrame(DvrSimDevice::Message(0x20004, {})), dvrsim::EncodeBadMagic(),
                    EncodeFrame(DvrSimDevice::Message(0x70008, {}))});
    }
}

void DvrSeeds() {
    // The order must follow the case numbers in DvrStreamParts, because the index picks both the
    // name and the stream.
    const char* names[] = {"login_notify", "media_replies", "pieces", "bad_magic"};
    for (int i = 0; i < 4; ++i) {
        const Bytes stream = DvrStreamParts(i);
        // Gives 63, 13, 26 and 39 for the four streams.
        const uint8_t chunk = static_cast<uint8_t>(i == 0 ? 63 : 13 * i); // receive chunk selector
        Write("quib_framing", names[i], Cat({Bytes{chunk}, stream}));
        // The same stream goes to a second target with another leading byte: 189, 39, 78 and 117,
        // which all still fit in a byte.
        Write("dvr_session", names[i], Cat({Bytes{static_cast<uint8_t>(chunk * 3)}, stream}));
    }
}

// ---- IP camera ---------------------------------------------------------------

bool SendAll(int fd, const Bytes& b) {
    // True only when a single send took the whole buffer. MSG_NOSIGNAL turns a closed connection
    // into an error result instead of a SIGPIPE that would end the program.
    return ::send(fd, b.data(), b.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(b.size());
}

// Requests go through the simulator's own reply encoder, so both directions share one message
// layout.
Bytes Request(uint16_t command, uint16_t subCode, const Bytes& payload) {
    ipcsim::Reply r;
    r.command = command;
    r.subCode = subCode;
    r.payload = payload;
    return ipcsim::EncodeMessage(r);
}

/** What the camera sends back within a short time. */
Bytes Collect(int fd, int ms) {
    Bytes got;
    // Reading goes on for the full time even after data has arrived, since nothing here tells
    // which reply is the last. The steady clock keeps the wait unaffected by changes of the system
    // time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // The short poll lets the loop look at the deadline about every 20 ms while the camera is
        // silent.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        uint8_t buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // A closed connection or a read error ends the collection early; what has arrived so far
        // is still returned.
        if (n <= 0)
            break;
        got.insert(got.end(), buf, buf + n);
    }
    return got;
}

// Records one connection in three steps: login, requests, injected messages. Each Collect empties
// the socket before the next step, which keeps the answers of one step out of the next seed.
void IpcSeeds() {
    ipcsim::CIpcSimulator sim;
    // Nothing can be recorded without the simulator, so the whole program stops here with exit
    // code 1.
    if (!sim.Start()) {
        std::fprintf(stderr, "make_seeds: the camera simulator did not start\n");
        std::exit(1);
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port is asked for after Start, and htons puts it in network byte order.
    a.sin_port = htons(sim.Port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::fprintf(stderr, "make_seeds: no connection to the camera simulator\n");
        std::exit(1);
    }
    // The payload is zero-filled, so the name is followed by zeros up to byte 84.
    Bytes login(84, 0);
    std::memcpy(login.data(), "admin", 5);
    SendAll(fd, Request(0xA001, 0, login));
    // Holds what the camera sent back, not the request. The later requests use the same logged-in
    // connection.
    Write("ipc_control", "login", Collect(fd, 300));
    // Together with the three requests below, eight go out before anything is read, so their
    // replies end up in one seed.
    for (uint16_t sub : {1, 2, 3, 5, 8})
        SendAll(fd, Request(0xA402, sub, {}));
    SendAll(fd, Request(0xA80C, 0, {}));
    SendAll(fd, Request(0xA804, 0, {}));
    SendAll(fd, Request(0xA801, 0, {}));
    Write("ipc_control", "replies", Collect(fd, 300));
    // Nothing was requested for these two; the simulator sends them on its own, and they are
    // recorded from the same connection.
    ipcsim::Reply alarm;
    alarm.command = 0xA809;
    alarm.payload = Pattern(32, 0);
    sim.Inject(alarm);
    ipcsim::Reply transparent;
    transparent.command = 0xA819;
    transparent.payload = Pattern(16, 0x40);
    sim.Inject(transparent);
    Write("ipc_control", "alarm_transparent", Collect(fd, 300));
    ::close(fd);
    sim.Stop();
}

/** A camera frame (32-byte header, data) in live packs of at most 1400 bytes. */
Bytes FramePacks(uint32_t id, uint8_t type, size_t dataLength, bool whole, bool udp) {
    pemtrix::FrameHead fh;
    fh.dataLength = static_cast<uint32_t>(dataLength);
    fh.type = type;
    fh.rate = 25;
    fh.timeStamp = 1'700'000'000;
    Bytes frame(pemtrix::kFrameHeadSize);
    pemtrix::EncodeFrameHead(fh, frame.data());
    // The data starts counting at the frame id, so frames with different ids differ in content
    // too.
    frame = Cat({frame, Pattern(dataLength, static_cast<uint8_t>(id))});
    // A frame of 1500 data bytes is 1532 with its header and goes out as packs of 600, 600 and 332
    // bytes.
    const size_t step = whole ? frame.size() : 600; // small packs keep the seeds small
    Bytes out;
    for (size_t from = 0; from < frame.size(); from += step) {
        const size_t n = std::min(step, frame.size() - from);
        pemtrix::PackHead ph;
        ph.frameId = id;
        // Counts the data without the 32-byte frame header, while packSize below counts the frame
        // bytes in this pack, header included.
        ph.frameSize = static_cast<uint32_t>(dataLength);
        ph.packSize = static_cast<uint32_t>(n);
        ph.whole = whole;
        Bytes head(pemtrix::kPackHeadSize);
        pemtrix::EncodePackHead(ph, head.data());
        Bytes pack = Cat({head, Bytes(frame.begin() + long(from), frame.begin() + long(from + n))});
        if (udp) {
            Bytes len(2);
            // The length in front covers the pack head and its bytes but not itself: 24 + 600 =
            // 624 for a full pack.
            platform::os::PutU16(len.data(), static_cast<uint16_t>(pack.size()));
            pack = Cat({len, pack});
        }
        out = Cat({out, pack});
    }
    return out;
}

void IpcMediaSeeds() {
    // Mode byte: bit 0 UDP, bits 1-2 the frame buffer (0: the live size).
    Write("ipc_media", "tcp_frames",
          Cat({Bytes{0}, FramePacks(1, 1, 1500, false, false), FramePacks(2, 2, 200, false, false),
               FramePacks(3, 3, 64, true, false)}));
    // Its 1532 bytes make packs of 600, 600 and 332; taking off the last pack with its 24-byte
    // head leaves a frame that is never completed.
    Bytes cut = FramePacks(4, 1, 1500, false, false);
    cut.resize(cut.size() - (24 + 332)); // its last pack is missing: the next frame drops it
    Write("ipc_media", "tcp_cut_frame", Cat({Bytes{0}, cut, FramePacks(5, 2, 90, false, false)}));
    // Mode 4 leaves bit 0 clear for TCP and puts 2 in the buffer bits.
    Write("ipc_media", "tcp_small_buffer",
          Cat({Bytes{4}, FramePacks(6, 1, 300, false, false), FramePacks(7, 2, 100, true, false)}));
    // Frame 8 has 1332 bytes and takes three packs, 600, 600 and 132; frame 9 fits in one.
    Write("ipc_media", "udp_frames",
          Cat({Bytes{1}, FramePacks(8, 1, 1300, false, true), FramePacks(9, 2, 100, false, true)}));
    // Mode 9 sets bit 0 for UDP and also bit 3, with the buffer bits at 0.
    Write("ipc_media", "udp_mended", Cat({Bytes{9}, FramePacks(10, 1, 700, false, true)}));
}

void LanSearchSeeds() {
    ipcsim::CLanCamera cam("front-door", "00:11:22:33:44:55", "10.0.0.21", 0x564B0002);
    ipcsim::CLanCamera yard("yard", "00:11:22:33:44:66", "10.0.0.22", 0x58590003);
    // Packs a device record as a message with its 16-bit length in front, so several answers can
    // stand one after another in a seed.
    auto answer = [](const Bytes& record) {
        const Bytes m = Request(0xA851, 0, record);
        Bytes len(2);
        platform::os::PutU16(len.data(), static_cast<uint16_t>(m.size()));
        return Cat({len, m});
    };
    Write("lan_search", "two_cameras",
          Cat({Bytes{0}, answer(cam.Record()), answer(yard.Record())}));
    Bytes shortRecord = yard.Record();
    // The record is cut before it is wrapped, so the length in front still matches the message and
    // only the record is short. A complete answer follows it.
    shortRecord.resize(100);
    Write("lan_search", "short_record", Cat({Bytes{0}, answer(shortRecord), answer(cam.Record())}));
    // Carries 300 counting bytes where a device record would be, and a first byte of 1 instead of
    // 0.
    Write("lan_search", "mended", Cat({Bytes{1}, answer(Pattern(300, 0x30))}));
}

// ---- Configuration -------------------------------------------------------------

const uint32_t kIds[] = {
    0x101, 0x102, 0x103, 0x104, 0x201,  0x202,  0x203,  0x204,  0x301, 0x302, 0x303, 0x304, 0x401,
    0x402, 0x403, 0x404, 0x405, 0x501,  0x502,  0x503,  0x504,  0x505, 0x601, 0x602, 0x603, 0x604,
    0x605, 0x701, 0x801, 0x802, 0x803,  0x804,  0x805,  0x901,  0x902, 0x903, 0x904, 0x905, 0xA01,
    0xA02, 0xA03, 0xA04, 0xB01, 0xB02,  0xB03,  0xB04,  0xC01,  0xC02, 0xC03, 0xC04, 0xD01, 0xD02,
    0xD03, 0xD04, 0xE01, 0xE02, 0x1001, 0x1002, 0x1100, 0x1101, 0x1102};

void ConfigSeeds() {
    const uint16_t channels = 4;
    Bytes lastBlock;
    // The position in kIds is stored in the seed as its first byte, so reordering the table
    // changes which id an existing seed means. The 61 entries fit in that byte.
    for (size_t k = 0; k < std::size(kIds); ++k) {
        const ConfigItemList list = ConfigItemIdsV3(kIds[k], channels);
        // Ids without items for four channels get no seed.
        if (list.count == 0)
            continue;
        // The target's steering bytes: id index, mode 0 (items from the id's
        // list), channels, audio, alarm inputs and outputs.
        Bytes seed{static_cast<uint8_t>(k), 0, channels, 0, 2, 4, 2};
        const size_t itemData = 16;
        // Sized for the full item list at 16 bytes each, although the loop below adds at most 8
        // items.
        std::vector<uint8_t> block(
            ConfigItemBlockWriter::BlockLength(list.count, list.count * itemData));
        ConfigItemBlockWriter writer(block, static_cast<uint32_t>(list.count));
        for (size_t i = 0; i < list.count && i < 8; ++i) {
            // Each item in the seed is a four-byte head, with the channel count and the data
            // length in the middle, followed by its 16 bytes.
            seed.insert(seed.end(), {0, static_cast<uint8_t>(channels), itemData, 0});
            const Bytes d = Pattern(itemData, static_cast<uint8_t>(i));
            seed.insert(seed.end(), d.begin(), d.end());
            // The same bytes go into the real block, as 4 channels of 16 / 4 = 4 bytes each.
            std::memcpy(writer.AddItem(list.ids[i], channels, itemData, itemData / channels),
                        d.data(), itemData);
        }
        char name[16];
        std::snprintf(name, sizeof name, "id_%04X", kIds[k]);
        Write("config_items", name, seed);
        // The writer was told the full item count, so a block is complete only when the loop above
        // added every item. Longer lists give a seed but no block.
        if (list.count <= 8) {
            block.resize(writer.Finish());
            // Overwritten on each pass: the block of the last id with 8 items or fewer is the one
            // written below.
            lastBlock = block;
        }
    }
    if (!lastBlock.empty()) {
        // The same seven steering bytes as above, here with mode 1, and a finished block in place
        // of single items.
        Write("config_items", "raw_block", Cat({Bytes{0, 1, 4, 0, 0, 0, 0}, lastBlock}));
        // This target takes the block as it is, without steering bytes.
        Write("config_blocks", "item_block", lastBlock);
    }
    ConfigBlockSetWriter set;
    ConfigBlockHeader h;
    h.id = 0x301;
    h.recordCount = 2;
    h.recordSize = 8;
    // The data length must equal recordCount * recordSize: 2 * 8 = 16 here and 1 * 12 = 12 for the
    // second block.
    set.Add(h, Pattern(16, 0));
    h.id = 0x103;
    h.recordCount = 1;
    h.recordSize = 12;
    set.Add(h, Pattern(12, 9));
    Write("config_blocks", "block_set", set.Build());
    Write("config_blocks", "request_list",
          Bytes{0x01, 0x01, 0, 0, 0, 0, 0, 0, 0x02, 0x03, 0, 0, 0, 0, 0, 0});
}

// A DVR configuration image as a device exports it: version 3.12, product
// "DVR-4CH", file type 2, its length and check word, then settings bytes.
Bytes ConfigImage(uint32_t fileType, size_t size) {
    // Counting bytes fill the image first; the fields below are written over them and the rest
    // stands for the settings.
    Bytes image = Pattern(size, 0x21);
    platform::os::PutU32(&image[CConfigFileChecker::kMajorOffset], 3);
    platform::os::PutU32(&image[CConfigFileChecker::kMinorOffset], 12);
    // Cleared first, or the counting bytes would run on directly after the product text.
    std::memset(&image[CConfigFileChecker::kProductOffset], 0, CConfigFileChecker::kTextSize);
    std::memcpy(&image[CConfigFileChecker::kProductOffset], "DVR-4CH", 7);
    platform::os::PutU32(&image[CConfigFileChecker::kFileTypeOffset], fileType);
    platform::os::PutU32(&image[CConfigFileChecker::kLengthOffset], static_cast<uint32_t>(size));
    // Written last, because the sum is taken over the image with the other fields in place; a
    // change after this point breaks the match.
    platform::os::PutU32(&image[CConfigFileChecker::kCheckWordOffset],
                         CConfigFileChecker::CheckSum(image));
    return image;
}

/** The config_file input: mode, the device's version and product texts, the image. */
Bytes ConfigFileSeed(uint8_t mode, const char* version, const char* product, const Bytes& image) {
    // Both texts are padded with zeros to a fixed size, so the image starts at the same offset in
    // each seed. They must not be longer than kTextSize.
    Bytes v(CConfigFileChecker::kTextSize, 0), p(CConfigFileChecker::kTextSize, 0);
    std::memcpy(v.data(), version, std::strlen(version));
    std::memcpy(p.data(), product, std::strlen(product));
    return Cat({Bytes{mode}, v, p, image});
}

void ConfigFileSeeds() {
    const Bytes image = ConfigImage(2, 1024);
    Write("config_file", "accepted", ConfigFileSeed(2, "3.12", "DVR-4CH", image));
    // The image says 3.12, so this device text differs in the minor number; it also begins with a
    // space.
    Write("config_file", "other_version", ConfigFileSeed(2, " 3.11", "DVR-4CH", image));
    Write("config_file", "other_product", ConfigFileSeed(0, "3.12", "DVR-8CH", image));
    // File type 1 instead of 2 is the point here; the check word is still computed correctly for
    // this image.
    Write("config_file", "not_config", ConfigFileSeed(2, "3.12", "DVR-4CH", ConfigImage(1, 512)));
    // Changed in a copy after the check word was set. Byte 600 lies within the 1024 bytes, and a
    // single bit differs.
    Bytes broken = image;
    broken[600] ^= 0x40; // the check word no longer matches
    Write("config_file", "bad_check_word", ConfigFileSeed(2, "3.12", "DVR-4CH", broken));
    // No image at all but 218 zero bytes, with mode 3.
    Write("config_file", "mended_short", ConfigFileSeed(3, "3.12", "DVR-4CH", Bytes(218, 0)));
}

// ---- Files the program writes ------------------------------------------------------

Bytes ReadFile(const fs::path& p) {
    // A file that cannot be opened gives an empty result, not an error.
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

void FileSeeds(const fs::path& source) {
    // config.dat as Open creates it in an empty program folder.
    const fs::path home = fs::temp_directory_path() / ("orvo-seeds-" + std::to_string(getpid()));
    fs::create_directories(home);
    // Set before CLocalConfigFile is used, so that config.dat is made in the temporary folder and
    // not in a real program folder.
    setenv("ORVO_HOME", home.c_str(), 1);
    CLocalConfigFile* file = CLocalConfigFile::Instance();
    if (!file->Open(LocalDeviceRecord())) {
        std::fprintf(stderr, "make_seeds: config.dat was not created\n");
        std::exit(1);
    }
    // Closed before the file is read back, so the seed is taken from the finished file.
    file->Close();
    Write("config_dat", "created", ReadFile(CLocalConfigFile::FilePath()));
    // Comes after the copy, since it deletes config.dat with the folder.
    fs::remove_all(home);

    // A small device tree: two regions, two devices and their channels.
    tree_file_test::Builder b;
    // The counts 3, 2 and 2 agree with the three channels, two regions and two devices added
    // below; change them together.
    b.Header(3, 2, 2, 0);
    // The first number is the device the channel belongs to: 20 has two channels and 21 has one.
    b.Channel(20, 0, 0, "cam a");
    b.Channel(20, 1, 1, "cam b");
    b.Channel(21, 2, 0, "cam c");
    b.Region(10, 0, "site");
    // Region 11 lies inside region 10, and each region holds one of the devices.
    b.Region(11, 10, "floor");
    b.Device(20, 11, 5000, 2, "192.168.1.20", "admin", "pw", "dvr one", 0);
    b.Device(21, 10, 5000, 1, "192.168.1.21", "admin", "pw", "camera", 1);
    Write("rgn_dev", "small_tree", b.Bytes());

    // The shipped English texts (the first lines) and the language names.
    Bytes english = ReadFile(source / "orvo/resources/lang/lang_311.txt");
    // Cut by bytes, so the last line may be incomplete; a shorter file is kept whole.
    english.resize(std::min<size_t>(english.size(), 3000));
    Write("lang_file", "english", english);
    // The same text, at most 600 bytes of it, behind the UTF-8 byte order mark.
    Write("lang_file", "english_bom",
          Cat({Bytes{0xEF, 0xBB, 0xBF},
               Bytes(english.begin(), english.begin() + std::min<size_t>(english.size(), 600))}));
    Write("lang_file", "names", ReadFile(source / "orvo/resources/lang/lang_760.txt"));
}

void H264Seeds() {
    const fs::path tmp =
        fs::temp_directory_path() / ("orvo-seeds-" + std::to_string(getpid()) + ".h264");
    // Three small frames are enough. The bitstream filter puts a delimiter in front of every
    // access unit, and the split below depends on it.
    const std::string cmd =
        "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=48x32:rate=5 -frames:v 3 "
        "-c:v libx264 -g 2 -bsf:v h264_metadata=aud=insert -f h264 '" +
        tmp.string() + "'";
    // Without a stream the function returns and the run still ends with exit code 0, because
    // ffmpeg is optional.
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr,
                     "make_seeds: ffmpeg made no H.264 stream; h264_decode keeps its seeds\n");
        return;
    }
    const Bytes s = ReadFile(tmp);
    fs::remove(tmp);
    // Split at the access unit delimiters and join the units with "FUZZ".
    const uint8_t aud[] = {0, 0, 0, 1, 9};
    // The pattern is the four-byte start code and a NAL header of type 9, which is the access unit
    // delimiter in H.264.
    std::vector<size_t> starts;
    for (size_t i = 0; i + 5 <= s.size(); ++i)
        if (std::memcmp(&s[i], aud, 5) == 0)
            starts.push_back(i);
    // The end of the stream closes the list, so unit k always runs from starts[k] to starts[k +
    // 1], the last one included.
    starts.push_back(s.size());
    Bytes joined;
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        // The marker stands between units only, not before the first or after the last.
        if (k)
            joined.insert(joined.end(), {'F', 'U', 'Z', 'Z'});
        joined.insert(joined.end(), s.begin() + long(starts[k]), s.begin() + long(starts[k + 1]));
        // The first unit is also written alone: an encoded stream starts with a key frame, so it
        // can be decoded without the others.
        if (k == 0)
            Write("h264_decode", "key_unit",
                  Bytes(s.begin() + long(starts[0]), s.begin() + long(starts[1])));
    }
    Write("h264_decode", "three_units", joined);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_seeds <out> <source dir>\n");
        return 2;
    }
    // Must come before the calls below, which all write under it.
    g_out = argv[1];
    DvrSeeds();
    IpcSeeds();
    IpcMediaSeeds();
    LanSearchSeeds();
    ConfigSeeds();
    ConfigFileSeeds();
    // The source folder is needed only here, for the language files.
    FileSeeds(argv[2]);
    H264Seeds();
    return 0;
}
