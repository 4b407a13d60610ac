#pragma once
/** The DVR library's debug log: "varnel_log/Halbrek_SDK_MMDD.log", written when
 *  ISLOG of Config.ini is 10 or more (see os/DebugLog.h). */
void WriteSdkLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
