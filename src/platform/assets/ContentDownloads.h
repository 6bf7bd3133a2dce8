#pragma once
// Files of the catalogue that the content folder lacks until they are fetched. A page's
// content package leaves the big, seldom needed folders out (fonts-full/, the whole CJK
// font, 5 MB of a first visit): their files lie beside the page and come into the virtual
// file system when a load first asks for one, while the frames go on. Natively every file
// is on disk and nothing is fetched.

#include <memory>
#include <string>
#include <unordered_map>

namespace nk {

// One file on its way; once `done`, `why` says what went wrong (empty: it is in place).
struct ContentDownload {
    bool done = false;
    std::string why;
};

class ContentDownloads {
public:
    ContentDownloads();
    ~ContentDownloads();  // ends the transfers still running
    ContentDownloads(const ContentDownloads&) = delete;
    ContentDownloads& operator=(const ContentDownloads&) = delete;

    // For `file` of the catalogue read from `folder`: the download that brings it (started
    // now, or the one already on its way), or null when there is nothing to fetch: the file
    // is there, or it is not one the package left out (reading it then fails as usual).
    std::shared_ptr<const ContentDownload> Bring(const std::string& folder,
                                                 const std::string& file);

#if defined(__EMSCRIPTEN__)
    // Where the left-out files are fetched from, ending in '/': by default the page's own
    // content/ folder (relative to the page); checks under Node give a server's address.
    static void SetBaseUrl(std::string url);

private:
    struct Transfer;
    // By path in the virtual file system.
    std::unordered_map<std::string, std::unique_ptr<Transfer>> running_;
#endif
};

}  // namespace nk
