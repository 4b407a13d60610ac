#include "DisplayManager.h"

#include "PictureScaler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace castrel {

struct DisplayManager::Window {
    DISPLAY_PresentFn present = nullptr;
    void* context = nullptr;
    int32_t width = 0; // guarded by m_lock
    int32_t height = 0;
};

// The latest picture of a port, kept for redraws at another size: a copy of
// the bytes handed in, or a planar picture held through the caller's
// reference (no copy) or copied when the caller gave none.
struct DisplayManager::KeptPicture {
    std::vector<uint8_t> bytes; // the copy (reused from picture to picture)
    bool planar = false;
    PlanarView planes; // planar: into bytes, or the caller's planes while token is held
    void* token = nullptr;
    void (*release)(void*) = nullptr;

    KeptPicture() = default;
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;
    ~KeptPicture() { Drop(); }
    void Drop() {
        if (token && release)
            release(token);
        token = nullptr;
        release = nullptr;
    }
};

// Everything a port keeps for its stream; moves with the stream on a relayout.
struct DisplayManager::PortState {
    DISPLAY_VIDEO_FORMAT format{}; // biSize 0: no format yet
    bool videoSurface = false;     // the format can be shown
    bool started = false;
    uint64_t generation = 0;              // changes on a new format and on stop
    bool drawing = false;                 // a picture is being drawn into it outside the lock
    std::shared_ptr<KeptPicture> picture; // the latest picture, for redraws at another size
    std::shared_ptr<KeptPicture> sparePicture;
    bool textList = false;
    std::vector<OsdTextItem> texts;
    bool textSurface = false;
    Image text;           // the text surface; its size is the text width and height
    bool textInk = false; // anything drawn on it
    Image textScaled;
    bool textScaledValid = false;
};

namespace {

bool SameKey(const _display_port& p, uint32_t deviceId, int64_t channel, int64_t source) {
    return p.deviceId == deviceId && p.channel == channel && p.source == source;
}

bool SizeOk(int32_t w, int32_t h) {
    return w > 0 && h > 0 && w <= DISPLAY_MAX_SIDE && h <= DISPLAY_MAX_SIDE;
}

int32_t PictureHeight(const DISPLAY_VIDEO_FORMAT& f) {
    return static_cast<int32_t>(std::abs(int64_t{f.biHeight}));
}

} // namespace

DisplayManager::DisplayManager() = default;
DisplayManager::~DisplayManager() = default;

DISPLAY_WINDOW DisplayManager::RegisterWindow(DISPLAY_PresentFn present, void* context,
                                              int32_t width, int32_t height) {
    if (!present || !SizeOk(width, height))
        return 0;
    auto w = std::make_shared<Window>();
    w->present = present;
    w->context = context;
    w->width = width;
    w->height = height;
    return m_windows.Add(std::move(w));
}

int32_t DisplayManager::SetWindowSize(DISPLAY_WINDOW window, int32_t width, int32_t height) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto w = m_windows.Get(window);
    if (!w || !SizeOk(width, height))
        return 0;
    w->width = width;
    w->height = height;
    return 1;
}

void DisplayManager::UnregisterWindow(DISPLAY_WINDOW window) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto w = m_windows.Remove(window);
    if (w && w == m_window)
        m_window.reset(); // keep drawing into the framebuffer, present nowhere
}

int32_t DisplayManager::PaintWindow(DISPLAY_WINDOW window, DISPLAY_PaintFn paint, void* context) {
    std::unique_lock<std::mutex> lock(m_lock);
    WaitForDrawsOutside(lock);
    if (!paint || !m_window || m_frame.Empty() || m_windows.Get(window) != m_window)
        return 0;
    paint(context, m_frame.pixels.data(), m_frame.width, m_frame.width, m_frame.height);
    return 1;
}

int32_t DisplayManager::Init(DISPLAY_WINDOW window, int32_t portCount) {
    std::unique_lock<std::mutex> lock(m_lock);
    WaitForDrawsOutside(lock);
    ReleaseAll();
    if (portCount <= 0 || portCount > kMaxPorts)
        return 0;
    auto w = m_windows.Get(window);
    if (!w)
        return 0;
    m_window = std::move(w);
    m_records.assign(static_cast<size_t>(portCount), Record{});
    m_frame.Resize(m_window->width, m_window->height);
    FillRect(m_frame, {0, 0, m_frame.width, m_frame.height}, kBackgroundPixel);
    m_zoom.SetClientSize(m_frame.width, m_frame.height);
    m_ready = true;
    return 1;
}

