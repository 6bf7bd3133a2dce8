/*
 * Checks how a device id is made, stored and recovered. The fixture gives a test a path inside a
 * scratch folder that does not exist yet, plus a log capture. The tests leave that path empty,
 * block it, fill it with wrong text or use one that cannot be created, then call LoadOrCreate. A
 * valid id must come back every time; what differs is whether it reaches the file and so returns
 * on the next call.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/device/DeviceId.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"

namespace fs = std::filesystem;

namespace {

class DeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("svcdev_id_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers of an earlier process with the same id. The folder is not made again
        // here, so LoadOrCreate has to create it itself.
        fs::remove_all(folder);
        path = (folder / nk::DeviceId::kFileName).string();
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
    std::string path;
    nk::LogCapture log;
};

TEST_F(DeviceIdTest, MadeOnceFromRandomBitsThenTheSameOnEveryRun) {
    std::string first = nk::DeviceId::LoadOrCreate(path);
    EXPECT_TRUE(nk::DeviceId::IsValid(first)) << first;
    EXPECT_EQ(nk::Files::ReadText(path), first + "\n");
    EXPECT_EQ(nk::DeviceId::LoadOrCreate(path), first);
    EXPECT_EQ(nk::DeviceId::LoadOrCreate(path), first);

    std::set<std::string> generated;
    for (int i = 0; i < 64; ++i) generated.insert(nk::DeviceId::Generate());
    EXPECT_EQ(generated.size(), 64u) << "128 random bits never repeat";
}

TEST_F(DeviceIdTest, AnUnreadableFileIsNeverWrittenOver) {
    // Neither a folder nor a link to nowhere reads as text, whoever runs the test.
    fs::create_directories(folder);
    for (bool asFolder : {true, false}) {
        // The second pass needs this: create_symlink fails while the folder of the first pass
        // still has the name.
        fs::remove_all(path);
        if (asFolder)
            fs::create_directories(path);
        else
            fs::create_symlink(folder / "nowhere", path);
        std::string first = nk::DeviceId::LoadOrCreate(path);
        EXPECT_TRUE(nk::DeviceId::IsValid(first)) << "the run still has an id";
        EXPECT_NE(nk::DeviceId::LoadOrCreate(path), first) << "an id of the run's own";
        // symlink_status looks at the link itself. A status that follows links would find nothing
        // behind this one and could not tell that it is still there.
        EXPECT_EQ(fs::is_directory(fs::symlink_status(path)), asFolder);
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(path)), !asFolder);
        // A write that followed the link would have created its target.
        EXPECT_FALSE(fs::exists(folder / "nowhere"));
        EXPECT_TRUE(log.Contains("cannot be read"));
    }
}

TEST_F(DeviceIdTest, AFileHoldingNoIdIsMovedAsideAndReplaced) {
    // The third text has 32 hex digits, as many as 128 bits take, so the right length alone does
    // not make an id.
    for (const char* text : {"", "not an id\n", "0123456789ABCDEF0123456789ABCDEF", "0123"}) {
        // Also drops the .bad file of the previous round, so the one read below can only come from
        // this text.
        fs::remove_all(folder);
        ASSERT_TRUE(nk::Files::WriteTextAtomic(path, text));
        std::string id = nk::DeviceId::LoadOrCreate(path);
        EXPECT_TRUE(nk::DeviceId::IsValid(id)) << text;
        EXPECT_EQ(nk::Files::ReadText(path), id + "\n") << text;
        EXPECT_EQ(nk::Files::ReadText(path + ".bad"), text) << "the old text survives";
    }
}

TEST_F(DeviceIdTest, AnIdThatCannotBeWrittenLastsForTheRun) {
    // Nothing can be made under /proc, not even by root.
    std::string nowhere = "/proc/svcdev_no_such_folder/" + std::string(nk::DeviceId::kFileName);
    std::string id = nk::DeviceId::LoadOrCreate(nowhere);
    EXPECT_TRUE(nk::DeviceId::IsValid(id));
    EXPECT_TRUE(nk::Files::Missing(nowhere));
    EXPECT_TRUE(log.Contains("lasts for this run only"));
}

}  // namespace
