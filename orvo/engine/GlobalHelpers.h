#pragma once
/**
 * Free helpers shared by the whole program: the program folder on which every
 * local path is built, the e-mail address check and the time-of-day parser of
 * the schedule editors. Callable from any thread.
 */
#include <cstddef>
#include <cstdint>
#include <string>

/**
 * The program folder with a trailing "/" ($ORVO_HOME, else the executable's
 * folder when writable, else $XDG_DATA_HOME/orvo/). Copies at most size - 1
 * bytes and always terminates. False, writing nothing, when out is null or
 * size is 0.
 */
bool GetAppDirectory(char* out, size_t size);
/** The program folder with a trailing "/". */
std::string GetAppDirectory();

/** The e-mail syntax check: user@domain, both parts of [a-z0-9_.-] in any
 *  case, the domain's first and last dot neither its first nor its last
 *  character (so it must hold a dot). */
bool IsValidEmailAddress(const char* address);

/**
 * "HH:MM" as the local time 30 December 2010 HH:MM:00 (daylight saving
 * decided by the system), in seconds since 1970; "24:00" gives 23:59. The hour
 * is the number before the first colon, the minute the number after it; a
 * missing or non-numeric part reads as 0. Only the time of day matters: the
 * schedule editors compare and order segments by it.
 */
int64_t TimeFromHourMinute(const char* text);
