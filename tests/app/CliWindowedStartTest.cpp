#include "CliFixture.h"
#include "platform/rtl/Files.h"

#include <gmock/gmock.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

// The program started without parameters on a virtual display of its own: its window, its end on
// a termination signal, and a start that fails before the window exists.

namespace clitest {
namespace {

using testing::HasSubstr;
using testing::Not;

class CliWindowedStartTest : public CliTest {
protected:
  /// Runs script in a shell on a virtual display of its own. The server picks a free display
  /// number itself, so that tests and programs starting servers at the same time never race
  /// for one.
  CliResult OnOwnDisplay(const std::string& script) const {
    std::filesystem::remove(File("display.txt"));
    const std::string displayFile = "'" + File("display.txt") + "'";
    const std::string serverErrors = "'" + File("xvfb-errors.txt") + "'";
    // A server that reports no display has its own words put in the error output the test shows.
    // Without -noreset the server resets each time its last client leaves, as each poll of the
    // window list does, and a reset closes a connection that the program opens at that moment.
    const std::string startServer = "Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>" + displayFile +
                                    " 2>" + serverErrors + " & xvfb=$!\n" + "for i in $(seq 1 300); do [ -s " +
                                    displayFile + " ] && break; sleep 0.1; done\n" + "[ -s " + displayFile +
                                    " ] || { echo 'Xvfb reported no display:' >&2; cat " + serverErrors + " >&2; }\n" +
                                    "export DISPLAY=\":$(cat " + displayFile + ")\"\n";
    CliOptions options = Options();
    options.program = "/bin/sh";
    return RunCli({"-c", startServer + script + "kill $xvfb\nwait $xvfb\n"}, options);
  }
  /// Shell lines that start the program, then wait up to two minutes for a window of that title,
  /// leaving the display's window list in windowsFile. A start on a machine busy with the whole
  /// suite once took more than 30 s to show its window.
  static std::string StartAndWaitFor(const std::string& title, const std::string& windowsFile) {
    return "'" + std::string(LITHOMERE_EXE) + "' & pid=$!\nfor i in $(seq 1 1200); do\n  xwininfo -root -tree > '" +
           windowsFile + "'\n  grep -q '\"" + title + "\"' '" + windowsFile + "' && break\n  sleep 0.1\ndone\n";
  }
};

TEST_F(CliWindowedStartTest, TheWindowComesWithTheLogonAndATerminationEndsItCleanly) {
  // Once its window and the logon dialog are up, the signal.
  for (const std::string signal : {"TERM", "INT"}) {
    SCOPED_TRACE(signal);
    const std::string windows = File("windows-" + signal + ".txt");
    const CliResult result = OnOwnDisplay(StartAndWaitFor("Lithomere Logon", windows) + "kill -" + signal +
                                          " $pid\nwait $pid\necho \"exit=$?\"\n");
    EXPECT_EQ(result.out, "exit=0\n") << result.err;
    const std::string shown = FileText(windows);
    EXPECT_THAT(shown, HasSubstr("\"Lithomere\""));
    EXPECT_THAT(shown, HasSubstr("\"Lithomere Logon\""));
    EXPECT_EQ(FileText(AppFolder() + "exception.log"), "");
  }
}

/// Leaves a socket at path: a name that exists but that no program can open as a file.
void MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path) << path;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  ::close(fd);
}

/// A start that fails before the window exists, and what brings the failure about in the
/// settings folder.
struct FailedStart {
  const char* name;
  std::function<void(const std::string& appFolder)> cause;
};

TEST_F(CliWindowedStartTest, AStartThatFailsBeforeTheWindowShowsItsReportAndEndsWithExitOne) {
  const std::vector<FailedStart> starts = {
      // The application object reads the saved-task list while it is built.
      {"saved-task list unreadable", [](const std::string& folder) { MakeSocket(folder + "saved_tasks.txt"); }},
      // The application object reads the tuning settings first while it is built: a file that
      // claims UTF-16 and holds half a character.
      {"settings unreadable",
       [](const std::string& folder) {
         rtl::WriteFileAtomically(folder + "config.ini", std::string("\xff\xfe\x00\xd8"
                                                                     "A",
                                                                     5));
       }},
  };
  for (const FailedStart& start : starts) {
    SCOPED_TRACE(start.name);
    std::filesystem::remove_all(AppFolder());
    std::filesystem::create_directories(AppFolder());
    start.cause(AppFolder());
    const std::string windows = File("windows.txt");
    // The report is closed as its window's close button does; then the program ends.
    const CliResult result = OnOwnDisplay(StartAndWaitFor("Error Message", windows) + "'" + LITHOMERE_CLOSE_WINDOW +
                                          "' 'Error Message'\nwait $pid\necho \"exit=$?\"\n");
    EXPECT_EQ(result.out, "exit=1\n") << result.err;
    const std::string shown = FileText(windows);
    EXPECT_THAT(shown, HasSubstr("\"Error Message\""));
    EXPECT_THAT(shown, Not(HasSubstr("\"Lithomere\"")));
    EXPECT_THAT(shown, Not(HasSubstr("\"Lithomere Logon\"")));
  }
}

TEST_F(CliWindowedStartTest, WithoutTheWindowedProgramBesideItTheProgramSaysWhereItLookedAndEndsWithExitOne) {
  // The command-line program alone, as a copy that left the rest of an installation behind.
  const std::filesystem::path program = File("bin/lithomere");
  std::filesystem::create_directories(program.parent_path());
  std::filesystem::copy_file(LITHOMERE_EXE, program);
  CliOptions options = Options();
  options.program = program.string();
  const CliResult result = RunCli({}, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "The windows cannot start: " + File("libexec/lithomere/lithomere") + ": No such file or directory\n");
}

} // namespace
} // namespace clitest
