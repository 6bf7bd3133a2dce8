/*
 * Checks how ResManager saves, loads, sets aside and cleans up small files in the GameData folder
 * under a temporary data path. Text loads distinguish a missing file, which gives empty text, from
 * an unreadable one, which gives nullopt. Record loads go through JSON and give null in both
 * cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "assets/ResManagerFixture.h"
#include "platform/log/Log.h"

using namespace Core;
namespace fs = std::filesystem;

namespace {

// The macro generates both JSON conversions, and reading requires both members to be present.
struct Record {
    int money = 0;
    std::string name;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE(Record, money, name)
};

class LocalFileTest : public test::ResManagerFixture {
protected:
    std::string Folder() const { return data.path() + "GameData/"; }
};

TEST_F(LocalFileTest, MissingFileReadsEmptyAndFirstSaveMakesTheFolder) {
    ResManager& m = MakeManager();
    EXPECT_EQ(ResManager::LocalDataPath(), Folder());
    EXPECT_EQ(m.LoadLocalFile("fail", ".typ"), "");
    EXPECT_EQ(m.LoadLocalFile<Record>("fail", ".typ"), nullptr);
    EXPECT_FALSE(fs::exists(Folder())) << "reading creates nothing";

    m.SaveLocalFile("audio", std::string("1|0.5|1"), ".typ");
    EXPECT_TRUE(fs::is_directory(Folder()));
    EXPECT_EQ(m.LoadLocalFile("audio", ".typ"), "1|0.5|1");
    m.SaveLocalFile("audio", "0", ".typ");
    EXPECT_EQ(m.LoadLocalFile("audio", ".typ"), "0") << "earlier content replaced";
    int files = 0;
    // Each regular file adds one, so a temporary file left by either save would make the sum
    // larger than 1.
    for (const auto& e : fs::directory_iterator(Folder())) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "no temporary file left behind";
}

TEST_F(LocalFileTest, RecordsAreStoredAsCompactJson) {
    ResManager& m = MakeManager();
    m.SaveLocalFile("data", Record{120, "Rin"}, ".typ");
    // The JSON library's default object type sorts its keys, so this text does not depend on the
    // order of the members.
    EXPECT_EQ(m.LoadLocalFile("data", ".typ"), R"({"money":120,"name":"Rin"})");
    std::unique_ptr<Record> back = m.LoadLocalFile<Record>("data", ".typ");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->money, 120);
    EXPECT_EQ(back->name, "Rin");

    // Broken in two ways: the closing brace is missing and money holds a string. The load must
    // give null and log one line naming the file.
    m.SaveLocalFile("data", std::string("{\"money\": \"lots\""), ".typ");
    nk::LogCapture log;
    EXPECT_EQ(m.LoadLocalFile<Record>("data", ".typ"), nullptr);
    EXPECT_EQ(log.Count("data.typ"), 1);
}

// Something that is there but cannot be read is told apart from no file at all, so that a
// caller never takes it for a first start.
TEST_F(LocalFileTest, AnUnreadableFileIsNotAMissingOne) {
    ResManager& m = MakeManager();
    // A directory with the file's name exists but cannot be read as a file.
    fs::create_directories(Folder() + "data.typ");
    nk::LogCapture log;
    EXPECT_EQ(m.LoadLocalFile("data", ".typ"), std::nullopt);
    EXPECT_EQ(m.LoadLocalFile<Record>("data", ".typ"), nullptr);
    // The text load and the record load log one line apiece.
    EXPECT_EQ(log.Count("cannot read local file"), 2);

    std::optional<std::string> kept = m.MoveLocalFileAside("data", ".typ", ".bad");
    EXPECT_EQ(kept, Folder() + "data.typ.bad");
    EXPECT_TRUE(fs::is_directory(Folder() + "data.typ.bad"));
    // With the obstacle renamed, the name counts as missing again and reads as empty text.
    EXPECT_EQ(m.LoadLocalFile("data", ".typ"), "");
}

TEST_F(LocalFileTest, StartingRemovesWhatAnInterruptedSaveLeft) {
    fs::create_directories(Folder());
    // Both files must exist before the manager is created, because the clean-up runs as it starts.
    // The finished data.typ has to survive it.
    std::ofstream(Folder() + "data.typ.tmp31337") << "half a sav";
    std::ofstream(Folder() + "data.typ") << "{}";
    MakeManager();
    EXPECT_FALSE(fs::exists(Folder() + "data.typ.tmp31337"));
    EXPECT_TRUE(fs::exists(Folder() + "data.typ"));
}

}  // namespace
