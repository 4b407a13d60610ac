#pragma once
/**
 * The program's debug log: WriteDebugLog appends one printf-style line to
 * varnel_log/Orvo_MMDD.log in the program folder when [WRITELOG] ISLOG of
 * Config.ini is 10 or more (read for every line; nothing, not even the
 * folder, otherwise). Lines of the login dialog and of the live worker's
 * format frames. Never pass a secret. Any thread.
 */
void WriteDebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
