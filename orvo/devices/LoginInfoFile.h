#pragma once
/**
 * LogFile/Login.dat, the login dialog's remembered entry: one CLoginInfoObject
 * record, little-endian, no header. The file never holds a password.
 *
 * The bytes are outside input: every length is checked against the file, a
 * file larger than kMaxLoginInfoFileSize is not read, and a record that does
 * not read whole loads nothing. GUI thread (the login dialog).
 */
#include "LoginInfo.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

/** Far above any record the program writes; a larger file is not one of ours. */
constexpr uint64_t kMaxLoginInfoFileSize = 1 << 20;

/** <workingDirectory>/LogFile/Login.dat (the start-up working directory,
 *  which the program makes its program folder). */
std::filesystem::path LoginInfoPath(const std::filesystem::path& workingDirectory);

/** The record of a file's bytes (pure). False, *info untouched, for an empty
 *  input or a record that does not read whole. */
bool DecodeLoginInfo(std::span<const uint8_t> bytes, LoginInfo* info);
/** The bytes of a record; savedPassword is written empty whatever it holds. */
std::vector<uint8_t> EncodeLoginInfo(const LoginInfo& info);

/** True and *info filled when the file opens, is not empty and holds a whole
 *  record; false otherwise (*info untouched). */
bool LoadLoginInfo(const std::filesystem::path& path, LoginInfo* info);
/** Writes the record through a temporary file (mode 0600) renamed over path,
 *  so no tail of an older, longer record stays. False when it could not be
 *  written; the old file then stays as it was. */
bool SaveLoginInfo(const std::filesystem::path& path, const LoginInfo& info);
