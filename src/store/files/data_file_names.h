// The names of the three data files in the current directory, in the order
// they are loaded and saved.
#pragma once

inline constexpr const char* PlayersFileName = "golf.plr";
inline constexpr const char* CoursesFileName = "golf.crs";
inline constexpr const char* GamesFileName = "golf.gam";
inline constexpr const char* DataFileNames[] = {PlayersFileName, CoursesFileName, GamesFileName};
