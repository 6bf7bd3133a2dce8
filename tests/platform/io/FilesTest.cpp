/*
 * Exercises the file helpers on real files: atomic writes, reads, the test for a missing name,
 * setting files aside and clearing leftover temporaries. The fixture gives each test an empty
 * folder of its own and removes it afterwards. Where a failure is expected, a LogCapture is
 * usually alive around the call, so that the test can also count what was logged.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/io/Files.h"
#include "platform/log/Log.h"

using namespace nk;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs side by side out of each other's folder.
        // Clearing it first matters for the tests that count entries.
        dir = fs::temp_directory_path() /
              ("nk_files_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Counts direct entries only, not those of subfolders.
    int Entries(const fs::path& folder) const {
        int n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) ++n;
        return n;
    }
    // Writes in place through a plain stream, so setting up does not depend on the functions under
    // test. The parent folder must exist: a failed open goes unreported.
    void Write(const fs::path& path, const std::string& text) const {
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path dir;
};

TEST_F(FilesTest, AtomicWriteCreatesFoldersAndReplacesWholeFiles) {
    std::string path = (dir / "a/b/data.typ").string();
    EXPECT_FALSE(Files::ReadText(path));
    ASSERT_TRUE(Files::WriteTextAtomic(path, "first"));
    ASSERT_TRUE(Files::WriteTextAtomic(path, "second"));
    EXPECT_EQ(Files::ReadText(path).value(), "second");
    EXPECT_EQ(Entries(dir / "a/b"), 1) << "no temporary file left behind";
}

// The old file is only ever replaced by a rename: a failed write leaves it as it was, and a
// second name for the old file still reads the old text after a good one.
TEST_F(FilesTest, WriteNeverTouchesTheOldFileInPlace) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "the wasm build's view of the machine's files makes no hard links";
#endif
    fs::path target = dir / "data.typ";
    Write(target, "old");
    // A folder on the name that the write uses for its temporary makes the write fail before the
    // target is replaced.
    fs::create_directory(dir / ("data.typ.tmp" + std::to_string(::getpid())));
    {
        LogCapture log;
        EXPECT_FALSE(Files::WriteTextAtomic(target.string(), "new"));
        EXPECT_EQ(log.Count("data.typ"), 1);
    }
    EXPECT_EQ(Files::ReadText(target.string()), "old");

    fs::remove(dir / ("data.typ.tmp" + std::to_string(::getpid())));
    // Both names now share one file's data. Writing in place would change the text under both,
    // while a rename points only data.typ at new data.
    fs::create_hard_link(target, dir / "old-name");
    ASSERT_TRUE(Files::WriteTextAtomic(target.string(), "new"));
    EXPECT_EQ(Files::ReadText(target.string()), "new");
    EXPECT_EQ(Files::ReadText((dir / "old-name").string()), "old");
}

TEST_F(FilesTest, WriteIntoAnUnwritablePlaceFailsLoudly) {
    LogCapture log;
    // Ordinary folders cannot be created under /proc, not even by root, so this fails whoever runs
    // the test.
    EXPECT_FALSE(Files::WriteTextAtomic("/proc/nk-cannot/x.typ", "x"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(FilesTest, OnlyANameWithNothingBehindItIsMissingAndAFolderDoesNotRead) {
    Write(dir / "file", "x");
    fs::create_directory(dir / "folder");
    // The link exists though its target does not. A check that follows links would call it
    // missing, so the name itself has to be looked at.
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    EXPECT_TRUE(Files::Missing((dir / "nothing").string()));
    EXPECT_FALSE(Files::Missing((dir / "file").string()));
    EXPECT_FALSE(Files::Missing((dir / "folder").string()));
    EXPECT_FALSE(Files::Missing((dir / "dangling").string()));
    EXPECT_FALSE(Files::Missing((dir / "file/below").string())) << "a file is in the way";
    EXPECT_EQ(Files::ReadText((dir / "folder").string()), std::nullopt);
}

TEST_F(FilesTest, MoveAsideNeverReplacesWhatWasSetAsideBefore) {
    fs::path save = dir / "data.typ";
    // Each round writes the file anew because the move took it away; the suffix then grows from
    // .bad to .bad.1 and .bad.2.
    for (const char* text : {"first", "second", "third"}) {
        Write(save, text);
        ASSERT_TRUE(Files::MoveAside(save.string(), ".bad"));
    }
    EXPECT_FALSE(fs::exists(save));
    EXPECT_EQ(Files::ReadText((dir / "data.typ.bad").string()), "first");
    EXPECT_EQ(Files::ReadText((dir / "data.typ.bad.1").string()), "second");
    EXPECT_EQ(Files::ReadText((dir / "data.typ.bad.2").string()), "third");

    LogCapture log;
    EXPECT_EQ(Files::MoveAside(save.string(), ".bad"), std::nullopt);
    Write(dir / "file", "x");
    EXPECT_EQ(Files::MoveAside((dir / "file/data.typ").string(), ".bad"), std::nullopt)
        << "a file in place of the folder";
    EXPECT_EQ(log.Count("cannot move"), 2);
}

TEST_F(FilesTest, LeftoverTemporariesAreRemovedAndNothingElse) {
    const char* removed[] = {"data.typ.tmp4242", "audio.typ.tmp1"};
    // Near misses: no digits after .tmp, a letter before the digits, or nothing in front of .tmp.
    const char* kept[] = {"data.typ", "data.typ.bad", "notes.tmp", "data.tmpx1", ".tmp12"};
    for (const char* name : removed) Write(dir / name, "x");
    for (const char* name : kept) Write(dir / name, "x");
    // The name fits the pattern, but folders must stay.
    fs::create_directory(dir / "folder.tmp7");
    Files::RemoveLeftoverTemporaries(dir.string());
    for (const char* name : removed) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / "folder.tmp7"));
    // A missing folder must be tolerated; an exception here would fail the test.
    Files::RemoveLeftoverTemporaries((dir / "missing").string());
}

TEST(Files, DataFolderEndsWithASlash) {
    // The setting lasts beyond this test, so the earlier value is kept and put back for whatever
    // runs next in the process.
    std::string before = Files::DataFolder();
    Files::SetDataFolder("/tmp/nk-data");
    EXPECT_EQ(Files::DataFolder(), "/tmp/nk-data/");
    Files::SetDataFolder(before);
}

}  // namespace
