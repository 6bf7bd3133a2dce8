#include <gtest/gtest.h>

#include <filesystem>

#include "platform/io/Files.h"
#include "platform/log/Log.h"

using namespace nk;
namespace fs = std::filesystem;

TEST(Files, AtomicWriteCreatesFoldersAndReplacesWholeFiles) {
    fs::path dir = fs::temp_directory_path() / ("nk_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string path = (dir / "a/b/data.typ").string();
    EXPECT_FALSE(Files::ReadText(path));
    ASSERT_TRUE(Files::WriteTextAtomic(path, "first"));
    ASSERT_TRUE(Files::WriteTextAtomic(path, "second"));
    EXPECT_EQ(Files::ReadText(path).value(), "second");
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir / "a/b")) ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file left behind";
    fs::remove_all(dir);
}

TEST(Files, WriteIntoAnUnwritablePlaceFailsLoudly) {
    LogCapture log;
    EXPECT_FALSE(Files::WriteTextAtomic("/proc/nk-cannot/x.typ", "x"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Files, DataFolderEndsWithASlash) {
    std::string before = Files::DataFolder();
    Files::SetDataFolder("/tmp/nk-data");
    EXPECT_EQ(Files::DataFolder(), "/tmp/nk-data/");
    Files::SetDataFolder(before);
}
