#pragma once
/**
 * What the local settings view needs of the main window and the application
 * object, without linking them: whether a channel records locally, the stop
 * of every local recording, and the program-wide folders and record-file
 * length, which the view replaces (the setters take the values' lock, which
 * the disk-space watch reads them under). GUI thread.
 */
#include <cstdint>
#include <string>

class LocalConfigHost {
public:
    virtual ~LocalConfigHost() = default;
    /** Nonzero when some channel records locally. */
    virtual int IsAnyRecording() const = 0;
    /** Stops every local recording (with its own rights test). */
    virtual void ToggleRecordAll() = 0;
    virtual void SetPictureFolder(const std::string& folder) = 0;
    virtual void SetBackupFolder(const std::string& folder) = 0;
    virtual void SetRecordFolder(const std::string& folder) = 0;
    virtual void SetRecordFileMinutes(uint32_t minutes) = 0;
};
