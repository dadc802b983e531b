// The main of window tests that run as a German user starts the program: the process's locale
// is de_DE.UTF-8 before the application exists, and the application is made as the program
// makes it. Each test gives itself a fresh home and settings folder.

#include "app/WindowedStart.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  ::setenv("LANG", "de_DE.UTF-8", 1);
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  ::unsetenv("LANGUAGE");
  int qtArgc = 1;
  const std::unique_ptr<QApplication> application = CreateWindowedApplication(qtArgc, argv);
  if (!application) {
    std::cerr << "no display for the window tests (QT_QPA_PLATFORM=offscreen)\n";
    return 1;
  }
  return RUN_ALL_TESTS();
}
