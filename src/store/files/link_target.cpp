// Following a data file's symbolic links to the file at their end.
#include "store/files/link_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {
constexpr int MaxLinks = 40;  // as the kernel follows at most
}  // namespace

std::string DirectoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int FollowLinks(const std::string& name, std::string& path) {
  path = name;
  for (int links = 0;; ++links) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    if (links == MaxLinks) return ELOOP;
    char target[PATH_MAX];
    ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length < 0) return errno;
    target[length] = '\0';
    // A relative target is relative to the directory of the link.
    if (target[0] == '/' || path.find('/') == std::string::npos)
      path = target;
    else
      path = DirectoryOf(path) + "/" + target;
  }
}
