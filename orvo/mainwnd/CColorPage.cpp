/*
 * Lets the user adjust the picture values of the selected window's stream and keeps sliders,
 * device and selection in step. LoadEffect asks the live worker on a separate thread, and the
 * answer comes back as a message to OnLoaded, which fills the sliders and records in
 * m_valuesStream whose values they are. OnHScroll and OnSave compare that record with the current
 * selection before they send anything. m_values holds the last accepted set, which a refused
 * slider move falls back to.
 */
#include "CColorPage.h"

#include "PtzSheetActions.h"
#include "SheetListPage.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/OperationLog.h"
#include "platform/ui/DialogBuilders.h"

#include <vector>

namespace {
using namespace platform::ui::templates;

// The volume slider and its button are part of the template, but OnInitDialog hides them and
// DoDataExchange does not bind them.
const DialogRegistrar kCColorPageRegistration(
    Dialog(CColorPage::IDD, 152, 184, WS_CHILD,
           {Static(IDC_COLOUR_BRIGHTNESS_LABEL, 1, 19, 52, 14, TextId(360)),
            Slider(IDC_COLOUR_BRIGHTNESS, 52, 14, 92, 16, TBS_HORZ | TBS_NOTICKS),
            Static(IDC_COLOUR_HUE_LABEL, 1, 39, 52, 14, TextId(363)),
            Slider(IDC_COLOUR_HUE, 52, 34, 92, 16, TBS_HORZ | TBS_NOTICKS),
            Static(IDC_COLOUR_CONTRAST_LABEL, 1, 60, 52, 14, TextId(361)),
            Slider(IDC_COLOUR_CONTRAST, 52, 54, 92, 16, TBS_HORZ | TBS_NOTICKS),
            Static(IDC_COLOUR_SATURATION_LABEL, 1, 79, 52, 14, TextId(362)),
            Slider(IDC_COLOUR_SATURATION, 52, 74, 92, 16, TBS_HORZ | TBS_NOTICKS),
            Static(IDC_COLOUR_SHARPNESS_LABEL, 0, 99, 52, 14, TextId(70)),
            Slider(IDC_COLOUR_SHARPNESS, 52, 94, 92, 16, TBS_HORZ | TBS_NOTICKS),
            Slider(IDC_COLOUR_VOLUME, 52, 114, 92, 16, TBS_HORZ | TBS_NOTICKS),
            Button(IDC_COLOUR_SAVE, 62, 171, 13, 12, BS_OWNERDRAW),
            Button(IDC_COLOUR_DEFAULT, 76, 171, 13, 12, BS_OWNERDRAW),
            Button(IDC_COLOUR_VOLUME_BUTTON, 90, 171, 13, 12, BS_OWNERDRAW)}));

constexpr COLORREF kLabelColour = RGB(55, 55, 55);
// Runs in parallel with kLabelTexts: entry i of one belongs to entry i of the other. The text ids
// do not follow the order of the sliders, for example entry 1 pairs the hue label with text 363,
// so a new label needs an entry at the same place in both arrays and a higher count in
// OnInitDialog's loop.
constexpr int kLabels[5] = {IDC_COLOUR_BRIGHTNESS_LABEL, IDC_COLOUR_HUE_LABEL,
                            IDC_COLOUR_CONTRAST_LABEL, IDC_COLOUR_SATURATION_LABEL,
                            IDC_COLOUR_SHARPNESS_LABEL};
constexpr int kLabelTexts[5] = {360, 363, 361, 362, 70};

// The body shared by the get, set, save and default messages. The two that only ask pass an empty
// VideoEffect, so the channel is what counts there; the device travels separately, as an argument
// of the bus call.
std::vector<uint8_t> Payload(uint32_t channel, const VideoEffect& values) {
    std::vector<uint8_t> payload;
    ToBusValues(channel, values).Encode(&payload);
    return payload;
}

/** Asks the live worker for a channel's values (get or defaults); false when
 *  no answer came or it held no values. */
bool AskValues(uint32_t id, const SheetStream& stream, VideoEffect* out) {
    std::vector<uint8_t> answer;
    VideoEffectValues values;
    // Decoding is tried only once the request has succeeded, and out is written only after both
    // steps, so a caller's values stay untouched on failure. The call waits for the answer:
    // LoadEffect therefore makes it on its own thread, while OnDefault makes it on the GUI thread.
    if (!SendBusRequest(BUS_BOX_LIVE, id, Payload(stream.channel, {}), &answer, stream.device) ||
        !VideoEffectValues::Decode(answer, &values))
        return false;
    *out = FromBusValues(values);
    return true;
}

void WriteLiveLog(int actionText) {
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LIVE, SheetText(actionText) + " " + SheetText(553));
}

} // namespace