void DisplayManager::Quit() {
    std::unique_lock<std::mutex> lock(m_lock);
    WaitForDrawsOutside(lock);
    ReleaseAll();
}

void DisplayManager::ReleaseAll() {
    m_records.clear();
    m_records.shrink_to_fit();
    m_frame.Resize(0, 0);
    m_frame.pixels.shrink_to_fit();
    m_window.reset();
    m_highlighted = -1;
    m_ready = false;
    m_zoom.Reset();
}

int32_t DisplayManager::FindRecord(const Key& key) const {
    for (size_t i = 0; i < m_records.size(); ++i)
        if (SameKey(m_records[i].port, key.deviceId, key.channel, key.source))
            return static_cast<int32_t>(i);
    return -1;
}

void DisplayManager::SyncWindowSize() {
    if (!m_window)
        return;
    if (m_window->width != m_frame.width || m_window->height != m_frame.height) {
        m_frame.Resize(m_window->width, m_window->height);
        FillRect(m_frame, {0, 0, m_frame.width, m_frame.height}, kBackgroundPixel);
    }
    m_zoom.SetClientSize(m_frame.width, m_frame.height);
}

void DisplayManager::SyncZoomSource() {
    int32_t w = 0, h = 0;
    if (m_highlighted >= 0 && static_cast<size_t>(m_highlighted) < m_records.size()) {
        const auto& st = m_records[m_highlighted].state;
        if (st && st->format.biSize != 0) {
            w = st->format.biWidth;
            h = PictureHeight(st->format);
        }
    }
    m_zoom.SetPictureSize(w, h);
}

void DisplayManager::SetDisplayPort(const _display_port* records, int32_t count) {
    std::unique_lock<std::mutex> lock(m_lock);
    WaitForDrawsOutside(lock);
    if (!m_ready || !records || count < 0)
        return;
    const size_t n = std::min(static_cast<size_t>(count), m_records.size());
    std::vector<Record> previous(m_records.size());
    previous.swap(m_records);
    // A bound port's state follows its stream to the new position. A started port
    // whose stream is not in the new layout is released with its record here.
    for (const Record& p : previous) {
        if (p.port.source == 0 || !p.state)
            continue;
        for (size_t j = 0; j < n; ++j)
            if (SameKey(records[j], p.port.deviceId, p.port.channel, p.port.source))
                m_records[j] = p;
    }
    for (size_t i = 0; i < n; ++i)
        m_records[i].port = records[i];
    SyncWindowSize();
    SyncZoomSource();
}

void DisplayManager::ResetTextSurface(PortState& st, int32_t width, int32_t height) {
    st.text.Resize(width, height); // all colour key
    st.textSurface = true;
    st.textInk = false;
    st.textScaledValid = false;
}

void DisplayManager::RedrawTexts(PortState& st) {
    if (!st.textSurface)
        return;
    for (const OsdTextItem& item : st.texts)
        DrawOsdText(st.text, OsdPosition(st.text.width, item.x),
                    OsdPosition(st.text.height, item.y), item.text);
    st.textInk = !st.texts.empty();
    st.textScaledValid = false;
}

void DisplayManager::Start(int32_t deviceId, int32_t channel, int32_t source) {
    std::lock_guard<std::mutex> lock(m_lock);
    const int32_t i = FindRecord({static_cast<uint32_t>(deviceId), channel, source});
    if (i < 0)
        return;
    auto& st = m_records[i].state;
    if (!st)
        st = std::make_shared<PortState>();
    st->textList = true;
    if (!st->textSurface)
        ResetTextSurface(*st, 400, 300);
    st->started = true;
}

