/*
 * Writes or reads one remembered login entry through a byte archive, the archive's direction
 * choosing which.
 */
#include "CLoginInfoObject.h"

#include "orvo/engine/PasswordHash.h"

void CLoginInfoObject::Serialize(orvo::devices::ByteArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteU32(m_info.rememberPassword);
        ar.WriteText(m_info.userName);
        ar.WriteText(std::string_view()); // the password field stays, always empty
        ar.WriteU32(m_info.languageIndex);
        return;
    }
    LoginInfo loaded;
    loaded.rememberPassword = ar.ReadU32();
    loaded.userName = ar.ReadText();
    // Read although unwanted: skipping it would make the language index come from the password
    // field's bytes.
    std::string oldPassword = ar.ReadText();
    orvo::engine::WipeSecret(&oldPassword);
    loaded.languageIndex = ar.ReadU32();
    if (ar.ok())
        m_info = std::move(loaded);
}
