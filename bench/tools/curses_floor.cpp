// The floor of the start-up and memory figures: a bare curses program that
// reads the three data files of the current directory into memory, draws
// one full screen (a frame and rows of text) and waits for a key.
#include <curses.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <vector>

int main() {
  std::vector<std::vector<char>> files;
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) {
    std::vector<char>& bytes = files.emplace_back(std::filesystem::file_size(name));
    std::ifstream(name, std::ios::binary).read(bytes.data(), static_cast<long>(bytes.size()));
  }
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  box(stdscr, 0, 0);
  for (int row = 1; row < LINES - 1; ++row)
    for (int column = 1; column < COLS - 1; ++column)
      mvaddch(row, column, static_cast<chtype>('a' + (row * 7 + column) % 26));
  mvaddstr(LINES - 2, 2, " H: Update Handicaps, L: List Games, Q: Quit ");
  refresh();
  getch();
  endwin();
}
