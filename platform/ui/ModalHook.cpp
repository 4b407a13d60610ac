/*
 * Routes modal interactions through one replaceable hook. RunModalHook hands the request to the
 * installed hook, and an empty result tells the caller to carry on with the real interaction, as
 * AfxMessageBox does with a QMessageBox.
 */
#include "ModalHook.h"

#include <QMessageBox>

namespace platform::ui {

namespace {
ModalHook& Hook() {
    static ModalHook hook;
    return hook;
}
} // namespace

ModalHook SetModalHook(ModalHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

std::optional<int> RunModalHook(ModalRequest& request) {
    if (!Hook())
        return std::nullopt;
    // A copy, so that a hook may replace itself while it runs.
    ModalHook hook = Hook();
    return hook(request);
}

} // namespace platform::ui

int AfxMessageBox(const CString& text, UINT type) {
    using platform::ui::ModalRequest;
    ModalRequest req;
    req.kind = ModalRequest::Kind::MessageBox;
    req.text = text;
    req.type = type;
    if (auto r = platform::ui::RunModalHook(req))
        return *r;
    QMessageBox box;
    box.setText(QString::fromStdString(text));
    // The low four bits of type choose the buttons, so icon flags do not disturb the comparisons:
    // 0x34 & 0xF gives 4, which is MB_YESNO. Values other than the two tested below get a single
    // OK button.
    const UINT buttons = type & 0xF;
    if (buttons == MB_OKCANCEL)
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    else if (buttons == MB_YESNO)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    else
        box.setStandardButtons(QMessageBox::Ok);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return buttons == MB_OK ? IDOK : IDCANCEL;
    }
}
