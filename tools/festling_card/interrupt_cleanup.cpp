#include "interrupt_cleanup.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "system_errors.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// The names of the temporary files that exist, for the interrupt. A slot
// changes only while interrupts are held, so the interrupt never sees a
// file that exists without its name nor a name half written.
PathChar g_temporaries[kTemporarySlots][kPathChars];

} // namespace

#ifdef _WIN32

namespace {

// The console's control handler runs on a thread of its own while the main
// thread may be writing: it removes the temporary files that are closed and
// leaves the open one to the main thread, which abandons its write at the
// next record, removes the file and ends the program (or, should it not
// within the time the system gives, the handler ends it).
CRITICAL_SECTION g_temporaryLock;
volatile LONG g_interrupted;
HANDLE g_writeAbandoned;
bool g_open[kTemporarySlots];
// Closing the console leaves a handler five seconds.
const DWORD kAbandonWaitMs = 4000;

} // namespace

bool InterruptedNow()
{
    return g_interrupted != 0;
}

CHeldInterrupts::CHeldInterrupts()
{
    EnterCriticalSection(&g_temporaryLock);
}

CHeldInterrupts::~CHeldInterrupts()
{
    LeaveCriticalSection(&g_temporaryLock);
}

void EndIfInterrupted()
{
    if (!InterruptedNow())
        return;
    for (int i = 0; i < kTemporarySlots; ++i) {
        if (g_temporaries[i][0] != L'\0')
            DeleteFileW(g_temporaries[i]);
        g_temporaries[i][0] = L'\0';
        g_open[i] = false;
    }
    SetEvent(g_writeAbandoned);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

namespace {

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    InterlockedExchange(&g_interrupted, 1);
    {
        CHeldInterrupts held;
        bool writing = false;
        for (int i = 0; i < kTemporarySlots; ++i) {
            if (g_temporaries[i][0] == L'\0')
                continue;
            if (g_open[i]) {
                writing = true;
            } else {
                DeleteFileW(g_temporaries[i]);
                g_temporaries[i][0] = L'\0';
            }
        }
        // Ended here, with the list held, no new file can be begun; the
        // exit code is the system's own for an interrupt (a handler that
        // returned would leave the code to whatever handler comes next).
        if (!writing)
            ExitProcess(STATUS_CONTROL_C_EXIT);
    }
    WaitForSingleObject(g_writeAbandoned, kAbandonWaitMs);
    ExitProcess(STATUS_CONTROL_C_EXIT);
    return TRUE;
}

} // namespace

#else

namespace {

const int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void OnInterrupt(int signalNumber)
{
    for (int i = 0; i < kTemporarySlots; ++i)
        if (g_temporaries[i][0] != '\0')
            unlink(g_temporaries[i]);
    // Ends the program as the signal would have, once this handler returns.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

} // namespace

bool InterruptedNow()
{
    return false;
}

CHeldInterrupts::CHeldInterrupts()
{
    sigset_t held;
    sigemptyset(&held);
    for (int number : kInterrupts)
        sigaddset(&held, number);
    sigprocmask(SIG_BLOCK, &held, &m_before);
}

CHeldInterrupts::~CHeldInterrupts()
{
    sigprocmask(SIG_SETMASK, &m_before, nullptr);
}

void EndIfInterrupted() {}

#endif

int FreeSlot()
{
    for (int i = 0; i < kTemporarySlots; ++i)
        if (g_temporaries[i][0] == 0)
            return i;
    return -1;
}

PathChar* SlotName(int slot)
{
    return g_temporaries[slot];
}

void SetSlotOpen(int slot, bool open)
{
#ifdef _WIN32
    g_open[slot] = open;
#else
    (void)slot;
    (void)open;
#endif
}

bool MoveSlotOver(int slot, const std::string& path, std::string* fault)
{
    CHeldInterrupts held;
    EndIfInterrupted();
#ifdef _WIN32
    if (!MoveFileExW(SlotName(slot), Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        *fault = "cannot put the new file in place of " + path + ": " + ErrorText(GetLastError());
        return false;
    }
#else
    if (rename(SlotName(slot), path.c_str()) != 0) {
        *fault = "cannot put the new file in place of " + path + ": " + ErrnoText(errno);
        return false;
    }
#endif
    g_temporaries[slot][0] = 0;
    return true;
}

void RemoveSlot(int slot)
{
    CHeldInterrupts held;
#ifdef _WIN32
    DeleteFileW(SlotName(slot));
    g_open[slot] = false;
#else
    unlink(SlotName(slot));
#endif
    g_temporaries[slot][0] = 0;
    EndIfInterrupted();
}

void RemoveTemporaryOnInterrupt()
{
#ifdef _WIN32
    InitializeCriticalSection(&g_temporaryLock);
    g_writeAbandoned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnInterrupt;
    // One interrupt's handler is not interrupted by another.
    sigemptyset(&action.sa_mask);
    for (int number : kInterrupts)
        sigaddset(&action.sa_mask, number);
    for (int number : kInterrupts) {
        // A signal ignored from the start (nohup) stays ignored.
        struct sigaction before;
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(number, &action, nullptr);
    }
    // A file-size limit then fails the write with EFBIG, which is reported.
    signal(SIGXFSZ, SIG_IGN);
#endif
}
