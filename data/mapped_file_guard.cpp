/*
 * Keeps a table of guarded address ranges and a SIGBUS handler that looks the faulting address up
 * in it. The first Guard installs the handler. Guard and Release change the table under a mutex,
 * while the handler, which may interrupt a thread that holds it, takes no lock and reads the
 * atomics alone. A fault it cannot answer goes to the handler that was there before, or to the
 * default action.
 */
#include "data/mapped_file_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace mapped_file_guard {
namespace {

struct Slot {
  std::atomic<uintptr_t> begin{0};
  std::atomic<size_t> length{0};
  std::atomic<bool> faulted{false};
};
// Process-wide by necessity: the handler is reached from the kernel, with no object to hand.
std::array<Slot, 16> slots;
std::mutex guarding;
std::atomic<unsigned long> faults{0};
std::atomic<uintptr_t> pageSize{4096};  // read once, outside the handler
struct sigaction previous {};

void OnBusError(int sig, siginfo_t* info, void* context) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (Slot& s : slots) {
    const uintptr_t begin = s.begin.load(), length = s.length.load();
    if (begin == 0 || at < begin || at >= begin + length) continue;
    // Zero pages over the rest of the range: the access is made again and reads zeros.
    const uintptr_t page = pageSize.load();
    // Rounded down to the page, since MAP_FIXED needs an aligned address: with pages of 4096
    // bytes, a fault at 10000 maps from 8192. Pages before it keep showing the file.
    const uintptr_t from = at & ~(page - 1);
    if (::mmap(reinterpret_cast<void*>(from), begin + length - from, PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      s.faulted.store(true);
      ++faults;
      return;
    }
  }
  // Not ours: as it would have been without us.
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) return previous.sa_sigaction(sig, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    return previous.sa_handler(sig);
  }
  ::signal(SIGBUS, SIG_DFL);
  ::raise(SIGBUS);
}

}  // namespace

int Guard(const void* begin, size_t length) {
  const std::lock_guard<std::mutex> hold(guarding);
  static const bool installed = [] {
    pageSize.store(static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE)));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    // SA_NODEFER leaves SIGBUS unblocked inside the handler, so the raise at its end takes effect
    // at once.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &previous) == 0;
  }();
  if (!installed) return -1;
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].begin.load() == 0) {
      slots[i].faulted.store(false);
      slots[i].length.store(length);
      // Stored last: the handler takes a slot as in use once begin is not zero, so the length must
      // be there already.
      slots[i].begin.store(reinterpret_cast<uintptr_t>(begin));
      return static_cast<int>(i);
    }
  return -1;
}

void Release(int slot) {
  if (slot < 0) return;
  const std::lock_guard<std::mutex> hold(guarding);
  slots[static_cast<size_t>(slot)].begin.store(0);
  slots[static_cast<size_t>(slot)].length.store(0);
}

unsigned long Faults() {
  return faults.load();
}

bool Faulted(int slot) {
  return slot >= 0 && slots[static_cast<size_t>(slot)].faulted.load();
}

}  // namespace mapped_file_guard
