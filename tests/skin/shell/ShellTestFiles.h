// The small files the shell tests put into their temporary folders.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"

// Creates or replaces the file with Text; a failure fails the running test.
inline void PutFile(const std::wstring& path, const char* text = "x") {
    ASSERT_TRUE(trelm_test::WriteFileBytes(path, std::string(text)));
}
