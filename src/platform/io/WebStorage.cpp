/*
 * Hands the web build's storage calls to JavaScript, passing the callback and its context through
 * unchanged.
 */
#include "platform/io/WebStorage.h"

// WebStorage.js holds both ways.
extern "C" {
void nk_web_storage_open(const char* folder, void (*ready)(void*), void* context);
void nk_web_storage_persist();
}

namespace nk {

void WebStorage::Open(const std::string& folder, void (*ready)(void*), void* context) {
    // "/data//" becomes "/data", while a lone "/" stays.
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    nk_web_storage_open(path.c_str(), ready, context);
}

void WebStorage::Persist() {
    nk_web_storage_persist();
}

}  // namespace nk