void DisplayManager::Stop(int32_t deviceId, int32_t channel, int32_t source) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (Record& r : m_records) {
        if (!r.state || !SameKey(r.port, static_cast<uint32_t>(deviceId), channel, source))
            continue;
        PortState& st = *r.state;
        st.text = Image{};
        st.textScaled = Image{};
        st.textSurface = st.textInk = st.textScaledValid = false;
        st.picture.reset();
        st.sparePicture.reset();
        st.texts.clear();
        st.textList = false;
        st.started = false;
        st.videoSurface = false;
        st.format = DISPLAY_VIDEO_FORMAT{};
        ++st.generation; // pictures being converted now are dropped
    }
    SyncZoomSource();
}

int32_t DisplayManager::SetVideoInfo(uint32_t deviceId, uint16_t channel, uint16_t source,
                                     const DISPLAY_VIDEO_FORMAT& format) {
    std::lock_guard<std::mutex> lock(m_lock);
    const int32_t i = FindRecord({deviceId, channel, source});
    if (i < 0 || !m_records[i].state || !m_records[i].state->started)
        return 0;
    PortState& st = *m_records[i].state;
    // The same size keeps everything; only a port that can show its pictures answers 1.
    if (st.format.biSize != 0 && format.biWidth == st.format.biWidth &&
        format.biHeight == st.format.biHeight)
        return st.videoSurface ? 1 : 0;
    const int32_t w = format.biWidth;
    const int32_t h = static_cast<int32_t>(
        std::min<int64_t>(std::abs(int64_t{format.biHeight}), DISPLAY_MAX_SIDE + 1));
    if (!SizeOk(w, h))
        return 0; // no surface of that size
    st.format = format;
    st.format.biSize = kDisplayVideoFormatSize;
    ++st.generation;
    st.picture.reset();
    st.sparePicture.reset();
    ResetTextSurface(st, w, h);
    RedrawTexts(st);
    st.videoSurface = KindOfFormat(format) != PictureKind::None;
    SyncZoomSource();
    return st.videoSurface ? 1 : 0;
}

Rect DisplayManager::DestRect(const _display_port& p) {
    if (p.width == 0 || p.height == 0)
        return {};
    // Picture-in-picture ports always fill their whole rectangle; grid ports leave
    // their top rows to the strip above the picture.
    const int32_t strip = p.layer == 0 ? ZoomController::kStripRows : 0;
    if (p.height <= strip)
        return {};
    return {p.x, p.y + strip, p.x + p.width, p.y + p.height};
}

void DisplayManager::DrawPicture(const PictureRef& picture, const DISPLAY_VIDEO_FORMAT& format,
                                 const Rect& dest, const Rect& source) {
    const auto scale = [&](const PixelTarget& target) {
        if (picture.planes)
            ScalePlanar(*picture.planes, source, target);
        else
            ScalePicture(picture.bytes, format, source, target);
    };
    const Rect inside = Intersect(dest, {0, 0, m_frame.width, m_frame.height});
    if (inside.Empty())
        return;
    if (inside == dest) {
        scale({m_frame.Row(dest.top) + dest.left, m_frame.width, dest.Width(), dest.Height()});
        return;
    }
    // A port reaching out of the window (while the window is resized): scaled
    // whole, shown clipped.
    thread_local Image clipped;
    clipped.Reshape(dest.Width(), dest.Height());
    scale(TargetOf(clipped));
    CopyImage(m_frame, clipped, dest.left, dest.top, dest);
}

const Image* DisplayManager::ScaledText(PortState& st, const Rect& dest) {
    if (!st.textSurface || !st.textInk || dest.Empty())
        return nullptr;
    if (!st.textScaledValid || st.textScaled.width != dest.Width() ||
        st.textScaled.height != dest.Height()) {
        ScaleImage(st.text, st.textScaled, dest.Width(), dest.Height());
        st.textScaledValid = true;
    }
    return &st.textScaled;
}

bool DisplayManager::DrawPort(const Record& r, const Rect& dest, const Rect& source,
                              const PictureRef& fresh) {
    if (!r.state || dest.Empty())
        return false;
    PortState& st = *r.state;
    bool drawn = false;
    PictureRef picture = fresh;
    if (picture.Empty() && st.picture) {
        if (st.picture->planar)
            picture.planes = &st.picture->planes;
        else
            picture.bytes = st.picture->bytes.data();
    }
    if (st.videoSurface && !picture.Empty()) {
        DrawPicture(picture, st.format, dest, source);
        drawn = true;
    }
    if (const Image* txt = ScaledText(st, dest)) {
        CopyImageKeyed(m_frame, *txt, dest.left, dest.top, dest);
        drawn = true;
    }
    return drawn;
}

