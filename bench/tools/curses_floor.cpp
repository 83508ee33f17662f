// The floor of the start-up figures: a bare curses program that draws one
// full screen (a frame and rows of text) and waits for a key.
#include <curses.h>

#include <clocale>

int main() {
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
