/*
 * Run calls InitInstance, which returns FALSE on every path, and then ExitInstance. Because the
 * modal main window runs inside InitInstance, the workers are started before it opens and stopped
 * only after it has gone. Two members tell the shut-down how far the start-up came:
 * m_engineStarted guards the decoder and device library calls, LanguageTable the freeing of the
 * texts. m_start keeps the reason for the end.
 */
#include "CKelmUIApp.h"

#include <brenlow/Brenlow.h>
#include <sorvane/Sorvane.h>

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>

#include "orvo/controls/OrvoUi.h"
#include "orvo/devices/CLoginDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/mainwnd/CKelmUIDlg.h"
#include "os/ProgramFolder.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/WinApi.h"

CKelmUIApp::CKelmUIApp()
    : LiveWorker(CMessageBus::Instance(), *CDeviceTreeManager::Instance()),
      PlaybackWorker(CMessageBus::Instance(), *CDeviceTreeManager::Instance()),
      SearchWorker(CMessageBus::Instance(), *CDeviceTreeManager::Instance()),
      DownloadWorker(CMessageBus::Instance(), *CDeviceTreeManager::Instance()),
      PtzWorker(CMessageBus::Instance(), *CDeviceTreeManager::Instance()) {}

CKelmUIApp::~CKelmUIApp() = default;

bool CKelmUIApp::RaiseRunningWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const QVariant id = widget->property("orvoHwnd");
        CWnd* wnd = id.isValid() ? CWnd::FromHandle(IdToHwnd(id.toInt())) : nullptr;
        if (!wnd || !wnd->GetProp(CKelmUIDlg::kWindowProperty))
            continue;
        if (widget->isMinimized())
            wnd->ShowWindow(SW_RESTORE);
        widget->raise();
        widget->activateWindow();
        return true;
    }
    return false;
}

BOOL CKelmUIApp::InitInstance() {
    // One process per program folder; a second start shows the first and ends.
    ProgramFolder = platform::os::ProgramFolder().string();
    // The empty test must come first, since back() on an empty string is undefined. "/opt/orvo"
    // becomes "/opt/orvo/"; an empty path becomes "/".
    if (ProgramFolder.empty() || ProgramFolder.back() != '/')
        ProgramFolder += '/';
    QApplication* app = qobject_cast<QApplication*>(QApplication::instance());
    // Widgets may be touched on the GUI thread only, so the callback just queues the call to app's
    // thread. Without a QApplication the request is dropped.
    const auto claim = m_instance.Acquire(ProgramFolder, [app] {
        if (app)
            QMetaObject::invokeMethod(
                app, [] { RaiseRunningWindow(); }, Qt::QueuedConnection);
    });
    if (claim == platform::os::SingleInstance::Claim::Second) {
        m_start = Start::SecondInstance;
        return FALSE;
    }
    if (claim == platform::os::SingleInstance::Claim::Failed) {
        m_start = Start::LockFailed;
        return FALSE;
    }
    Volumes = AudioVolumes{}; // all three at 100
    GreyBrush.CreateSolidBrush(RGB(0xB4, 0xB4, 0xB4));
    InstallOrvoUi();
    std::string report;
    if (!CheckDialogTemplates(&report)) {
        std::fprintf(stderr, "%s", report.c_str());
        m_start = Start::BadTemplates;
        return FALSE;
    }
    // Either side alone can fail: 1024 by 768 passes, 1366 by 720 does not.
    if (GetSystemMetrics(SM_CXSCREEN) < 1024 || GetSystemMetrics(SM_CYSCREEN) < 768) {
        CWnd().MessageBox("Minimum support for 1024X768 resolution.", "Warning", MB_OK);
        m_start = Start::SmallScreen;
        return FALSE;
    }
    LanguageTable = CLangTable::Instance();
    CLoginDlg login;
    if (login.DoModal() != IDOK) {
        m_start = Start::LoginCancelled;
        return FALSE;
    }
    RecordFileMinutes = 15;
    // Set before the first library call. Every earlier return leaves it false, and ExitInstance
    // then skips the decoder, library and worker Cleanup calls.
    m_engineStarted = true;
    SORVANE::SORVANE_Init();
    SORVANE::SORVANE_SetConnectTime(5000, 3);
    SORVANE::SORVANE_SetReconnect(15000, 1);
    DECODE_Initial();
    // The bus is initialised before the workers that were built on it, and each Init comes before
    // the first Start. Only the search, download and PTZ workers have an Init here; the same three
    // get a Cleanup in ExitInstance.
    CMessageBus::Instance().Init();
    SearchWorker.Init();
    DownloadWorker.Init();
    PtzWorker.Init();
    CSelectedWindow::Instance().Reset();
    DECODE_Start();
    LiveWorker.Start();
    PlaybackWorker.Start();
    SearchWorker.Start();
    DownloadWorker.Start();
    PtzWorker.Start();
    {
        // The inner block destroys the dialog before InitInstance returns, so its destructor has
        // finished before ExitInstance stops the workers it may refer to through *this.
        CKelmUIDlg main(*this);
        main.DoModal();
    }
    m_start = Start::MainWindowEnded;
    return FALSE;
}

int CKelmUIApp::ExitInstance() {
    // Stops in the reverse of the start order. These calls also run after an early end, when no
    // Start was made, so Stop must tolerate a worker that never ran.
    PtzWorker.Stop();
    DownloadWorker.Stop();
    SearchWorker.Stop();
    PlaybackWorker.Stop();
    LiveWorker.Stop();
    if (m_engineStarted) {
        DECODE_Stop();
        // Nothing draws any more: the layout and the display go now.
        CKelmUIDlg::ReleaseVideoLibraries();
        PtzWorker.Cleanup();
        DownloadWorker.Cleanup();
        SearchWorker.Cleanup();
    }
    CMessageBus::Instance().Clear();
    if (m_engineStarted) {
        DECODE_Quit();
        SORVANE::SORVANE_Cleanup();
    }
    CSelectedWindow::Instance().Release();
    orvo::engine::ShutdownOperationLog();
    // Set just before the login, so a cancelled login frees the texts too.
    if (LanguageTable) {
        CLangTable::Instance()->FreeTexts();
        LanguageTable = nullptr;
    }
    // Comes last: until then another start in this folder cannot claim it while this process is
    // still shutting down.
    m_instance.Release();
    return 0;
}

int CKelmUIApp::Run() {
    InitInstance();
    return ExitInstance();
}
