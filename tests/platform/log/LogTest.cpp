/*
 * Checks that a log file and an in-memory capture receive the same lines while both are attached,
 * and that a file which cannot be opened gives false plus a logged message.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/log/Log.h"

using namespace nk;

TEST(Log, TheFileGetsEveryLineWithItsSeverityAndCapturesSeeThemToo) {
    // The process id keeps test processes that run at the same time off each other's file.
    std::string path =
        (std::filesystem::temp_directory_path() / ("nk_log_" + std::to_string(::getpid()) + ".txt"))
            .string();
    std::filesystem::remove(path);
    {
        LogCapture capture;
        ASSERT_TRUE(Log::OpenFile(path));
        Log::Info("one");
        Log::Warning("two");
        Log::Error("three");
        Log::CloseFile();
        Log::Info("after close");
        // Four, not three: the line logged after CloseFile still reaches the capture, while the
        // file text compared below ends with "three".
        ASSERT_EQ(capture.Lines().size(), 4u);
        EXPECT_EQ(capture.Lines()[1].severity, LogSeverity::Warning);
        EXPECT_EQ(capture.Count("after close"), 1) << "closing the file keeps the other sinks";
    }
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "[info] one\n[warning] two\n[error] three\n");
    std::filesystem::remove(path);
}

TEST(Log, AFileThatCannotBeOpenedIsReported) {
    LogCapture capture;
    EXPECT_FALSE(Log::OpenFile("/proc/nk-no-such/log.txt"));
    EXPECT_TRUE(capture.Contains("cannot open log file"));
}
