/*
 * Registers the channel tree's page template under the id that the constructor passes on.
 */
#include "CSearchSelChannel.h"

namespace {
const platform::ui::DialogRegistrar
    kCSearchSelChannelRegistration(StandInTemplate(CSearchSelChannel::IDD, 152, 245, 583));
} // namespace

CSearchSelChannel::CSearchSelChannel(CWnd* parent) : CStandInPanel(IDD, parent) {}
