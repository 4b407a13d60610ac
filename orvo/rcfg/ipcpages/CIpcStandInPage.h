#pragma once
/**
 * Base of the camera pages still to come: an empty page on the kit (its
 * name in the top-left corner) that keeps what the frame hands it, so the
 * frame's hosting can be driven before the real page exists. GUI thread.
 */
#include "CIpcConfigPage.h"

#include "platform/ui/DialogTemplate.h"

class CIpcStandInPage : public CIpcConfigPage {
public:
    CIpcStandInPage(UINT templateId, uint32_t copySize, CWnd* parent = nullptr)
        : CIpcConfigPage(templateId, copySize, parent) {}
};

/** The template of a stand-in camera page: a child page of 400 x 300 dialog
 *  units with the language text nameTextId in its top-left corner. */
platform::ui::DialogTemplate IpcStandInTemplate(UINT id, int nameTextId);
