#pragma once
// The data folder of the web build: the page's file system lives in memory, so the folder is
// an IndexedDB-backed mount read in once before the game starts and written back after every
// save (Files calls Persist) and when the page goes out of sight (WebStorage.js does both).

#include <string>

namespace nk {

class WebStorage {
public:
    // Mounts the browser's storage at `folder` and reads it in; `ready(context)` runs once
    // that is done, with whatever could be read (a browser that keeps nothing gives an empty
    // folder, one warning and Module.onStorageUnreadable() for the page; then nothing is
    // written back over what the storage may hold).
    static void Open(const std::string& folder, void (*ready)(void*), void* context);
    // Writes what changed in the folder back to the browser's storage, in one transaction for
    // all the files the running code writes, begun before the page's code next idles. A write
    // the browser refuses for lack of space tells the page (Module.onStorageFull(true)), and
    // keeps the storage as it was; the next write that goes in clears it (false).
    static void Persist();
};

}  // namespace nk
