// Where a data file really is: a symbolic link is followed to its end, so
// that a save writes the target (its new image made beside it) and the link
// stays a link. Links are followed as the kernel follows them where links
// in shared folders are protected: a link in a sticky folder that others
// may write is not followed when it belongs to someone other than this user
// and the folder's owner, since anyone may have put it there.
#pragma once

#include <string>

// Sets path to the end of the chain of links that starts at name (name
// itself when it is no link; the end need not exist yet). Returns 0, or the
// error number of a failed lstat or readlink (ELOOP after 40 links), or
// EACCES for a link not followed, which refused then names.
int FollowLinks(const std::string& name, std::string& path, std::string& refused);

// The reason given for a link that is not followed.
inline constexpr const char* LinkNotFollowed =
    "a link of another user in a shared folder is not followed";
