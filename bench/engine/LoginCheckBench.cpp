// Goal: the login check (CurrentUser::CheckLogin) with the default password
// hash iterations under 250 ms. Reference in the same run: the bare PBKDF2 of
// the stored form, the floor under which the check cannot go.
#include "orvo/engine/CADODB.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/PasswordHash.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/engine/UserRight.h"

#include "TempDir.h"

#include <benchmark/benchmark.h>

using namespace orvo::engine;

namespace {

void BM_CheckLogin(benchmark::State& state) {
    testing_support::ProgramFolderScope home;
    SetPasswordHashIterations(kDefaultPasswordIterations);
    CADODB::EnsureLocalDatabases();
    AddUserAccount("operator", "Op-Pass-1", USER_LEVEL_USUAL);
    bool ok = true;
    for (auto _ : state) {
        CurrentUser::Instance()->SetCredentials("OPERATOR", "Op-Pass-1");
        ok = CurrentUser::Instance()->CheckLogin() && ok;
    }
    if (!ok)
        state.SkipWithError("the check failed");
    platform::db::CloseSharedDatabases();
}
BENCHMARK(BM_CheckLogin)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Pbkdf2Reference(benchmark::State& state) {
    const std::vector<uint8_t> salt(16, 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Pbkdf2HmacSha256("Op-Pass-1", salt, kDefaultPasswordIterations, 32));
}
BENCHMARK(BM_Pbkdf2Reference)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
