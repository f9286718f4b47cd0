// A folder under /tmp for a benchmark's generated data, filled once and removed when the
// benchmark program ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

class ScratchFolder {
 public:
  ScratchFolder(const std::string& name,
                const std::function<void(const std::filesystem::path&)>& fill) {
    std::string templ = "/tmp/zorvel-" + name + "-XXXXXX";
    if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make " + templ);
    path_ = templ;
    fill(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
