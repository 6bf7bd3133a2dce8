#include "platform/engine/RandomDraw.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSeed = 20270103;

// Worked out by hand from the generator's raw numbers for kSeed (76469980, 1633276790,
// 495593702, 520031776, 3200572703, ...), which the standard fixes: a library whose draws
// differ from these would end a seeded run elsewhere.
TEST(RandomDraw, AFixedSeedDrawsTheSameNumbersOnEveryLibrary) {
    std::mt19937 random(kSeed);
    std::vector<int> digits;
    for (int i = 0; i < 8; ++i) digits.push_back(nk::UniformInt(random, 0, 9));
    EXPECT_EQ(digits, (std::vector<int>{0, 0, 2, 6, 3, 6, 7, 6}));

    // Three quarters of the raw range: the first, third and fourth raw numbers fall below
    // 2^32 mod n and are drawn again, so four raw numbers make the first draw.
    random.seed(kSeed);
    std::vector<int> wide;
    for (int i = 0; i < 3; ++i) wide.push_back(nk::UniformInt(random, INT_MIN, (1 << 30) - 1));
    EXPECT_EQ(wide, (std::vector<int>{-514206858, 1053089055, -1327531694}));

    random.seed(kSeed);
    std::vector<float> units;
    for (int i = 0; i < 4; ++i) units.push_back(nk::UniformFloat(random, -1.f, 1.f));
    EXPECT_EQ(units, (std::vector<float>{-0x1.edc4a8p-1f, -0x1.ea62dp-3f, -0x1.89d76p-1f,
                                         -0x1.8403c8p-1f}));

    random.seed(kSeed);
    std::vector<bool> chances;
    for (int i = 0; i < 8; ++i) chances.push_back(nk::Chance(random, 0.25));
    EXPECT_EQ(chances, (std::vector<bool>{true, false, true, true, false, false, false, true}));
}

TEST(RandomDraw, IntegersCoverTheirWholeClosedRangeAndNothingElse) {
    struct Case {
        int a, b;
    };
    const Case cases[] = {
        {0, 0}, {-3, 3}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 2}, {INT_MIN, INT_MAX}};
    std::mt19937 random(kSeed);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int drawn = nk::UniformInt(random, c.a, c.b);
            ASSERT_GE(drawn, c.a);
            ASSERT_LE(drawn, c.b);
            seen.insert(drawn);
        }
        const long long span = static_cast<long long>(c.b) - c.a;
        if (span < 10)
            EXPECT_EQ(static_cast<long long>(seen.size()), span + 1);
        else
            EXPECT_TRUE(*seen.begin() < 0 && *seen.rbegin() > 0) << "both halves of int";
    }
    std::set<size_t> indexes;
    for (int i = 0; i < 500; ++i) indexes.insert(nk::UniformIndex(random, 5));
    EXPECT_EQ(indexes, (std::set<size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(nk::UniformIndex(random, 1), 0u);
}

// Over three quarters of the raw range a bare modulo would hit the lowest third twice as often
// as the rest: half of all draws instead of a third.
TEST(RandomDraw, IntegersCarryNoModuloBias) {
    std::mt19937 random(kSeed);
    const int kDraws = 30000;
    int lowThird = 0;
    for (int i = 0; i < kDraws; ++i)
        lowThird += nk::UniformInt(random, INT_MIN, (1 << 30) - 1) < INT_MIN + (1 << 30);
    EXPECT_NEAR(static_cast<double>(lowThird) / kDraws, 1.0 / 3, 0.015);
}

TEST(RandomDraw, FloatsFallInTheHalfOpenRangeEvenFromTheTopRawNumber) {
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0, 1}, {-1, 1}, {0, 0.05f}, {120, 209}};
    std::mt19937 random(kSeed);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        double sum = 0;
        for (int i = 0; i < 4000; ++i) {
            const float drawn = nk::UniformFloat(random, c.a, c.b);
            ASSERT_GE(drawn, c.a);
            ASSERT_LT(drawn, c.b);
            sum += drawn;
        }
        EXPECT_NEAR(sum / 4000, (c.a + c.b) / 2.0, (c.b - c.a) * 0.02);
    }
    // The 6415843rd raw number for kSeed has its top 24 bits all set: the unit is 1 - 2^-24,
    // and 1 + 0.5 * (1 - 2^-24) rounds to 1.5 in float.
    random.seed(kSeed);
    random.discard(6415842);
    std::mt19937 same = random;
    EXPECT_EQ(nk::UniformFloat(same, 0.f, 1.f), 1.f - 0x1p-24f);
    EXPECT_EQ(nk::UniformFloat(random, 1.f, 1.5f), std::nextafter(1.5f, 1.f));
}

// Each chance takes exactly one raw number whatever its probability, so the draws after it do
// not depend on it.
TEST(RandomDraw, ChancesHitAtTheirRateAndTakeOneRawNumberEach) {
    struct Case {
        double p, rate;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {0.25, 0.25}, {0.9, 0.9}, {1, 1}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        std::mt19937 random(kSeed), counted(kSeed);
        const int kDraws = 4000;
        int hits = 0;
        for (int i = 0; i < kDraws; ++i) hits += nk::Chance(random, c.p);
        counted.discard(kDraws);
        EXPECT_EQ(random, counted);
        if (c.rate == 0 || c.rate == 1)
            EXPECT_EQ(hits, c.rate * kDraws);
        else
            EXPECT_NEAR(static_cast<double>(hits) / kDraws, c.rate, 0.02);
    }
}

// The standard distributions draw differently from one library to the next: the game, its
// tools and the frame bench that sets the native build beside the web one (bench_frames and
// the node it runs) draw through the ones above only.
TEST(RandomDraw, NoSourceOfTheGameOrItsToolsUsesTheStandardDistributions) {
    namespace fs = std::filesystem;
    const std::regex standard(
        R"(std::(\w+_distribution|uniform_\w+|shuffle|random_shuffle|sample|generate_canonical)\b)");
    const fs::path source(NK_SOURCE_DIR);
    std::vector<fs::path> files;
    for (const char* folder : {"src", "tools"}) {
        const fs::path root = source / folder;
        ASSERT_TRUE(fs::is_directory(root)) << root;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".h" || ext == ".cpp" || ext == ".hpp") files.push_back(entry.path());
        }
    }
    for (const char* file : {"bench/bench_frames.cpp", "bench/NodeRun.h", "bench/NodeRun.cpp"}) {
        ASSERT_TRUE(fs::is_regular_file(source / file)) << file;
        files.push_back(source / file);
    }
    std::vector<std::string> found;
    for (const fs::path& path : files) {
        std::ifstream in(path);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (std::regex_search(line, standard))
                found.push_back(path.string() + ":" + std::to_string(number));
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

}  // namespace
