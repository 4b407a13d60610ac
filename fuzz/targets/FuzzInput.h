#pragma once
// Reads a fuzzer's input front to back: small numbers that steer a target,
// then the rest as the bytes under test. Reads past the end give zeros.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct FuzzInput {
    const uint8_t* data;
    size_t size;

    uint8_t U8() {
        if (size == 0)
            return 0;
        const uint8_t v = *data++;
        --size;
        return v;
    }
    uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
    uint32_t U32() { return U16() | (static_cast<uint32_t>(U16()) << 16); }
    /** The next n bytes (fewer at the end). */
    const uint8_t* Take(size_t n, size_t* got) {
        *got = n < size ? n : size;
        const uint8_t* p = data;
        data += *got;
        size -= *got;
        return p;
    }
};

/** A broken invariant is a finding: abort so libFuzzer keeps the input. */
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);          \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
