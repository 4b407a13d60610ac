#pragma once
/**
 * A grid of channel combo boxes, one per cell of a split layout, each offering
 * "None" and the channels 1 to n; the spot-output and main-monitor pages use it
 * to give each window of a split screen its channel. It draws its grid and
 * tells its parent nothing: the pages read the selections when they save.
 *
 * At most 36 combo boxes: the cells past the 36th of a larger layout get none.
 * Attached to a placeholder of a template (or created); GUI thread only.
 */
#include <array>

#include "platform/ui/CComboBox.h"

class CSeparationCombo : public CWnd {
public:
    CSeparationCombo();
    ~CSeparationCombo() override;

    static constexpr int kMaxCombos = 36;

    /** Lays out columns x rows combos, each offering only "None", selected. The same layout
     *  again changes nothing; cells narrower than 60 pixels are refused with a message,
     *  cells lower than 25 pixels are built after one. */
    void SetLayout(float columns, float rows);
    /** Fills every combo with "None" and "1" to "n"; n above 36 returns 0. */
    int SetChannelCount(int n);
    /** Entry 0 is "None", entry k channel k; 0 for a combo not created or an entry above the
     *  channel count. */
    int SetCurSel(int entry, int combo);
    /** The selected entry of a combo; CB_ERR for a combo not created. */
    int GetCurSel(int combo) const;

    int GetComboCount() const { return m_comboCount; }
    int GetChannelCount() const { return m_channelCount; }
    CComboBox& Combo(int i) { return m_combos[static_cast<size_t>(i)]; }

    void PreSubclassWindow() override;

    DECLARE_MESSAGE_MAP()

protected:
    int OnCreate(void*);
    void OnPaint();

private:
    void DestroyCombos();

    std::array<CComboBox, kMaxCombos> m_combos;
    float m_columns = 0, m_rows = 0;
    int m_channelCount = 16;
    int m_comboCount = 0;
};
