#pragma once
/**
 * One LoginInfo and its record form, in this order: rememberPassword (u32),
 * userName (counted text), savedPassword (counted text, always written empty),
 * languageIndex (u32). Nothing follows; a reader stops after the fourth field.
 */
#include "ByteArchive.h"
#include "LoginInfo.h"

class CLoginInfoObject {
public:
    CLoginInfoObject() = default;
    explicit CLoginInfoObject(const LoginInfo& info) : m_info(info) {}

    /**
     * Storing: writes the record (savedPassword as the empty text). Loading:
     * reads it; when the archive fails (a length past the end, a record cut
     * short) nothing is loaded and the object keeps what it held. A password
     * read from an older file is discarded at once.
     */
    void Serialize(orvo::devices::ByteArchive& ar);

    const LoginInfo& Info() const { return m_info; }

private:
    LoginInfo m_info;
};
