#pragma once
/**
 * Salted one-way password hashes for the operator accounts.
 *
 * Stored form: "$pbkdf2-sha256$<iterations>$<salt, 32 hex digits>$<hash, 64
 * hex digits>": PBKDF2-HMAC-SHA256 over the password with a random 16-byte
 * salt. Only a value that parses whole in that form counts as stored form;
 * anything else (the empty value, a password written in clear by an older
 * database) is compared in clear. Pure code apart from the random salt; any
 * thread.
 */
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvo::engine {

constexpr uint32_t kDefaultPasswordIterations = 100000;

/** SHA-256 of data (32 bytes). */
std::vector<uint8_t> Sha256(const uint8_t* data, size_t size);
/** PBKDF2-HMAC-SHA256 with output length outLength. */
std::vector<uint8_t> Pbkdf2HmacSha256(std::string_view password, const std::vector<uint8_t>& salt,
                                      uint32_t iterations, size_t outLength);

/** The stored form of password with a new random salt: no two calls give
 *  the same text. The only writer of User_Password. */
std::string MakeStoredPassword(std::string_view password);
/**
 * The only judge of User_Password: for a value in the stored form, true when
 * the hash of its salt and typed equals its hash; for any other value, true
 * when stored and typed are equal byte for byte. Both comparisons take the
 * same time wherever the bytes differ.
 */
bool CheckStoredPassword(std::string_view stored, std::string_view typed);
/** True only for a value that parses whole in the stored form: the tag, a
 *  decimal count from 1 to 10,000,000, "$", 32 hex digits, "$", 64 hex digits. */
bool IsPasswordHash(std::string_view stored);
/** Byte-for-byte comparison in a time that does not depend on where the
 *  texts differ. */
bool PlainEquals(std::string_view a, std::string_view b);

/** Overwrites a secret's bytes (the whole buffer it owns) and empties it. */
void WipeSecret(std::string* secret);

/** Iterations used for new hashes (tests lower it; at least 1). */
void SetPasswordHashIterations(uint32_t iterations);
uint32_t PasswordHashIterations();

} // namespace orvo::engine
