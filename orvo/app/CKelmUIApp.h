#pragma once
/**
 * CKelmUIApp: the program's application object. It decides whether this
 * process may run (one per program folder), brings up what the main window
 * needs in a fixed order (the screen check, the language table, the
 * operator's login, the device SDK, the decoder, the message bus and its
 * five workers), runs the main window modally and, when that returns, takes
 * the engine down again in a fixed order: workers stopped and joined, the
 * decoder stopped, the video libraries released, the bus cleared, the
 * libraries cleaned up, the operation log written out.
 *
 * ExitInstance runs after every end of InitInstance, the early ones too
 * (second start, small screen, cancelled login): then nothing was started
 * and nothing is waited for. GUI thread only, except that a second start's
 * request to show the running window arrives on the lock's listener and is
 * handed to the GUI thread.
 */
#include "orvo/engine/CDownloadWorker.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/CPlaybackWorker.h"
#include "orvo/engine/CPtzWorker.h"
#include "orvo/engine/CSearchWorker.h"
#include "orvo/mainwnd/AppSettings.h"
#include "os/SingleInstance.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/WinTypes.h"

class CLangTable;

class CKelmUIApp : public AppSettings {
public:
    /** How InitInstance ended. */
    enum class Start {
        NotRun,
        SecondInstance, ///< another process holds the folder; it was asked to show itself
        LockFailed,
        SmallScreen,
        LoginCancelled,
        BadTemplates,
        MainWindowEnded,
    };

    CKelmUIApp();
    ~CKelmUIApp();
    CKelmUIApp(const CKelmUIApp&) = delete;
    CKelmUIApp& operator=(const CKelmUIApp&) = delete;

    /** The start-up; always FALSE (the program ends after it). */
    BOOL InitInstance();
    /** The shut-down; 0. */
    int ExitInstance();
    /** InitInstance, then ExitInstance; the process's exit code. */
    int Run();

    Start StartResult() const { return m_start; }
    /** Raises the first top-level window that carries the property "Orvo". GUI thread. */
    static bool RaiseRunningWindow();

    CBrush GreyBrush;
    CLangTable* LanguageTable = nullptr;
    CLiveWorker LiveWorker;
    CPlaybackWorker PlaybackWorker;
    CSearchWorker SearchWorker;
    CDownloadWorker DownloadWorker;
    CPtzWorker PtzWorker;

private:
    platform::os::SingleInstance m_instance;
    Start m_start = Start::NotRun;
    bool m_engineStarted = false;
};
