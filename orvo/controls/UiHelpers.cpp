/*
 * Reports range errors and save results in modal dialogs, and converts channel rows to and from
 * packed bytes. DDV_IntRange has FormatIntRangeText put the limits into the language text before
 * showing it. PackChannelCells and UnpackChannelCells use the same nibble order, so a change to
 * one needs the same change in the other.
 */
#include "UiHelpers.h"

#include "CChannelCheck.h"
#include "CWarringDlg.h"
#include "MessageBoxes.h"
#include "orvo/engine/CLangTable.h"

CString FormatIntRangeText(const CString& text, int minValue, int maxValue) {
    CString out;
    int used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the first two %d are replaced and everything else is copied as it stands, so a
        // wrong table text cannot ask for arguments that are not there. "%d-%d" with 1 and 64
        // gives "1-64".
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd' && used < 2) {
            out += std::to_string(used == 0 ? minValue : maxValue);
            ++used;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void DDV_IntRange(CDataExchange* dx, int value, int minValue, int maxValue) {
    if (!dx || !dx->m_bSaveAndValidate)
        return;
    if (value >= minValue && value <= maxValue)
        return;
    CLangTable* lang = CLangTable::Instance();
    CWarringDlg dlg(lang->GetText(717), FormatIntRangeText(lang->GetText(733), minValue, maxValue),
                    0, nullptr);
    dlg.DoModal();
    dx->Fail();
}

int ShowSaveResult(int code) {
    switch (code) {
    case 0:
        return ShowMessageById(547, 0);
    case 1:
        return ShowMessageById(548, 0);
    case 2:
        return ShowMessageById(550, 0);
    case 3:
        return ShowMessageById(549, 0);
    default:
        return 0;
    }
}

int ShowSaveResultList(std::span<const int> codes) {
    bool anySaved = false;
    for (int code : codes) {
        if (code == -1)
            break;
        // The first 1 or 2 decides the message at once, even after a 3: the codes 3, 0, 2 show
        // 550. Without either, one 3 is enough for 549, and an empty list shows 547.
        if (code == 1)
            return ShowMessageById(548, 0);
        if (code == 2)
            return ShowMessageById(550, 0);
        if (code == 3)
            anySaved = true;
    }
    return ShowPromptById(anySaved ? 549 : 547);
}

void PackChannelCells(const CChannelCheck* check, uint8_t out[16], int rows) {
    if (!out)
        return;
    const int bytes = std::clamp(rows / 2, 0, 16);
    for (int k = 0; k < 16; ++k) {
        // Row bits 0x3 and 0xA pack to 0xA3. An odd last row is left out: 5 rows fill 2 bytes,
        // from rows 0 to 3.
        if (k < bytes && check)
            out[k] = static_cast<uint8_t>((check->GetChannelBits(2 * k) & 0xF) |
                                          ((check->GetChannelBits(2 * k + 1) & 0xF) << 4));
        else
            out[k] = 0;
    }
}

void UnpackChannelCells(CChannelCheck* check, const uint8_t in[16], int rows) {
    if (!in || !check)
        return;
    const int bytes = std::clamp(rows / 2, 0, 16);
    // Rows past the covered bytes keep their masks, whereas packing writes zeros there.
    for (int k = 0; k < bytes; ++k) {
        check->SetRowMask(2 * k, in[k] & 0xF);
        check->SetRowMask(2 * k + 1, (in[k] >> 4) & 0xF);
    }
}
