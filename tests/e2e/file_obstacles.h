// What the whole-session save tests put in the program's way, and take away
// again: an unprivileged user to run as (root ignores permissions), a small
// tmpfs to fill, the immutable flag, and a directory listing to see that
// nothing else was made or left. Header only.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace file_obstacles {

constexpr uid_t Nobody = 65534;

// Runs body in a forked child as user 65534 with no groups. The child's
// failures are printed there; the result says whether it passed.
inline ::testing::AssertionResult PassesAsNobody(const std::function<void()>& body) {
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(Nobody, Nobody, Nobody) != 0 ||
        setresuid(Nobody, Nobody, Nobody) != 0)
      _exit(2);
    body();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return ::testing::AssertionFailure() << "no child";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the unprivileged part failed (status " << status << ")";
}

// Gives dir and everything in it to user 65534.
inline bool GiveToNobody(const std::string& dir) {
  if (chown(dir.c_str(), Nobody, Nobody) != 0) return false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (lchown(entry.path().c_str(), Nobody, Nobody) != 0) return false;
  return true;
}

// Sets or clears the immutable flag (as chattr +i and -i do); false where
// the file system has no such flag or it may not be set.
inline bool SetImmutable(const std::string& path, bool on) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

// Mounts a tmpfs of the given size (a multiple of 4 KiB pages) on dir,
// which is made if missing; only root may.
inline bool MountTmpfs(const std::string& dir, const char* size) {
  mkdir(dir.c_str(), 0755);
  std::string options = std::string("size=") + size;
  return geteuid() == 0 && mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Writes a file of zeros until the disk is full; false if it never fills.
inline bool FillDisk(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  static const char zeros[4096] = {};
  for (int i = 0; i < 1 << 20; ++i)
    if (write(fd, zeros, sizeof zeros) < 0) {
      close(fd);
      return true;
    }
  close(fd);
  return false;
}

// The names in dir, sorted.
inline std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline struct stat LinkStat(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

}  // namespace file_obstacles
