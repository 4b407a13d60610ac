#include "CSearchSelChannel.h"

namespace {
const platform::ui::DialogRegistrar kReg(StandInTemplate(CSearchSelChannel::IDD, 152, 245, 583));
} // namespace

CSearchSelChannel::CSearchSelChannel(CWnd* parent) : CStandInPanel(IDD, parent) {}
