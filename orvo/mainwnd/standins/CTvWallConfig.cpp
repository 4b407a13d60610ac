#include "CTvWallConfig.h"

namespace {
const platform::ui::DialogRegistrar kReg(StandInTemplate(CTvWallConfig::IDD, 682, 426, 858));
} // namespace

CTvWallConfig::CTvWallConfig(CWnd* parent) : CStandInPanel(IDD, parent) {}
