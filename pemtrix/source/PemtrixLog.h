#pragma once
/** Pemtrix's debug log: with ISLOG 20..50 lines go to "varnel_log/Pemnet_MMDD.log",
 *  with 51 or more to Orvo's "varnel_log/Orvo_MMDD.log" (see os/DebugLog.h).
 *  Never pass secrets. Thread-safe. */
void write_debug_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
