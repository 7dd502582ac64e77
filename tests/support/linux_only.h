// A test that needs what Wine cannot give the Windows build says so and is skipped there,
// with its reason in the test's output.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#define KW_LINUX_ONLY(reason) GTEST_SKIP() << "Linux-only: " reason
#else
#define KW_LINUX_ONLY(reason) static_cast<void>(0)
#endif
