#include "platform/assets/ContentDownloads.h"

namespace nk {

// The built content on disk holds every file of its catalogue.
ContentDownloads::ContentDownloads() = default;
ContentDownloads::~ContentDownloads() = default;

std::shared_ptr<const ContentDownload> ContentDownloads::Bring(const std::string&,
                                                               const std::string&) {
    return nullptr;
}

}  // namespace nk
