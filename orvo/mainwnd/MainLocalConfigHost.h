#pragma once
/**
 * The local settings view's host in the program: the main window's recording
 * state and its stop of every local recording, and the application object's
 * folders and minutes, replaced through their locked setters. GUI thread.
 */
#include "AppSettings.h"
#include "orvo/devices/LocalConfigHost.h"

#include <functional>

class MainLocalConfigHost : public LocalConfigHost {
public:
    MainLocalConfigHost(AppSettings& app, std::function<int()> isAnyRecording,
                        std::function<void()> toggleRecordAll)
        : m_app(app), m_isAnyRecording(std::move(isAnyRecording)),
          m_toggleRecordAll(std::move(toggleRecordAll)) {}

    int IsAnyRecording() const override { return m_isAnyRecording ? m_isAnyRecording() : 0; }
    void ToggleRecordAll() override {
        if (m_toggleRecordAll)
            m_toggleRecordAll();
    }
    void SetPictureFolder(const std::string& folder) override { m_app.SetPictureFolder(folder); }
    void SetBackupFolder(const std::string& folder) override { m_app.SetBackupFolder(folder); }
    void SetRecordFolder(const std::string& folder) override { m_app.SetRecordFolder(folder); }
    void SetRecordFileMinutes(uint32_t minutes) override { m_app.SetRecordFileMinutes(minutes); }

private:
    AppSettings& m_app;
    std::function<int()> m_isAnyRecording;
    std::function<void()> m_toggleRecordAll;
};
