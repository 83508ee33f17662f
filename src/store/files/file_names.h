// Every name of a file the program makes, in one place, and the test that
// tells a name of ours from any other:
//
//   golf.plr golf.crs golf.gam   the data files, in the club's folder
//   golf.jnl                     the session journal beside them
//   <state>/<club>.jnl           the journal of a club whose folder takes no
//                                new file, in the user's state folder
//   <journal>.1, .2, ...         journals set aside, never offered again
//   <base>.tmp, <base>.tmp-xxxxxx  a save's new image of a data file (the
//                                letters where the plain name is taken)
//   golf.plr.before-replace ...  a data file as a replacement from sheets
//                                found it, kept beside it until the next one
//   players.csv courses.csv games.csv  the sheets of export --all, in a
//                                folder of the user's, each written as
//                                <sheet>.tmp or <sheet>.tmp-xxxxxx first
//
// An image's base is the data file's own name beside it ("golf.plr", or a
// link's target "players.dat" in the target's folder), or "<club>.golf.plr"
// in the state folder, where the images of every club of the user meet.
// <club> is the club's folder as an absolute path, with every byte but
// letters, digits, '.', '_' and '-' written as %XX.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* PlayersFileName = "golf.plr";
inline constexpr const char* CoursesFileName = "golf.crs";
inline constexpr const char* GamesFileName = "golf.gam";
// The order they are loaded and saved in, and their number in a journal.
inline constexpr const char* DataFileNames[] = {PlayersFileName, CoursesFileName, GamesFileName};

inline constexpr const char* JournalFileName = "golf.jnl";

// Each data file as the last replacement from sheets found it, in the
// club's folder, in the order of DataFileNames: what undoes a wrong sheet.
inline constexpr const char* KeptCopyNames[] = {"golf.plr.before-replace",
                                                "golf.crs.before-replace",
                                                "golf.gam.before-replace"};

// The sheets of the three lists, in the order of DataFileNames: what
// export --all writes into a folder and import --replace reads from one.
inline constexpr const char* SheetNames[] = {"players.csv", "courses.csv", "games.csv"};

// $XDG_STATE_HOME/parvanta (an absolute XDG_STATE_HOME only), else
// $HOME/.local/state/parvanta; empty when neither can be named.
std::string StateFolder();
// The current directory as the state folder names it; empty when it
// cannot be told.
std::string ClubStem();
// The journal of the current directory in the state folder; empty when
// there is none to name.
std::string StateJournalPath();

// The n-th name a journal at path is set aside under (n from 1).
std::string SetAsideName(const std::string& journal, int n);

// Where a save keeps a data file's new image until it replaces the file.
enum class ImagePlace : char {
  Club = 'C',    // the club's folder, the journal beside it
  Target = 'T',  // the folder of the file a link leads to
  State = 'S',   // the state folder
};
// The folder of a place, for the data file actually used at dataPath.
std::string ImageFolder(ImagePlace place, const std::string& dataPath);
// The base an image of data file list (0 to 2) takes at place.
std::string ImageBase(ImagePlace place, int list, const std::string& dataPath);
// The image name to try first (attempt 0) and after it (random letters);
// a sheet's new file is named the same way after the sheet.
std::string ImageName(const std::string& base, int attempt);
// Whether a name in a folder is one that ImageName gives for base.
bool IsImageName(std::string_view entry, std::string_view base);

// name in folder: folder/name, or name alone in the current directory.
std::string PathIn(const std::string& folder, const std::string& name);
// "golf.plr", "golf.plr and golf.gam", "golf.plr, golf.crs and golf.gam":
// the data files marked, as a message names them.
std::string DataFileList(const bool (&files)[3]);

// "." for a bare name, "/" for one at the root, else what precedes the
// last slash; and what follows it.
std::string DirectoryOf(const std::string& path);
std::string BaseNameOf(const std::string& path);
