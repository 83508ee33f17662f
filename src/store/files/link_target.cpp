// Following a data file's symbolic links to the file at their end.
#include "store/files/link_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "store/files/file_names.h"

namespace {
constexpr int MaxLinks = 40;  // as the kernel follows at most

// The kernel's rule for links in sticky folders that others may write.
bool MayFollow(const std::string& link, const struct stat& info) {
  struct stat folder {};
  if (stat(DirectoryOf(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || info.st_uid == geteuid() || info.st_uid == folder.st_uid;
}
}  // namespace

int FollowLinks(const std::string& name, std::string& path, std::string& refused) {
  path = name;
  refused.clear();
  for (int links = 0;; ++links) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    if (links == MaxLinks) return ELOOP;
    if (!MayFollow(path, info)) {
      refused = path;
      return EACCES;
    }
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