BEGIN_MESSAGE_MAP(CColorPage, CDialog)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_COLOUR_SAVE, &CColorPage::OnSave)
ON_BN_CLICKED(IDC_COLOUR_DEFAULT, &CColorPage::OnDefault)
ON_MESSAGE(CColorPage::WM_EFFECT_LOADED, &CColorPage::OnLoaded)
END_MESSAGE_MAP()

CColorPage::CColorPage(CWnd* parent) : CDialog(IDD, parent) {}

void CColorPage::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_COLOUR_SAVE, m_save);
    DDX_Control(dx, IDC_COLOUR_DEFAULT, m_default);
    DDX_Control(dx, IDC_COLOUR_BRIGHTNESS, m_brightness);
    DDX_Control(dx, IDC_COLOUR_HUE, m_hue);
    DDX_Control(dx, IDC_COLOUR_CONTRAST, m_contrast);
    DDX_Control(dx, IDC_COLOUR_SATURATION, m_saturation);
    DDX_Control(dx, IDC_COLOUR_SHARPNESS, m_sharpness);
}

// An id that is not one of the other four sliders, the volume slider's included, gives the
// brightness slider.
CMySliderCtrl& CColorPage::Slider(int id) {
    switch (id) {
    case IDC_COLOUR_HUE:
        return m_hue;
    case IDC_COLOUR_CONTRAST:
        return m_contrast;
    case IDC_COLOUR_SATURATION:
        return m_saturation;
    case IDC_COLOUR_SHARPNESS:
        return m_sharpness;
    default:
        return m_brightness;
    }
}

BOOL CColorPage::OnInitDialog() {
    // Comes first because the base class runs DoDataExchange, which binds the buttons and sliders
    // used below.
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kSheetPageColour);
    SkinSheetButton(m_save, 227, 226, false, 297);
    SkinSheetButton(m_default, 229, 228, false, 370);
    // The range is that of one byte, so SliderValues can narrow a position to uint8_t without
    // loss: 255 stays 255, whereas a position of 256 would wrap to 0.
    for (CMySliderCtrl* s : {&m_brightness, &m_hue, &m_contrast, &m_saturation, &m_sharpness})
        s->SetRange(0, 255);
    m_tooltips.Create(this);
    for (int i = 0; i < 5; ++i) {
        SetDlgItemText(kLabels[i], SheetText(kLabelTexts[i]));
        m_tooltips.AddTool(GetDlgItem(kLabels[i]), SheetText(kLabelTexts[i]).c_str());
    }
    m_tooltips.Activate(TRUE);
    for (int id : {IDC_COLOUR_VOLUME_BUTTON, IDC_COLOUR_VOLUME})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    return TRUE;
}

CBrush* CColorPage::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (CBrush* brush = SheetPageCtlColor(dc, kind, &m_brush, kLabelColour))
        return brush;
    return CDialog::OnCtlColor(dc, wnd, kind);
}

void CColorPage::OnPaint() {
    PaintSheetPageStrip(this);
}

VideoEffect CColorPage::SliderValues() const {
    auto at = [](const CMySliderCtrl& s) { return static_cast<uint8_t>(s.GetPos()); };
    // Filled by position, so this order has to match the order of VideoEffect's members; a swap
    // would compile and send one value as another.
    return {at(m_brightness), at(m_hue), at(m_contrast), at(m_saturation), at(m_sharpness)};
}

void CColorPage::ShowValues(const VideoEffect& v) {
    m_brightness.SetPos(v.brightness);
    m_hue.SetPos(v.hue);
    m_contrast.SetPos(v.contrast);
    m_saturation.SetPos(v.saturation);
    m_sharpness.SetPos(v.sharpness);
}

// Compares addresses, not control ids, so a null bar or a scroll bar that is not a bound colour
// slider gives false and goes to the base class in OnHScroll.
bool CColorPage::IsColourSlider(const CWnd* bar) const {
    return bar == &m_brightness || bar == &m_hue || bar == &m_contrast || bar == &m_saturation ||
           bar == &m_sharpness;
}

void CColorPage::LoadEffect() {
    const SelectedWindow selected = SelectedWindowStream();
    if (!selected.stream)
        return;
    // The thread works on its own copy of the stream and captures no pointer to the page. The
    // selection may change while it reads; OnLoaded sorts that out when the result arrives.
    const SheetStream stream = *selected.stream;
    m_load.Start(GetSafeHwnd(), WM_EFFECT_LOADED, [stream] {
        Loaded out;
        out.stream = stream;
        out.read = AskValues(BUS_MSG_GET_VIDEO_EFFECT, stream, &out.values);
        return out;
    });
}