void DisplayManager::RedrawPort(int32_t index, const Rect& source, const PictureRef& fresh) {
    const Record& r = m_records[index];
    const Rect dest = DestRect(r.port);
    if (dest.Empty())
        return;
    DrawPort(r, dest, source, fresh);
    Rect changed = dest;
    for (const Record& q : m_records) {
        if (q.port.layer <= r.port.layer)
            continue;
        const Rect qd = DestRect(q.port);
        if (Intersect(qd, dest).Empty())
            continue;
        if (DrawPort(q, qd, {}, PictureRef{}))
            changed = Union(changed, qd);
    }
    Present(changed);
}

// Under the lock: the port of the stream, when it shows pictures of its format,
// with what a picture needs outside the lock (and the port's spare buffers).
bool DisplayManager::BeginPicture(const Key& key, Incoming* in) {
    const int32_t i = FindRecord(key);
    if (i < 0)
        return false;
    in->st = m_records[i].state;
    const std::shared_ptr<PortState>& st = in->st;
    if (!st || !st->started || st->format.biSize == 0 || !st->videoSurface)
        return false;
    in->generation = st->generation;
    in->format = st->format;
    in->kept = std::move(st->sparePicture);
    if (!in->kept)
        in->kept = std::make_shared<KeptPicture>();
    in->kept->Drop();
    return true;
}

template <typename Ready>
void DisplayManager::WaitFor(std::unique_lock<std::mutex>& lock, Ready ready) {
    ++m_waiters;
    m_drawn.wait(lock, ready);
    --m_waiters;
}

void DisplayManager::WaitForDrawsOutside(std::unique_lock<std::mutex>& lock) {
    if (m_drawsOutside == 0)
        return;
    ++m_holdingOff; // pictures arriving meanwhile are drawn under the lock
    WaitFor(lock, [this] { return m_drawsOutside == 0; });
    --m_holdingOff;
}

// Under the lock: the picture becomes the port's latest and is drawn (from
// `fresh`, the caller's picture), unless the port was stopped, reformatted or
// left the layout meanwhile. A port that no other started port overlaps, with no text
// on it, is drawn with the lock released: pictures of many ports are then
// drawn at the same time, and the lock is held only to present them.
void DisplayManager::FinishPicture(std::unique_lock<std::mutex>& lock, const Key& key, Incoming& in,
                                   const PictureRef& fresh) {
    PortState& st = *in.st;
    // One picture of a port at a time, and none over a port being drawn.
    const auto busy = [&] {
        const int32_t at = FindRecord(key);
        return st.drawing || (at >= 0 && OverlapsADraw(at));
    };
    if (busy())
        WaitFor(lock, [&] { return !busy(); });
    if (st.generation != in.generation || !st.started)
        return;
    const int32_t i = FindRecord(key);
    if (i < 0 || m_records[i].state != in.st)
        return;
    st.sparePicture = std::move(st.picture);
    if (st.sparePicture)
        st.sparePicture->Drop(); // a reference to a decoder's picture goes back at once
    st.picture = std::move(in.kept);
    const Rect source = m_zoom.SourceRect();
    const Rect dest = DestRect(m_records[i].port);
    if (!DrawsAlone(i, dest)) {
        RedrawPort(i, source, fresh);
        return;
    }
    // Nothing else writes the port's rectangle, and the framebuffer keeps its
    // size, until the draw is counted back in.
    st.drawing = true;
    ++m_drawsOutside;
    lock.unlock();
    DrawPicture(fresh, in.format, dest, source);
    lock.lock();
    st.drawing = false;
    --m_drawsOutside;
    if (m_waiters > 0)
        m_drawn.notify_all();
    Present(dest);
}

