#pragma once
// The fake DVR library's record of calls (see FakeHalbrek.cpp).
#include "sorvane/Sorvane.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fake_halbrek {
struct Call {
    std::string name;
    std::vector<int64_t> args;
};
extern std::map<std::string, int32_t> g_results;
void Reset();
Call Last();
size_t Count(const std::string& name);
} // namespace fake_halbrek
