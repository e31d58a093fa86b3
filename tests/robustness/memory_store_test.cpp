// --store :memory: plays with the in-memory store in hazine-sim and in the window: no file of that name
// (or any other) is made in the working folder.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "robustness/game_process.hpp"
#include "robustness/robustness_support.hpp"

namespace hz {
namespace {

using namespace robustness;

// Runs program with --store :memory: in an empty folder; the folder must stay empty.
void PlaysInMemory(const std::string& program, const std::string& more) {
  TempFolder folder, aside;
  WriteFile(aside.File("play.hsim"), "load 1\ntap free\nwait 2\nget Tap.mainMoney\n");
  const std::string command = "cd '" + folder.path().string() +
                              "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + SimCommand(program) +
                              " --store :memory: " + more + " '" + aside.File("play.hsim") + "' >'" +
                              aside.File("out") + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string out = ReadFile(aside.File("out"));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("Tap.mainMoney = 1"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(folder.path())) << "a file was made in the working folder";
}

TEST(MemoryStore, HazineSimMakesNoFile) {
  const std::string sim = SimPath();
  if (sim.empty()) GTEST_SKIP() << "hazine-sim is not built next to the tests";
  PlaysInMemory(sim, "");
}

TEST(MemoryStore, TheWindowMakesNoFile) {
  const std::string sim = SimPath();
  const std::string desktop = DesktopPath(sim);
  if (desktop.empty()) GTEST_SKIP() << "the window is not built in this build";
  PlaysInMemory(desktop, "--script");
}

}  // namespace
}  // namespace hz
