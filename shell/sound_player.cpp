/*
 * Plays queued notes as square waves on a thread of its own, so the caller of Play does not wait
 * for the sound. Play appends under the mutex and wakes Loop, which takes one note at a time and
 * writes its samples to ALSA. The queue and the stop flag are shared and are touched only with the
 * mutex held. Destruction sets the flag and joins the thread, dropping notes still queued.
 */
#include "shell/sound_player.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>

namespace {

// The few ALSA calls needed, loaded at run time: a machine without ALSA plays silently.
struct Alsa {
  using Open = int (*)(void**, const char*, int, int);
  using SetParams = int (*)(void*, int, int, unsigned, unsigned, int, unsigned);
  using WriteI = long (*)(void*, const void*, unsigned long);
  using Recover = int (*)(void*, int, int);
  using Close = int (*)(void*);
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetErrorHandler = int (*)(ErrorHandler);

  // On failure OpenDevice may leave lib set; the destructor releases whatever is not null.
  void* lib = nullptr;
  void* pcm = nullptr;
  WriteI writei = nullptr;
  Recover recover = nullptr;
  Close close = nullptr;

  static void Quiet(const char*, int, const char*, int, const char*, ...) {}

  bool OpenDevice() {
    lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(lib, "snd_lib_error_set_handler"));
    auto open = reinterpret_cast<Open>(dlsym(lib, "snd_pcm_open"));
    auto setParams = reinterpret_cast<SetParams>(dlsym(lib, "snd_pcm_set_params"));
    writei = reinterpret_cast<WriteI>(dlsym(lib, "snd_pcm_writei"));
    recover = reinterpret_cast<Recover>(dlsym(lib, "snd_pcm_recover"));
    close = reinterpret_cast<Close>(dlsym(lib, "snd_pcm_close"));
    // The error handler is optional, but without one of these five calls nothing can be played.
    if (!open || !setParams || !writei || !recover || !close) return false;
    // ALSA's own diagnostics would land on the full-screen terminal.
    if (setHandler) setHandler(&Quiet);
    constexpr int kPlayback = 0, kS16Le = 2, kInterleaved = 3;
    if (open(&pcm, "default", kPlayback, 0) < 0) {
      pcm = nullptr;
      return false;
    }
    // One channel at 22050 Hz, with resampling allowed and a latency of 100000 microseconds, 0.1
    // s.
    if (setParams(pcm, kS16Le, kInterleaved, 1, kRate, 1, 100000) < 0) {
      close(pcm);
      pcm = nullptr;
      return false;
    }
    return true;
  }

  void Write(const std::vector<int16_t>& samples) {
    // The count is in frames, which equals the number of samples because there is one channel.
    // After an error the stream is recovered, but this piece is not written again.
    long n = writei(pcm, samples.data(), samples.size());
    if (n < 0) recover(pcm, static_cast<int>(n), 1);
  }

  // The order matters: the device is closed and the configuration freed while the library's code
  // is still loaded.
  ~Alsa() {
    if (pcm) close(pcm);
    if (lib) {
      // The configuration ALSA read stays cached for the whole process unless it is let go.
      using FreeGlobal = int (*)();
      if (auto freeGlobal =
              reinterpret_cast<FreeGlobal>(dlsym(lib, "snd_config_update_free_global")))
        freeGlobal();
      dlclose(lib);
    }
  }

  static constexpr unsigned kRate = 22050;
};

}  // namespace

// Loop starts running at once, so the class must declare the mutex, condition, queue and flag
// before thread_.
SoundPlayer::SoundPlayer() : thread_([this] { Loop(); }) {}

SoundPlayer::~SoundPlayer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SoundPlayer::Play(const std::vector<Note>& notes) {
  {
    std::lock_guard lock(mutex_);
    queue_.insert(queue_.end(), notes.begin(), notes.end());
  }
  wake_.notify_all();
}

void SoundPlayer::Loop() {
  Alsa alsa;
  bool tried = false, available = false;
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    if (!tried) {
      tried = true;
      // Opening the device may take a while, so the lock is released and Play is not held up.
      lock.unlock();
      available = alsa.OpenDevice();
      lock.lock();
    }
    if (!available) {
      queue_.clear();  // no sound device: play silently
      continue;
    }
    // Copied out, since Play may add to the queue while the lock is released.
    Note note = queue_.front();
    queue_.pop_front();
    lock.unlock();
    // A square wave like the PC speaker's, written in short pieces so that stopping is quick.
    size_t total = static_cast<size_t>(note.seconds * Alsa::kRate);
    double phase = 0, step = note.frequency / Alsa::kRate;
    for (size_t done = 0; done < total;) {
      // At most 441 samples, 20 ms of sound, go out between two looks at the stop flag.
      size_t n = std::min<size_t>(total - done, Alsa::kRate / 50);
      std::vector<int16_t> samples(n);
      for (auto& s : samples) {
        s = note.frequency <= 0 ? 0 : (phase < 0.5 ? 6000 : -6000);
        phase += step;
        // Phase is the position within one cycle, kept below 1; it carries on from piece to piece,
        // so the wave has no jumps inside a note.
        if (phase >= 1) phase -= std::floor(phase);
      }
      alsa.Write(samples);
      done += n;
      std::lock_guard check(mutex_);
      if (stop_) return;
    }
    lock.lock();
  }
}
