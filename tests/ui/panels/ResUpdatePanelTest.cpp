// The start-up content update with its panel, against a release served on 127.0.0.1: the
// label follows the manager's byte counts every frame and ends on the finished message.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "ContentServer.h"
#include "ReleasePacker.h"
#include "SigningKey.h"
#include "platform/ui/Text.h"
#include "support/DrippingServer.h"
#include "ui/framework/UIFrameworkFixture.h"
#include "ui/panels/PanelsComponents.h"
#include "ui/panels/ResUpdatePanel.h"
#include "update/ResUpdateManager.h"

using namespace Core;

namespace {

// Adds a signed release, an update run and a record of what the panel showed to the UI fixture.
// Each test calls Serve before StartUI, so the settings with the server's address are in place
// when the UI starts, and then runs Update on a manager added to the root.
class ResUpdatePanelTest : public test::UIFrameworkFixture {
protected:
    ResUpdatePanelTest() {
        RegisterPanelsComponents();
        content.Add("ResUpdatePanel", "template", R"({"name": "ResUpdatePanel", "components": [
            {"type": "RectTransform"},
            {"type": "ResUpdatePanel", "fields": {"layer": "High", "percentLabel": {"ref": "L"},
                                                  "timeLabel": {"ref": "T"}}}],
            "children": [
                {"name": "L", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                {"name": "T", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");
        // The local price is 500 and the packed release carries 900, so the price loaded after an
        // update tells which content is in use.
        content.Add("Global", "text", R"({"dataList":[{"skin_base_price":500}]})");
        // Counts finish events; the tests expect one after a completed update and none after a
        // failed one.
        EventManager::Instance().AddListener(EventType::ResUpdateFinish,
                                             Listener::Of(this, &ResUpdatePanelTest::Finished));
    }
    ~ResUpdatePanelTest() override { ResUpdateManager::ResetForTests(); }

    void Finished(const std::any&) { ++finished; }

    // Run settings pointing at `url`, and a release of the content (with another Global)
    // packed into `release`.
    void Serve(const std::string& url, const std::filesystem::path& release) {
        // The settings carry the public half of the key that signs the release below, so both must
        // come from the same `key` member.
        content.Add("DebugSetting", "settings",
                    (R"({"ContentServerUrl": ")" + url + R"(", "PatchSignKey": ")" +
                     key.PublicHex() + R"("})")
                        .c_str());
        // Works on a copy, so the new price goes into the release while the game's own content
        // keeps the old one.
        const std::filesystem::path copy = std::filesystem::path(data.path()) / "release-source";
        std::filesystem::copy(content.dir(), copy, std::filesystem::copy_options::recursive);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the packer reads it.
        std::ofstream(copy / "text/Global.json") << R"({"dataList":[{"skin_base_price":900}]})";
        std::ostringstream progress;
        std::string error;
        ASSERT_TRUE(
            nk::tools::ReleasePacker(key, progress).Pack(copy.string(), release.string(), 1, error))
            << error;
    }

    // Runs the update routine to its end; the panel's label of every frame it was open.
    std::vector<std::string> Update(ResUpdateManager& manager) {
        nk::RoutineHandle routine = manager.StartRoutine(manager.UpdateResource(RunType::Debug));
        std::vector<std::string> labels;
        // A limit in real time, since the transfer does not follow the frame count. A routine that
        // never ends then fails the check below instead of hanging the test.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!routine.done() && std::chrono::steady_clock::now() < end) {
            Frames(1);
            auto* panel =
                dynamic_cast<ResUpdatePanel*>(UIManager::Instance->FindPanel("ResUpdatePanel"));
            // Stores a label only when it differs from the last one: frames showing "0/90",
            // "0/90", "90/90" give two entries. The panel may not exist yet in early frames, hence
            // the null check first.
            if (panel && panel->IsOpen() &&
                (labels.empty() || labels.back() != panel->percentLabel->text))
                labels.push_back(panel->percentLabel->text);
            // Same rule for the time label, but into a member that Update does not clear, so a
            // test that runs Update twice has to empty it in between.
            if (panel && panel->IsOpen() &&
                (times.empty() || times.back() != panel->timeLabel->text))
                times.push_back(panel->timeLabel->text);
            // Yields between frames so the loop does not spin while the transfer goes on.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A non-fatal check, so the labels gathered so far are still returned after a timeout.
        EXPECT_TRUE(routine.done()) << "the update ends";
        return labels;
    }

    nk::tools::SigningKey key = nk::tools::SigningKey::Generate();
    int finished = 0;
    std::vector<std::string> times;  // the time label of every frame the panel was open
};

TEST_F(ResUpdatePanelTest, TheLabelCountsTheBytesUpToTheTotalThenSaysTheUpdateIsDone) {
    const std::filesystem::path release = std::filesystem::path(data.path()) / "release";
    nk::tools::ContentServer server(release.string());
    // Port 0 asks the system for a free port. The server has to start before Serve because the
    // settings need the port it got; the release is packed into its folder afterwards.
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    Serve("http://127.0.0.1:" + std::to_string(port), release);
    StartUI();
    ResUpdateManager* manager = root->AddComponent<ResUpdateManager>();

    const std::vector<std::string> labels = Update(*manager);
    const std::string total = std::to_string(manager->totalSize());
    EXPECT_GT(manager->totalSize(), 0);
    EXPECT_EQ(manager->curLoadSize(), manager->totalSize());
    // At least the zero count, the full count and the finished text. It must be fatal, since the
    // lines below index from both ends of the list.
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels.front(), "0/" + total);
    // With a total of 90 bytes the last two labels are "90/90" and the finished text, so the full
    // count must be shown before the message replaces it.
    EXPECT_EQ(labels[labels.size() - 2], total + "/" + total);
    EXPECT_EQ(labels.back(), ResUpdatePanel::kFinishedText);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(UIManager::Instance->FindPanel("ResUpdatePanel")->IsOpen()) << "closed at the end";
    // Loading by the same name now gives the release's text, so the update takes effect without a
    // restart.
    std::shared_ptr<const nk::TextAsset> global =
        engine.Use<nk::AssetSystem>().LoadNow<nk::TextAsset>("Global");
    ASSERT_TRUE(global);
    EXPECT_EQ(global->text, R"({"dataList":[{"skin_base_price":900}]})");
    server.Stop();
}

TEST_F(ResUpdatePanelTest, AServerThatIsNotThereEndsTheUpdateWithoutAPanel) {
    // Port 1 is below the range ports are handed out from: nobody listens there.
    Serve("http://127.0.0.1:1", std::filesystem::path(data.path()) / "release");
    StartUI();
    ResUpdateManager* manager = root->AddComponent<ResUpdateManager>();
    // An empty list means the panel was not open in any frame Update looked at.
    EXPECT_EQ(Update(*manager), std::vector<std::string>{});
    EXPECT_EQ(log.Count("---------------[udpate] start=0"), 1);
    EXPECT_EQ(finished, 0);
}

// A server that sends ten bytes a second (no stall, no end) holds start-up no longer than the
// check's bound, or, once a download runs, the download's, which the panel counts down. The
// game then starts on the content at hand.
TEST_F(ResUpdatePanelTest, ASlowServerHoldsTheUpdateNoLongerThanItsBounds) {
    const std::filesystem::path release = std::filesystem::path(data.path()) / "release";
    nktest::DrippingServer server(release);
    ASSERT_GT(server.port(), 0);
    Serve(server.url(), release);
    StartUI();
    ResUpdateManager* manager = root->AddComponent<ResUpdateManager>();
    // The two bounds differ, so the time taken also shows which of them ended the run.
    manager->checkSeconds = 1;
    manager->downloadSeconds = 2;
    // `drips` is the path the server slows down, `bound` the seconds that should end the run, and
    // `panel` whether the download stage, and with it the panel, is reached.
    struct Case {
        const char* name;
        const char* drips;
        float bound;
        bool panel;
    };
    // A slow catalogue ends the run in the check, before the panel opens. With a slow package the
    // check passes and the download's own bound applies.
    const Case cases[] = {
        {"the catalogue drips", "/catalog.json", 1, false},
        {"a package drips", "/packages/", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Drip(c.drips);
        // Both cases share one log, one manager and one `times` list, so leftovers from the first
        // would spoil the counts of the second.
        log.Clear();
        times.clear();
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::string> labels = Update(*manager);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took.count(), c.bound);
        // Two seconds of slack for a busy machine: the first case must take from 1 to under 3
        // seconds, the second from 2 to under 4.
        EXPECT_LT(took.count(), c.bound + 2);
        EXPECT_EQ(!labels.empty(), c.panel);
        EXPECT_EQ(log.Count("---------------[udpate] start=1"), c.panel ? 1 : 0);
        EXPECT_EQ(log.Count("---------------[udpate] end=Failed"), c.panel ? 1 : 0);
        EXPECT_EQ(log.Count(c.panel ? "the download did not finish within 2 s"
                                    : "the content server did not answer within 1 s"),
                  1);
        if (c.panel) {
            EXPECT_EQ(times.front(), "2 s");
            // Seeing "1 s" after the opening "2 s" shows that the label counts down instead of
            // only naming the bound.
            EXPECT_NE(std::find(times.begin(), times.end(), "1 s"), times.end());
        }
        // In the first case the panel may not exist at all, so the pointer is tested before IsOpen
        // is called.
        EXPECT_FALSE(UIManager::Instance->FindPanel("ResUpdatePanel") &&
                     UIManager::Instance->FindPanel("ResUpdatePanel")->IsOpen());
        EXPECT_EQ(finished, 0);
        std::shared_ptr<const nk::TextAsset> global =
            engine.Use<nk::AssetSystem>().LoadNow<nk::TextAsset>("Global");
        ASSERT_TRUE(global);
        // Still the local price: a download cut off by its bound leaves nothing of the release in
        // use.
        EXPECT_EQ(global->text, R"({"dataList":[{"skin_base_price":500}]})");
    }
}

}  // namespace