LRESULT CColorPage::OnLoaded(WPARAM generation, LPARAM) {
    // A late load, or one for a window that is no longer selected, is dropped.
    std::optional<Loaded> loaded = TakeForSelectedWindow(m_load, generation);
    // A failed read changes nothing: the sliders keep their old positions and m_valuesStream still
    // names the old stream, so moves and Save remain blocked for the new one.
    if (!loaded || !loaded->read)
        return 0;
    m_values = loaded->values;
    ShowValues(m_values);
    m_currentChannel = static_cast<int32_t>(loaded->stream.channel);
    m_currentDevice = loaded->stream.device;
    m_valuesStream = loaded->stream;
    return 0;
}

void CColorPage::OnSelectedWindowChanged() {
    const SelectedWindow selected = SelectedWindowStream();
    if (selected.window < 0)
        return;
    if (!selected.stream) {
        // Forgetting the stream makes the next selection count as a change. Going from channel 3
        // to an empty window and back to channel 3 passes the comparison below again, but causes
        // no new read if m_valuesStream still names that stream.
        m_currentChannel = -1;
        m_currentDevice = 0;
        return;
    }
    if (m_currentChannel == static_cast<int32_t>(selected.stream->channel) &&
        m_currentDevice == selected.stream->device)
        return;
    m_currentDevice = selected.stream->device;
    // Device type 1 is a camera; for other types the sharpness slider and its label are hidden.
    const bool camera = CDeviceTreeManager::Instance()->GetDeviceType(m_currentDevice) == 1;
    for (int id : {IDC_COLOUR_SHARPNESS, IDC_COLOUR_SHARPNESS_LABEL})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(camera ? SW_SHOW : SW_HIDE);
    // The sliders show another channel's values: read the new one's while shown.
    if (m_valuesStream != selected.stream && IsWindowVisible())
        LoadEffect();
}

void CColorPage::OnHScroll(UINT code, UINT pos, CWnd* bar) {
    const SelectedWindow selected = SelectedWindowStream();
    if (!selected.stream || !IsColourSlider(bar)) {
        CDialog::OnHScroll(code, pos, bar);
        return;
    }
    // Takes all five positions, not just the moved one, because the set message carries the
    // complete group of values.
    const VideoEffect moved = SliderValues();
    // Only the values of the stream now selected may be changed and sent.
    if (m_valuesStream != selected.stream || !AcceptVideoEffect(moved)) {
        // Puts back the last accepted values, so the sliders do not keep a position that was never
        // sent.
        ShowValues(m_values);
        return;
    }
    // The request below holds the GUI thread until it returns, hence the wait cursor around it.
    CWnd::SetCursor(IDC_WAIT);
    SendBusRequest(BUS_BOX_LIVE, BUS_MSG_SET_VIDEO_EFFECT, Payload(selected.stream->channel, moved),
                   nullptr, selected.stream->device);
    CWnd::SetCursor(IDC_ARROW);
    m_values = moved;
}

void CColorPage::OnSave() {
    const SelectedWindow selected = SelectedWindowStream();
    if (!selected.stream) {
        ShowSheetPrompt(this, 773);
        return;
    }
    if (m_valuesStream != selected.stream)
        return; // nothing read for this stream yet: its values are not the sliders'
    const std::vector<uint8_t> payload = Payload(selected.stream->channel, SliderValues());
    // Posted: the live worker's answer waits in the GUI's mailbox, where the
    // next request's wait frees it.
    CMessageBus::Instance().Post(BUS_BOX_GUI, BUS_BOX_LIVE, 0, selected.stream->device,
                                 BUS_MSG_SAVE_VIDEO_EFFECT, payload);
    m_currentChannel = static_cast<int32_t>(selected.stream->channel);
    m_currentDevice = selected.stream->device;
    WriteLiveLog(354);
}

// Unlike Save, this does not need the stream's values to have been read before: the answer brings
// a full set. After a failed load it is therefore a way to make the sliders valid for the selected
// stream.
void CColorPage::OnDefault() {
    const SelectedWindow selected = SelectedWindowStream();
    if (!selected.stream) {
        ShowSheetPrompt(this, 773);
        return;
    }
    VideoEffect defaults;
    if (!AskValues(BUS_MSG_DEFAULT_VIDEO_EFFECT, *selected.stream, &defaults))
        return;
    m_values = defaults;
    ShowValues(m_values);
    // The stream recorded is the one captured before the request, the same one that was asked, so
    // the sliders and their owner agree.
    m_valuesStream = selected.stream;
    WriteLiveLog(370);
}
