// A shared library loaded when it is first needed, not at start: the print system's and the PDF
// library bring dozens of libraries of their own, which every start would otherwise load. Once
// loaded it stays for the process (the libraries keep state of their own).
#pragma once

#include <dlfcn.h>

class RunTimeLibrary {
 public:
  explicit RunTimeLibrary(const char* soname)
      : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {}
  ~RunTimeLibrary() {
    if (handle_) dlclose(handle_);  // only drops the count: the library stays
  }
  RunTimeLibrary(const RunTimeLibrary&) = delete;
  RunTimeLibrary& operator=(const RunTimeLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  // Points f at the library's function name, as declared by its header (decltype of it);
  // false when the library or the function is missing.
  template <typename F>
  bool Take(F*& f, const char* name) const {
    f = handle_ ? reinterpret_cast<F*>(dlsym(handle_, name)) : nullptr;
    return f != nullptr;
  }

 private:
  void* handle_;
};
