// Switching the whole process to a locale whose decimal point is a comma, for tests that show that a
// text does not follow it. A machine without that locale skips such a test; CI, whose setup generates
// the locales, fails it instead, so the test cannot stop running unseen.
#pragma once
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#define HZ_USE_PROCESS_LOCALE_OR_SKIP(name)                                                      \
  do {                                                                                           \
    if (std::setlocale(LC_ALL, name) == nullptr) {                                               \
      if (std::getenv("CI")) FAIL() << "locale " << (name) << " is not installed (CI needs it)"; \
      GTEST_SKIP() << "locale " << (name) << " is not installed on this machine";                \
    }                                                                                            \
    /* The locale really writes decimals with a comma, so a leak into the texts would show. */   \
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");                                         \
  } while (false)
