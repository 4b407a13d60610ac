#pragma once
/**
 * CColorPage (template 213): the PTZ sheet's colour page. Five sliders
 * (brightness, hue, contrast, saturation and, for cameras, sharpness) of the
 * selected window's channel; every accepted slider move is sent as a set
 * (BUS_MSG_SET_VIDEO_EFFECT to the live worker), Save posts the values for
 * the device to store, Default applies the device's defaults.
 *
 * LoadEffect (the sheet, each time the colour tab is chosen, and the page
 * itself when the selection changes while it is shown) reads the values on a
 * thread of its own; only the newest load's result for the stream still
 * selected is shown. Until the selected stream's values have arrived, slider
 * moves snap back and Save does nothing, so no other channel's values reach
 * the device. GUI thread only, apart from that read.
 */
#include <cstdint>
#include <optional>

#include "ColorPageRules.h"
#include "SelectedWindowStream.h"
#include "SheetPageLoad.h"
#include "orvo/controls/CMySliderCtrl.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CToolTipCtrl.h"

constexpr int IDC_COLOUR_BRIGHTNESS = 1044, IDC_COLOUR_HUE = 1045, IDC_COLOUR_CONTRAST = 1046,
              IDC_COLOUR_SATURATION = 1047, IDC_COLOUR_VOLUME = 1048, IDC_COLOUR_SAVE = 1049,
              IDC_COLOUR_SHARPNESS = 1050, IDC_COLOUR_VOLUME_BUTTON = 1053,
              IDC_COLOUR_DEFAULT = 1054, IDC_COLOUR_BRIGHTNESS_LABEL = 1596,
              IDC_COLOUR_HUE_LABEL = 1597, IDC_COLOUR_CONTRAST_LABEL = 1598,
              IDC_COLOUR_SATURATION_LABEL = 1599, IDC_COLOUR_SHARPNESS_LABEL = 1600;

class CColorPage : public CDialog {
public:
    enum { IDD = 213 };
    /** Posted to the page when a load has read the values (generation, 0). */
    static constexpr UINT WM_EFFECT_LOADED = WM_USER + 1403;

    /** Defined beside the template, so that every program using the class registers it. */
    explicit CColorPage(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    /** Esc does nothing. */
    void OnCancel() override {}

    /** Reads the selected window's values from the device and shows them. */
    void LoadEffect();
    /** The sheet's refresh: adapts the sharpness slider to the device and,
     *  while the page is shown, reads the new stream's values. */
    void OnSelectedWindowChanged();

    /** What a load read. */
    struct Loaded {
        SheetStream stream;
        bool read = false;
        VideoEffect values;
    };

    /** State for tests. */
    const VideoEffect& CurrentValues() const { return m_values; }
    std::optional<SheetStream> ValuesStream() const { return m_valuesStream; }
    CMySliderCtrl& Slider(int id);
    const SheetPageLoad<Loaded>& Load() const { return m_load; }

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnPaint();
    void OnHScroll(UINT code, UINT pos, CWnd* bar);
    void OnSave();
    void OnDefault();
    LRESULT OnLoaded(WPARAM generation, LPARAM);

    VideoEffect SliderValues() const;
    void ShowValues(const VideoEffect& values);
    bool IsColourSlider(const CWnd* bar) const;

    CBrush m_brush;
    int32_t m_currentChannel = -1;
    uint32_t m_currentDevice = 0;
    VideoEffect m_values;
    CButtonST m_save, m_default;
    CMySliderCtrl m_brightness, m_hue, m_contrast, m_saturation, m_sharpness;
    CToolTipCtrl m_tooltips;
    /** The stream whose values the sliders show; empty until a read or a default. */
    std::optional<SheetStream> m_valuesStream;
    SheetPageLoad<Loaded> m_load;
};
