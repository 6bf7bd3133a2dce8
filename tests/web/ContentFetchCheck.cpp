// The web build's asset loads of files the content package left out, under Node, against
// the loopback server of content-fetch-server.js standing in for the page's origin: the file
// is fetched once for every load that waits for it, the frames go on meanwhile, and the
// normal load then reads it from the virtual file system; a file that cannot be fetched
// fails its load with one line, and nothing else is ever asked of the server. The browser's
// callbacks arrive between frames, so the check runs on a main loop and ends the process
// with the number of failed expectations.

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"

namespace {

const std::string kWhole = "ttcf" + std::string(100000, 'x');

std::unique_ptr<nk::Engine> engine;
std::unique_ptr<nk::LogCapture> lines;
int failures = 0;
int stage = 0;
int64_t stageFrame = 0;
// The frame at which the server may answer for the left-out file.
constexpr int64_t kReleaseFrame = 10;

void Expect(bool ok, const std::string& what) {
    if (ok) return;
    ++failures;
    std::printf("FAILED %s\n", what.c_str());
}

int Requests(const char* path) {
    return EM_ASM_INT({ return Module.contentRequests[UTF8ToString($0)] || 0; }, path);
}

void WriteCatalog(const std::string& folder) {
    nk::Files::WriteTextAtomic(folder + "catalog.json", R"({"assets": [
        {"key": "Whole", "type": "text", "file": "fonts-full/whole.ttc"},
        {"key": "Gone", "type": "text", "file": "fonts-full/gone.ttc"},
        {"key": "Packed", "type": "text", "file": "tables/packed.json"}]})");
}

// One load as the game makes it: the frame it was asked in, and what came back when.
struct Load {
    std::string key;
    int64_t askedAt = 0;
    bool done = false;
    int64_t doneAt = 0;
    std::shared_ptr<const nk::TextAsset> asset;
};
std::vector<std::unique_ptr<Load>> loads;

Load& Ask(const std::string& key) {
    loads.push_back(std::make_unique<Load>());
    Load& load = *loads.back();
    load.key = key;
    load.askedAt = engine->clock().frameCount();
    engine->Use<nk::AssetSystem>().Load<nk::TextAsset>(
        key, "", [&load](std::shared_ptr<const nk::TextAsset> asset) {
            load.done = true;
            load.doneAt = engine->clock().frameCount();
            load.asset = std::move(asset);
        });
    return load;
}

bool AllDone() {
    for (const auto& load : loads)
        if (!load->done) return false;
    return true;
}

void End() {
    std::printf("%s: %d failure(s)\n", failures ? "FAILED" : "PASSED", failures);
    lines.reset();
    engine.reset();
    emscripten_force_exit(failures ? 1 : 0);
}

void Frame() {
    engine->Frame(1.f / 60);
    const int64_t frame = engine->clock().frameCount();
    if (frame - stageFrame > 600) {
        Expect(false, "stage " + std::to_string(stage) + " never finished");
        return End();
    }
    if (stage == 0) {
        // Two loads of the left-out file in one frame, a third a frame later; a file that
        // is nowhere; a packed file the package happens to lack.
        if (loads.empty()) {
            Ask("Whole");
            Ask("Whole");
            Ask("Gone");
            Ask("Packed");
        } else if (loads.size() == 4) {
            Ask("Whole");
        } else if (frame == kReleaseFrame) {
            EM_ASM(Module.contentRelease = true);
        } else if (AllDone()) {
            for (const auto& load : loads) {
                const std::string name = load->key + " asked at frame " +
                                         std::to_string(load->askedAt) + ", done at " +
                                         std::to_string(load->doneAt);
                std::printf("%s\n", name.c_str());
                Expect(load->doneAt > load->askedAt, name + ": done in the frame it was asked");
                if (load->key == "Whole") {
                    Expect(load->asset && load->asset->text == kWhole, name + ": not the file");
                    // The server answers only then: the frames went on meanwhile.
                    Expect(load->doneAt > kReleaseFrame, name + ": done before the answer");
                } else {
                    Expect(!load->asset, name + ": loaded");
                }
            }
            Expect(Requests("/content/fonts-full/whole.ttc") == 1,
                   "whole.ttc fetched " +
                       std::to_string(Requests("/content/fonts-full/whole.ttc")) + " times");
            Expect(Requests("/content/fonts-full/gone.ttc") == 1, "gone.ttc not fetched once");
            Expect(Requests("/content/tables/packed.json") == 0, "a packed file was fetched");
            Expect(
                lines->Count("asset 'Gone': cannot fetch") == 1 && lines->Count("status 404") == 1,
                "the failed fetch's line");
            Expect(lines->Count("asset 'Packed': cannot read /content/tables/packed.json") == 1,
                   "the unpacked file's line");
            Expect(lines->Lines().size() == 2, std::to_string(lines->Lines().size()) + " lines");
            // In the virtual file system now, as if it had been packed.
            auto whole = engine->Use<nk::AssetSystem>().LoadNow<nk::TextAsset>("Whole");
            Expect(whole && whole->text == kWhole, "the fetched file read at once");
            // A catalogue anywhere but the preloaded content fetches nothing.
            lines->Clear();
            loads.clear();
            WriteCatalog("/elsewhere/");
            nk::AssetSystem::SetContentDir("/elsewhere/");
            stage = 1;
            stageFrame = frame;
        }
    } else if (stage == 1) {
        if (loads.empty()) {
            Ask("Whole");
        } else if (AllDone()) {
            Expect(!loads[0]->asset, "a file of another folder loaded");
            Expect(lines->Count("cannot read /elsewhere/fonts-full/whole.ttc") == 1,
                   "the other folder's line");
            Expect(Requests("/content/fonts-full/whole.ttc") == 1, "another folder fetched");
            End();
        }
    }
}

}  // namespace

int main() {
    engine = std::make_unique<nk::Engine>();
    lines = std::make_unique<nk::LogCapture>();
    nk::ContentDownloads::SetBaseUrl(std::getenv("NK_CONTENT_CHECK_URL"));
    WriteCatalog("/content/");
    emscripten_set_main_loop(Frame, 60, 0);
    return 0;
}
