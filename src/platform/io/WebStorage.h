#pragma once
// The data folder of the web build: the page's file system lives in memory, so the folder is
// an IndexedDB-backed mount read in once before the game starts and written back after every
// save (Files calls Persist) and when the page goes out of sight.

#include <string>

namespace nk {

class WebStorage {
public:
    // Mounts the browser's storage at `folder` and reads it in; `ready(context)` runs once
    // that is done, with whatever could be read (a browser that keeps nothing gives an empty
    // folder and one warning).
    static void Open(const std::string& folder, void (*ready)(void*), void* context);
    // Writes the folder back to the browser's storage. Calls while one write is under way
    // make one more after it, never several at once.
    static void Persist();
};

}  // namespace nk
