#pragma once
/**
 * Salted one-way password hashes for the operator accounts.
 *
 * Stored form: "$pbkdf2-sha256$<iterations>$<salt, 32 hex digits>$<hash, 64
 * hex digits>": PBKDF2-HMAC-SHA256 over the password with a random 16-byte
 * salt. A stored value without the "$pbkdf2-sha256$" tag is a plain password
 * from an older database. Pure code apart from the random salt; any thread.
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

/** The stored form of password with a new random salt. */
std::string HashPassword(std::string_view password);
/** True when stored is a tagged hash (not a plain password). */
bool IsPasswordHash(std::string_view stored);
/** Checks an entered password against a tagged hash (false for a malformed
 *  hash); the comparison takes the same time wherever the bytes differ. */
bool VerifyPasswordHash(std::string_view stored, std::string_view password);

/** Iterations used for new hashes (tests lower it; at least 1). */
void SetPasswordHashIterations(uint32_t iterations);
uint32_t PasswordHashIterations();

} // namespace orvo::engine
