/*
 * Registers the 682 by 426 wall view template, so that constructing the page takes only its id.
 */
#include "CTvWallConfig.h"

namespace {
const platform::ui::DialogRegistrar kCTvWallConfigRegistration(StandInTemplate(CTvWallConfig::IDD,
                                                                               682, 426, 858));
} // namespace

CTvWallConfig::CTvWallConfig(CWnd* parent) : CStandInPanel(IDD, parent) {}
