// The temporary files festling-card has made and not yet put in place or
// removed, each known by a slot to the interrupt, which removes them before
// the program ends: a file is never left half-written, nor a stray
// temporary file behind.
#pragma once
#include <string>

#include "system_paths.h"

#ifndef _WIN32
#include <signal.h>
#endif

// The temporary files that exist at one time: the one being written and the
// replacements waiting for their sync.
const int kTemporarySlots = 65;

// From now on an interrupt (Ctrl+C, and on Linux SIGTERM, SIGHUP and
// SIGPIPE; on Windows also closing the console) first removes the temporary
// files being written, and a file-size limit makes a write fail instead of
// ending the program.
void RemoveTemporaryOnInterrupt();

// True once an interrupt came (Windows, where it runs beside the main
// thread): the write in progress is abandoned.
bool InterruptedNow();

// Holds interrupts off while it lives: a slot changes only then, so the
// interrupt never sees a file that exists without its name nor a name half
// written.
class CHeldInterrupts {
public:
    CHeldInterrupts();
    ~CHeldInterrupts();
    CHeldInterrupts(const CHeldInterrupts&) = delete;
    CHeldInterrupts& operator=(const CHeldInterrupts&) = delete;

#ifndef _WIN32
private:
    sigset_t m_before;
#endif
};

// With interrupts held, on the main thread where none of its files is open:
// after an interrupt, removes every temporary file and ends the program as
// the interrupt would have.
void EndIfInterrupted();

// With interrupts held: a free slot, or -1.
int FreeSlot();
// The name of a temporary file by its slot (with interrupts held), which
// the maker of the file writes; empty for a free slot.
PathChar* SlotName(int slot);
// With interrupts held (Windows): whether the main thread has the slot's
// file open, which an interrupt then leaves to it.
void SetSlotOpen(int slot, bool open);
// Renames the slot's closed file over path and frees the slot. False, with
// *fault, when it could not.
bool MoveSlotOver(int slot, const std::string& path, std::string* fault);
// Removes the slot's file and frees the slot.
void RemoveSlot(int slot);
