// ScratchDirTest: a test with a temporary folder of its own (removed after the test), the log
// kept quiet, and the small file helpers the scenario and recording tests write and read with.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace ovalune::test {

class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("ovalune-scratch-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(root_);
        Log::clear();
        Log::setEcho(false);
    }
    void TearDown() override {
        Log::setEcho(true);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    /// Writes `text` to `rel` below the scratch folder, creating its folders.
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    /// The whole file, byte for byte; empty when it cannot be read.
    static std::string readFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::filesystem::path root_;
};

}  // namespace ovalune::test
