#pragma once
/**
 * Registers the dialog templates of the common dialogs (440 message box,
 * 441 warning box, 478 wait window) and makes template texts come from the
 * language table. Idempotent; GUI thread.
 */
void InstallControlResources();

/** Control ids of the common dialogs' templates. */
constexpr int IDC_WARRING_TEXT = 1495;
constexpr int IDC_MESSAGEBOX_TEXT = 1803;
constexpr int IDC_WAIT_TEXT = 1515;
constexpr unsigned IDD_MESSAGEBOX = 440, IDD_WARRING = 441, IDD_WAIT = 478;
