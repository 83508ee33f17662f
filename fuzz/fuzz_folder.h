// What the fuzz targets that work on files share: a folder of their own for
// the whole run (on a tmpfs where there is one, so that each save's syncs
// are cheap), made current and removed at exit, and whole files in and out.
// No file of the user's own state folder is ever looked at.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz_folder {
using Bytes = std::vector<std::uint8_t>;

inline std::string& Folder() {
  static std::string folder;
  return folder;
}

inline void Remove() {
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
}

// Makes the folder and enters it, the first time.
inline void Enter() {
  if (!Folder().empty()) return;
  std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/parvanta-fuzz-XXXXXX"
                                                      : "/tmp/parvanta-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) abort();
  setenv("XDG_STATE_HOME", (pattern + "/state").c_str(), 1);
  Folder() = pattern;
  std::atexit(Remove);
}

inline void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) abort();
  if (std::fclose(file) != 0) abort();
}

inline Bytes ReadFile(const char* name) {
  Bytes bytes;
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) abort();
  std::uint8_t block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
  std::fclose(file);
  return bytes;
}
}  // namespace fuzz_folder
