// Where a data file really is: a symbolic link is followed to its end, so
// that a save writes the target (its new image created beside it) and the
// link stays a link.
#pragma once

#include <string>

// Sets path to the end of the chain of links that starts at name (name
// itself when it is no link; the end need not exist yet). Returns 0, or the
// error number of a failed lstat or readlink (ELOOP after 40 links).
int FollowLinks(const std::string& name, std::string& path);

// The directory that holds path: "." for a bare name, "/" for one at the root.
std::string DirectoryOf(const std::string& path);
