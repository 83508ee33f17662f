// A tmux server of a test's own, on its own socket, with one pane called
// "parvanta": commands to it, and the pane's rows as tmux shows them.
// Header only.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "session_fixture.h"

struct TmuxTest : SessionTest {
  std::string Socket;

  std::string Tmux(const std::string& arguments) {
    // tmux starts each pane through the user's shell, which for a system
    // user such as nobody is nologin: the pane ends at once and the server
    // with it. The panes here name their own commands.
    std::string command = "SHELL=/bin/sh tmux -S '" + Socket + "' " + arguments + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
      pclose(pipe);
    }
    return output;
  }
  void TearDown() override {
    if (!Socket.empty()) Tmux("kill-server");
    SessionTest::TearDown();
  }
  std::string Pane() { return Tmux("capture-pane -p -t parvanta"); }
  // Row text of the pane (1-based), as tmux shows it.
  std::string PaneRow(int row) {
    std::string screen = Pane();
    for (int r = 1; r < row; ++r) {
      std::size_t at = screen.find('\n');
      if (at == std::string::npos) return "";
      screen.erase(0, at + 1);
    }
    return screen.substr(0, screen.find('\n'));
  }
  bool WaitForPane(int row, const std::string& start) {
    for (int i = 0; i < 250; ++i) {
      if (PaneRow(row).compare(0, start.size(), start) == 0) return true;
      usleep(20000);
    }
    return false;
  }
};
