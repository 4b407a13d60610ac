// orvo_video_grid: plays an H.264 Annex-B file into a 4 x 4 grid of Castrel
// ports in a Qt window (Brenlow decodes, Fennick lays out). Not part of the
// product: it shows the media libraries working together, under Xvfb too.
//
//   orvo_video_grid [--file F] [--seconds N] [--screenshot out.png] [--highlight P]
//                   [--size WxH]
//
// Without --file it makes a 4 s CIF test stream with ffmpeg in a temporary
// folder. --seconds N exits after N seconds (after the screenshot, if asked).
// The grid starts in a 1024 x 768 window; --size resizes it once it runs,
// which lays the grid out again as a user's resize would.
#include "AccessUnitSplitter.h"
#include "VideoGrid.h"
#include "orvo/mainwnd/VideoWidget.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int32_t kWindowWidth = 1024;
constexpr int32_t kWindowHeight = 768;
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024; // held in memory whole
constexpr uint32_t kDefaultWidth = 352;               // CIF, when the size cannot be probed
constexpr uint32_t kDefaultHeight = 288;

struct Options {
    QString file;
    double seconds = 0; // 0: run until the window is closed
    QString screenshot;
    int32_t highlight = 5;
    int32_t width = 0; // --size: the window's client size, after the grid has started
    int32_t height = 0;
};

void Usage() {
    std::fprintf(
        stdout,
        "usage: orvo_video_grid [options]\n"
        "Plays an H.264 Annex-B file into a 4 x 4 grid of windows (Brenlow decodes,\n"
        "Fennick lays out, Castrel draws) in a 1024 x 768 window.\n"
        "\n"
        "options:\n"
        "  --file F.h264         the stream to play (default: a 4 s CIF test stream\n"
        "                        made with ffmpeg)\n"
        "  --seconds N           end after N seconds (default: when the window closes)\n"
        "  --screenshot out.png  save the window as a PNG at the end (default: none)\n"
        "  --highlight P         highlight window P, -1 to 15 (default 5; -1 none)\n"
        "  --size WxH            resize the window to WxH once it plays (default: stay\n"
        "                        1024x768)\n"
        "  --help                show this text\n"
        "\n"
        "example:\n"
        "  orvo_video_grid --seconds 10 --screenshot grid.png\n"
        "(without a display: xvfb-run -a orvo_video_grid ... or QT_QPA_PLATFORM=offscreen)\n");
}

// Reads the options before any Qt object exists, so that --help and a bad
// option need no display. help: --help was given (nothing else is read).
std::optional<Options> ParseOptions(int argc, char** argv, bool* help) {
    Options o;
    *help = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == "--help" || a == "-h") {
            *help = true;
            return o;
        }
        const bool takesValue = a == "--file" || a == "--seconds" || a == "--screenshot" ||
                                a == "--size" || a == "--highlight";
        if (!takesValue) {
            std::fprintf(stderr, "orvo_video_grid: unknown option %s (see --help)\n", argv[i]);
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "orvo_video_grid: option %s needs a value (see --help)\n",
                         argv[i]);
            return std::nullopt;
        }
        const QString value = QString::fromLocal8Bit(argv[++i]);
        bool ok = true;
        if (a == "--file") {
            o.file = value;
        } else if (a == "--seconds") {
            o.seconds = value.toDouble(&ok);
            ok = ok && o.seconds > 0 && o.seconds < 1e6;
        } else if (a == "--screenshot") {
            o.screenshot = value;
        } else if (a == "--size") {
            const QStringList wh = value.split('x');
            bool okW = false, okH = false;
            if (wh.size() == 2) {
                o.width = wh[0].toInt(&okW);
                o.height = wh[1].toInt(&okH);
            }
            ok = okW && okH && o.width >= 64 && o.height >= 64 && o.width <= DISPLAY_MAX_SIDE &&
                 o.height <= DISPLAY_MAX_SIDE;
        } else {
            o.highlight = value.toInt(&ok);
            ok = ok && o.highlight >= -1 && o.highlight < video_grid::VideoGrid::kPorts;
        }
        if (!ok) {
            std::fprintf(stderr, "orvo_video_grid: bad value '%s' for option %s (see --help)\n",
                         argv[i], argv[i - 1]);
            return std::nullopt;
        }
    }
    return o;
}

