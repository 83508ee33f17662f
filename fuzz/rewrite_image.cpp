// Fuzz target: arbitrary bytes as the image a rewrite in place left beside
// golf.gam. The start's mending must take any bytes without a sanitizer
// report or a failure, leave no image behind, and change golf.gam only to
// the image's own contents.
//
// Input: byte 0's bit 0 makes the trailer's device and inode those of
// golf.gam and bit 1 makes its length and checksums hold, so that whole
// images of the right file are reached too; the rest is the image file.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/state.h"
#include "store/files/journal_place.h"
#include "store/files/rewrite_image.h"

namespace {
using Bytes = std::vector<std::uint8_t>;
const Bytes Old = {'o', 'l', 'd'};

void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) abort();
  if (std::fclose(file) != 0) abort();
}

Bytes ReadFile(const char* name) {
  Bytes bytes;
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) abort();
  int c;
  while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(file);
  return bytes;
}

void Put64(std::uint8_t* at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string WorkDirectory;

void RemoveWorkDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(WorkDirectory, ignored);
}

void EnterWorkDirectory() {
  if (!WorkDirectory.empty()) return;
  std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/parvanta-fuzz-XXXXXX"
                                                      : "/tmp/parvanta-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) abort();
  // No image of the user's own state folder is ever looked at.
  setenv("XDG_STATE_HOME", (pattern + "/state").c_str(), 1);
  WorkDirectory = pattern;
  std::atexit(RemoveWorkDirectory);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterWorkDirectory();
  if (size == 0) return 0;
  InitState();
  WriteFile("golf.gam", Old.data(), Old.size());
  Bytes image(data + 1, data + size);
  if ((data[0] & 1) != 0 && image.size() >= RewriteTrailerBytes) {
    struct stat info {};
    if (stat("golf.gam", &info) != 0) abort();
    std::uint8_t* trailer = image.data() + image.size() - RewriteTrailerBytes;
    Put64(trailer + 8, static_cast<std::uint64_t>(info.st_dev));
    Put64(trailer + 16, static_cast<std::uint64_t>(info.st_ino));
  }
  if ((data[0] & 2) != 0 && image.size() >= RewriteTrailerBytes) {
    std::size_t length = image.size() - RewriteTrailerBytes;
    std::uint8_t* trailer = image.data() + length;
    Put64(trailer + 24, length);
    Put32(trailer + 32, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), image.data(),
                                                         static_cast<uInt>(length))));
    Put32(trailer + 36, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), trailer, 36)));
  }
  WriteFile("golf.gam.img", image.data(), image.size());

  StoreFailure failure;
  if (!MendInterruptedRewrites(failure, [](std::string_view) {})) abort();
  if (access("golf.gam.img", F_OK) == 0) abort();
  Bytes now = ReadFile("golf.gam");
  if (now != Old) {
    if (image.size() < RewriteTrailerBytes) abort();
    Bytes contents(image.begin(), image.end() - RewriteTrailerBytes);
    if (now != contents) abort();
  }
  return 0;
}
