/*
 * Registers template 733 at static initialization and passes 24 to the base page.
 */
#include "CCIPCIspDome.h"

namespace {
const platform::ui::DialogRegistrar kCCIPCIspDomeRegistration(IpcStandInTemplate(CCIPCIspDome::IDD,
                                                                                 994));
} // namespace

CCIPCIspDome::CCIPCIspDome(CWnd* parent) : CIpcStandInPage(IDD, 24, parent) {}