// Runs a tool with an argument list (no shell, so no path is ever parsed as a command).
bool RunTool(const QString& program, const QStringList& arguments, QByteArray* output) {
    QProcess process;
    process.setProcessChannelMode(output ? QProcess::SeparateChannels
                                         : QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool MakeTestStream(const QString& path) {
    return RunTool("ffmpeg",
                   {"-nostdin",
                    "-v",
                    "error",
                    "-y",
                    "-f",
                    "lavfi",
                    "-i",
                    "testsrc=size=352x288:rate=25",
                    "-t",
                    "4",
                    "-c:v",
                    "libx264",
                    "-pix_fmt",
                    "yuv420p",
                    "-bf",
                    "0",
                    "-g",
                    "25",
                    "-x264-params",
                    "repeat-headers=1",
                    "-f",
                    "h264",
                    path},
                   nullptr);
}

// The coded size from ffprobe; the default when it cannot tell (the decoder
// then reports the real size with each picture anyway). Warns about chroma
// formats other than 8-bit 4:2:0, whose pictures the decoder drops.
void ProbeSize(const QString& path, uint32_t& width, uint32_t& height) {
    width = kDefaultWidth;
    height = kDefaultHeight;
    QByteArray out;
    if (!RunTool("ffprobe",
                 {"-v", "error", "-select_streams", "v:0", "-show_entries",
                  "stream=width,height,pix_fmt", "-of", "csv=p=0", path},
                 &out))
        return;
    const QList<QByteArray> parts = out.trimmed().split(',');
    if (parts.size() != 3)
        return;
    if (parts[2] != "yuv420p" && parts[2] != "yuvj420p")
        std::fprintf(stderr, "note: the stream is %s; only 8-bit 4:2:0 pictures are shown\n",
                     parts[2].constData());
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW), h = parts[1].toInt(&okH);
    if (okW && okH && w > 0 && h > 0 && w <= DISPLAY_MAX_SIDE && h <= DISPLAY_MAX_SIDE) {
        width = static_cast<uint32_t>(w);
        height = static_cast<uint32_t>(h);
    }
}

std::optional<std::vector<video_grid::AccessUnit>> ReadAccessUnits(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return std::nullopt;
    }
    if (file.size() > kMaxFileBytes) {
        std::fprintf(stderr, "%s is larger than %lld bytes\n", qPrintable(path),
                     static_cast<long long>(kMaxFileBytes));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    auto units = video_grid::SplitAccessUnits(
        {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())});
    // Frames longer than a decoder slot would be refused on every loop: leave them out.
    std::erase_if(units, [](const video_grid::AccessUnit& u) {
        return u.bytes.size() > DECODE_MAX_FRAME_LENGTH;
    });
    if (units.empty()) {
        std::fprintf(stderr, "%s holds no H.264 picture\n", qPrintable(path));
        return std::nullopt;
    }
    if (!units.front().keyFrame)
        std::fprintf(stderr,
                     "note: %s does not start with a key frame; pictures start at the "
                     "first one\n",
                     qPrintable(path));
    return units;
}

} // namespace

int main(int argc, char** argv) {
    bool help = false;
    const std::optional<Options> options = ParseOptions(argc, argv, &help);
    if (help) {
        Usage();
        return 0;
    }
    if (!options)
        return 2;
    QApplication app(argc, argv);

    QTemporaryDir temp;
    // Absolute, so that no file name is ever taken for an option of ffprobe.
    QString path =
        options->file.isEmpty() ? QString() : QFileInfo(options->file).absoluteFilePath();
    if (path.isEmpty()) {
        if (!temp.isValid()) {
            std::fprintf(stderr, "cannot make a temporary folder\n");
            return 1;
        }
        path = temp.filePath("testsrc_cif.h264");
        if (!MakeTestStream(path)) {
            std::fprintf(stderr, "ffmpeg could not make the test stream\n");
            return 1;
        }
    }
    auto units = ReadAccessUnits(path);
    if (!units)
        return 1;
    uint32_t width = 0, height = 0;
    ProbeSize(path, width, height);
    std::printf("orvo_video_grid: %s, %zu access units, %ux%u, 16 streams at 25 fps\n",
                qPrintable(path), units->size(), width, height);
    std::fflush(stdout);

    orvo::mainwnd::VideoWidget widget;
    widget.setWindowTitle("Orvo video grid");
    widget.resize(kWindowWidth, kWindowHeight);
    const DISPLAY_WINDOW window = widget.RegisterWithDisplay(kWindowWidth, kWindowHeight);
    if (window == 0) {
        std::fprintf(stderr, "DISPLAY_RegisterWindow failed\n");
        return 1;
    }

    int exitCode = 0;
    {
        video_grid::VideoGrid grid;
        std::string error;
        if (!grid.Open(window, kWindowWidth, kWindowHeight, std::move(*units), width, height,
                       options->highlight, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        widget.SetResizeHandler([&grid](int32_t w, int32_t h) { grid.Relayout(w, h); });
        if (options->width > 0)
            widget.resize(options->width, options->height);
        widget.show();

        if (options->seconds > 0)
            QTimer::singleShot(static_cast<int>(options->seconds * 1000), &app, [&] {
                if (!options->screenshot.isEmpty() && !widget.grab().save(options->screenshot)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(options->screenshot));
                    exitCode = 1;
                }
                app.quit();
            });
        const int loop = app.exec();
        if (exitCode == 0)
            exitCode = loop;
        if (options->seconds <= 0 && !options->screenshot.isEmpty() &&
            !widget.grab().save(options->screenshot))
            exitCode = 1;

        widget.SetResizeHandler(nullptr);
        const auto stats = grid.FeedStats();
        grid.Close();
        std::printf("orvo_video_grid: %llu ticks, %llu frames queued, %llu retries, %llu dropped, "
                    "%llu pictures shown, %llu presents\n",
                    static_cast<unsigned long long>(stats.ticks),
                    static_cast<unsigned long long>(stats.queued),
                    static_cast<unsigned long long>(stats.retries),
                    static_cast<unsigned long long>(stats.dropped),
                    static_cast<unsigned long long>(grid.PicturesShown()),
                    static_cast<unsigned long long>(widget.PresentCount()));
        std::fflush(stdout);
        if (exitCode == 0 && grid.PicturesShown() == 0) {
            std::fprintf(stderr, "no picture was decoded\n");
            exitCode = 1;
        }
    }
    return exitCode; // the widget unregisters its window when it goes
}
