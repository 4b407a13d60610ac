/*
 * Moves a LoginInfo between memory and its file, with CLoginInfoObject::Serialize used for both
 * directions: the archive built over bytes is read, the empty one is filled.
 */
#include "LoginInfoFile.h"

#include "ByteArchive.h"
#include "CLoginInfoObject.h"
#include "os/AtomicFile.h"

#include <string.h>

std::filesystem::path LoginInfoPath(const std::filesystem::path& workingDirectory) {
    return workingDirectory / "LogFile" / "Login.dat";
}

bool DecodeLoginInfo(std::span<const uint8_t> bytes, LoginInfo* info) {
    if (bytes.empty())
        return false;
    orvo::devices::ByteArchive ar(bytes);
    CLoginInfoObject object;
    object.Serialize(ar);
    // Tested before *info is assigned, so a failed read leaves the caller's entry as it was.
    if (!ar.ok())
        return false;
    *info = object.Info();
    return true;
}

std::vector<uint8_t> EncodeLoginInfo(const LoginInfo& info) {
    orvo::devices::ByteArchive ar;
    CLoginInfoObject object(info);
    object.Serialize(ar);
    return ar.Bytes();
}

bool LoadLoginInfo(const std::filesystem::path& path, LoginInfo* info) {
    std::vector<uint8_t> bytes;
    if (!platform::os::ReadWholeFile(path, &bytes, kMaxLoginInfoFileSize))
        return false;
    // Decoding has to come before the wipe, which clears the bytes it reads. A plain memset on a
    // buffer about to be freed could be optimised away.
    const bool ok = DecodeLoginInfo(bytes, info);
    if (!bytes.empty())
        ::explicit_bzero(bytes.data(), bytes.size()); // an older file may hold a password
    return ok;
}

bool SaveLoginInfo(const std::filesystem::path& path, const LoginInfo& info) {
    // Mode 0600 limits reading and writing to the file's owner.
    return platform::os::WriteFileAtomic(path, EncodeLoginInfo(info), 0600);
}
