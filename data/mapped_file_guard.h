// A file mapped for reading can be cut or replaced in place by another program while a screen
// still reads it; the kernel then sends SIGBUS, which would end the program. Inside a guarded
// range the fault instead puts zero pages where the file was and marks the range, so that the
// reader can say the file changed. The ranges live in a small table of the process's own: a
// signal handler has nothing else to go by.
#pragma once

#include <cstddef>

namespace mapped_file_guard {

// Guards a mapping; the slot to ask and to release, or -1 when the table is full (the range is
// then unguarded, as before).
int Guard(const void* begin, size_t length);
// Stops guarding it: before the range is unmapped.
void Release(int slot);
// True once a fault inside the range was turned into zero pages.
bool Faulted(int slot);
// How many faults inside guarded ranges this process has turned into zero pages.
unsigned long Faults();

}  // namespace mapped_file_guard