bool DisplayManager::DrawsAlone(int32_t index, const Rect& dest) const {
    const PortState& st = *m_records[index].state;
    if (m_holdingOff > 0 || dest.Empty() || (st.textSurface && st.textInk) ||
        Intersect(dest, {0, 0, m_frame.width, m_frame.height}) != dest)
        return false;
    // A port that has never been started draws nothing, wherever it lies.
    for (size_t j = 0; j < m_records.size(); ++j)
        if (static_cast<int32_t>(j) != index && m_records[j].state &&
            !Intersect(DestRect(m_records[j].port), dest).Empty())
            return false;
    return true;
}

bool DisplayManager::OverlapsADraw(int32_t index) const {
    const Rect dest = DestRect(m_records[index].port);
    for (const Record& r : m_records)
        if (r.state && r.state->drawing && !Intersect(DestRect(r.port), dest).Empty())
            return true;
    return false;
}

void DisplayManager::VideoOut(uint32_t deviceId, uint16_t channel, uint16_t source,
                              const uint8_t* picture, int32_t length) {
    if (!picture || length <= 0)
        return;
    const Key key{deviceId, channel, source};
    Incoming in;
    uint64_t bytes = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!BeginPicture(key, &in))
            return;
        bytes = PictureBytes(in.format);
        if (bytes == 0 || static_cast<uint64_t>(length) < bytes)
            return; // shorter than its format: never read past the caller's buffer
    }

    // Outside the lock: keep a copy of the picture for redraws. It is drawn
    // from the caller's buffer (valid for the whole call), which is in the
    // caches; the copy goes past them.
    KeptPicture& kept = *in.kept;
    kept.bytes.resize(bytes);
    CopyPictureBytes(kept.bytes.data(), picture, bytes);
    kept.planar = KindOfFormat(in.format) == PictureKind::I420;
    if (kept.planar)
        kept.planes = PlanarOf(kept.bytes.data(), in.format);

    std::unique_lock<std::mutex> lock(m_lock);
    FinishPicture(lock, key, in, PictureRef{picture, nullptr});
}

void DisplayManager::VideoOutPlanar(uint32_t deviceId, uint16_t channel, uint16_t source,
                                    const DISPLAY_PLANAR_PICTURE* picture) {
    if (!picture)
        return;
    const PlanarView view{picture->y,          picture->u,       picture->v,
                          picture->yStride,    picture->uStride, picture->vStride,
                          picture->width,      picture->height,  picture->shownWidth,
                          picture->shownHeight};
    if (!PlanarFits(view))
        return;
    const Key key{deviceId, channel, source};
    Incoming in;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!BeginPicture(key, &in))
            return;
        if (KindOfFormat(in.format) != PictureKind::I420 || in.format.biWidth != view.width ||
            PictureHeight(in.format) != view.height)
            return; // not the port's format: its size is the one the window was laid out for
    }

    // Outside the lock: keep the picture for redraws, through the caller's
    // reference when it gives one, else as a copy of the shown part. It is
    // drawn from the caller's planes.
    KeptPicture& kept = *in.kept;
    kept.planar = true;
    void* token = picture->retain && picture->release ? picture->retain(picture->owner) : nullptr;
    if (token) {
        kept.token = token;
        kept.release = picture->release;
        kept.planes = view;
    } else {
        const auto w = static_cast<size_t>(view.shownWidth);
        const auto h = static_cast<size_t>(view.shownHeight);
        const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
        kept.bytes.resize(w * h + 2 * cw * ch);
        uint8_t* y = kept.bytes.data();
        uint8_t* u = y + w * h;
        uint8_t* v = u + cw * ch;
        for (size_t row = 0; row < h; ++row)
            std::memcpy(y + row * w, view.y + row * size_t(view.yStride), w);
        for (size_t row = 0; row < ch; ++row) {
            std::memcpy(u + row * cw, view.u + row * size_t(view.uStride), cw);
            std::memcpy(v + row * cw, view.v + row * size_t(view.vStride), cw);
        }
        kept.planes = view;
        kept.planes.y = y;
        kept.planes.u = u;
        kept.planes.v = v;
        kept.planes.yStride = static_cast<int32_t>(w);
        kept.planes.uStride = kept.planes.vStride = static_cast<int32_t>(cw);
    }

    std::unique_lock<std::mutex> lock(m_lock);
    FinishPicture(lock, key, in, PictureRef{nullptr, &view});
}

