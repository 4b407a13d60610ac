#pragma once
/**
 * The application-wide settings that the main window and the workers read:
 * the program folder, the local folders and the recording file length from
 * block 0x0F01 of config/config.dat, and the live, talk and playback volumes
 * that the main window's audio pop-up shows and keeps. The application object
 * (CKelmUIApp) holds them; the main window gets them at construction and sets
 * the folders at start-up, the local settings view replaces them.
 *
 * The folders and the minutes are written only on the GUI thread, through the
 * setters, under one lock; the GUI thread may read the fields directly, every
 * other thread (the disk-space watch) takes a copy with LocalFolders(). The
 * rest: GUI thread only.
 */
#include <cstdint>
#include <mutex>
#include <string>

#include "orvo/controls/AudioVolumes.h"

struct AppSettings {
    /** The folders and the minutes as one copy. */
    struct Folders {
        std::string picture;
        std::string backup;
        std::string record;
        uint32_t recordMinutes = 15;
    };

    AudioVolumes Volumes;      ///< percent, 100 at start-up
    std::string ProgramFolder; ///< with a trailing '/'
    std::string PictureFolder;
    std::string BackupFolder;
    std::string RecordFolder;
    /** Minutes per local recording file (the senders pass it as seconds). */
    uint32_t RecordFileMinutes = 15;

    /** A copy of the folders and minutes taken under the lock (any thread). */
    Folders LocalFolders() const {
        std::lock_guard<std::mutex> lock(m_folderLock);
        return {PictureFolder, BackupFolder, RecordFolder, RecordFileMinutes};
    }
    void SetPictureFolder(const std::string& folder) { Set(&PictureFolder, folder); }
    void SetBackupFolder(const std::string& folder) { Set(&BackupFolder, folder); }
    void SetRecordFolder(const std::string& folder) { Set(&RecordFolder, folder); }
    void SetRecordFileMinutes(uint32_t minutes) {
        std::lock_guard<std::mutex> lock(m_folderLock);
        RecordFileMinutes = minutes;
    }

private:
    void Set(std::string* field, const std::string& value) {
        std::lock_guard<std::mutex> lock(m_folderLock);
        *field = value;
    }
    mutable std::mutex m_folderLock;
};
