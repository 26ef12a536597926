#pragma once
// Test-only: the harness's tests end with every child they started reaped.

#include <cerrno>

#include <sys/wait.h>

#include <gtest/gtest.h>

namespace test_support {

inline void expect_no_child_left()
{
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child is left unreaped";
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace test_support