void DisplayManager::DrawFrames() {
    auto outline = [&](const _display_port& p, uint32_t pixel) {
        DrawOutline(m_frame, p.x - 1, p.y - 1, p.x + p.width, p.y + p.height, pixel);
    };
    for (const Record& r : m_records)
        if (r.port.layer == 0 && r.port.width != 0)
            outline(r.port, kFramePixel);
    if (m_highlighted >= 0 && static_cast<size_t>(m_highlighted) < m_records.size()) {
        const _display_port& p = m_records[m_highlighted].port;
        if (p.layer == 0 && p.width != 0)
            outline(p, kHighlightPixel);
    }
}

void DisplayManager::Present(const Rect& changed) {
    if (!m_window || !m_window->present)
        return;
    const Rect r = Intersect(changed, {0, 0, m_frame.width, m_frame.height});
    if (r.Empty())
        return;
    m_window->present(m_window->context, m_frame.pixels.data(), m_frame.width, m_frame.width,
                      m_frame.height, DISPLAY_RECT{r.left, r.top, r.right, r.bottom});
}

void DisplayManager::Refresh() {
    std::unique_lock<std::mutex> lock(m_lock);
    WaitForDrawsOutside(lock);
    if (!m_ready)
        return;
    SyncWindowSize();
    const Rect whole{0, 0, m_frame.width, m_frame.height};
    FillRect(m_frame, whole, kBackgroundPixel);
    // Whole pictures (no zoom), grid ports first, then the picture-in-picture ports over them.
    for (int32_t layer = 0; layer <= 1; ++layer)
        for (const Record& r : m_records)
            if ((r.port.layer == 0) == (layer == 0))
                DrawPort(r, DestRect(r.port), {}, PictureRef{});
    DrawFrames();
    Present(whole);
}

void DisplayManager::HighLightWindow(int32_t port) {
    std::unique_lock<std::mutex> lock(m_lock);
    WaitForDrawsOutside(lock);
    if (!m_ready)
        return;
    m_highlighted = (port >= 0 && static_cast<size_t>(port) < m_records.size()) ? port : -1;
    DrawFrames();
    Present({0, 0, m_frame.width, m_frame.height});
    SyncZoomSource();
}

int32_t DisplayManager::TextOut(int32_t deviceId, int32_t channel, int32_t source, int16_t x,
                                int16_t y, const char* text) {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<const PortState*> done;
    for (Record& r : m_records) {
        if (!SameKey(r.port, static_cast<uint32_t>(deviceId), channel, source))
            continue;
        if (!r.state || !r.state->started)
            return 0;
        PortState& st = *r.state;
        if (std::find(done.begin(), done.end(), &st) != done.end())
            continue; // one stream shown twice: one text list
        done.push_back(&st);

        OsdTextItem item;
        item.x = x;
        item.y = y;
        SetItemText(item, text);
        // Texts stay bounded: a text at the same place replaces the old one, and the
        // oldest goes when the list is full. Either way the surface is drawn anew.
        bool redraw = false;
        auto same = std::find_if(st.texts.begin(), st.texts.end(),
                                 [&](const OsdTextItem& t) { return t.x == x && t.y == y; });
        if (same != st.texts.end()) {
            *same = item;
            redraw = true;
        } else {
            if (st.texts.size() >= kMaxTexts) {
                st.texts.erase(st.texts.begin());
                redraw = true;
            }
            st.texts.push_back(item);
        }
        if (!st.textSurface)
            return 0;
        if (redraw) {
            std::fill(st.text.pixels.begin(), st.text.pixels.end(), kColourKey);
            RedrawTexts(st);
        } else {
            DrawOsdText(st.text, OsdPosition(st.text.width, x), OsdPosition(st.text.height, y),
                        item.text);
            st.textInk = true;
            st.textScaledValid = false;
        }
    }
    return 1;
}

std::vector<OsdTextItem> DisplayManager::TextsOf(uint32_t deviceId, uint16_t channel,
                                                 uint16_t source) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const int32_t i = FindRecord({deviceId, channel, source});
    if (i < 0 || !m_records[i].state)
        return {};
    return m_records[i].state->texts;
}

} // namespace castrel
