/*
 * Creates, stores and loads an Ed25519 key pair and signs with it, using libsodium. A key starts
 * out in Generate or Load, and both initialise the library first, so the other methods rely on
 * that having happened. Save writes a small JSON object with both halves in hex, and Load accepts
 * just that form, so the two must change together.
 */
#include "SigningKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace nk::tools {

namespace fs = std::filesystem;

namespace {

// sodium_bin2hex also writes a closing zero, so the buffer has one character more than the digits,
// dropped again afterwards.
template <size_t N>
std::string Hex(const std::array<unsigned char, N>& bytes) {
    std::string hex(N * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), N);
    hex.pop_back();
    return hex;
}

// Takes exactly two digits a byte, 64 for a 32-byte key. No separators are allowed, and with no
// end pointer given, libsodium fails on anything it cannot parse.
template <size_t N>
bool FromHex(const std::string& hex, std::array<unsigned char, N>& bytes) {
    size_t length = 0;
    return hex.size() == N * 2 &&
           sodium_hex2bin(bytes.data(), N, hex.data(), hex.size(), nullptr, &length, nullptr) ==
               0 &&
           length == N;
}

// True when `path` lies in `sourceTree` or below a folder holding a ".git" entry.
bool UnderVersionControl(const fs::path& path, const std::string& sourceTree) {
    std::error_code ec;
    // The key file need not exist yet, so only the existing part of the path is resolved, links
    // included.
    fs::path folder = fs::weakly_canonical(fs::absolute(path), ec).parent_path();
    fs::path tree = sourceTree.empty() ? fs::path() : fs::weakly_canonical(sourceTree, ec);
    for (fs::path at = folder;; at = at.parent_path()) {
        if (!tree.empty() && at == tree) return true;
        // A plain file named ".git" counts as well, as worktrees and submodules have one in place
        // of a folder.
        if (fs::exists(at / ".git", ec)) return true;
        // The root folder is its own parent, which ends the climb after the root itself has been
        // looked at.
        if (at == at.parent_path()) return false;
    }
}

}  // namespace

SigningKey SigningKey::Generate() {
    // There is no way to report an error from here, so a failed start ends the program. A positive
    // result only means that the library was already running.
    if (sodium_init() < 0) std::abort();
    SigningKey key;
    crypto_sign_keypair(key.public_.data(), key.secret_.data());
    return key;
}

std::optional<SigningKey> SigningKey::Load(const std::string& path, std::string& error) {
    if (sodium_init() < 0) {
        error = "libsodium cannot start";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        error = "cannot read the key file " + path;
        return std::nullopt;
    }
    nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    SigningKey key;
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> derived{};
    // The order matters: value() throws on anything but an object, and a failed parse is not one.
    // The secret half of an Ed25519 key contains the public half, so comparing the two catches a
    // file that mixes halves of different pairs.
    if (!root.is_object() || !root.value("public", nlohmann::json()).is_string() ||
        !root.value("secret", nlohmann::json()).is_string() ||
        !FromHex(root["public"].get<std::string>(), key.public_) ||
        !FromHex(root["secret"].get<std::string>(), key.secret_) ||
        crypto_sign_ed25519_sk_to_pk(derived.data(), key.secret_.data()) != 0 ||
        derived != key.public_) {
        error = path + " is not a key file of pack-content keygen";
        return std::nullopt;
    }
    return key;
}

bool SigningKey::Save(const std::string& path, const std::string& sourceTree,
                      std::string& error) const {
    if (UnderVersionControl(path, sourceTree)) {
        error = path + " is inside a source tree; keep the key outside every repository";
        return false;
    }
    // O_EXCL makes the test for an existing file and the creation one step, and the mode applies
    // from the start, so the file is at no time open to other users.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + path + " (it must not exist yet): " + std::strerror(errno);
        return false;
    }
    std::string text =
        nlohmann::json{{"public", PublicHex()}, {"secret", Hex(secret_)}}.dump() + "\n";
    // The umask may only take bits away, but be explicit about who can read a secret.
    bool ok = fchmod(fd, 0600) == 0 &&
              write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The call stands before `ok` so that it runs even after a failure; the same order below makes
    // sure the descriptor is closed.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    // The text contains the secret half; unlike a plain memset, this wipe is not optimised away.
    sodium_memzero(text.data(), text.size());
    if (!ok) {
        error = "cannot write " + path;
        // The file was created by this call, so no older key is lost, and a leftover would make
        // the next attempt fail.
        unlink(path.c_str());
    }
    return ok;
}

std::string SigningKey::PublicHex() const {
    return Hex(public_);
}

std::string SigningKey::Sign(std::string_view bytes) const {
    // The signature is raw bytes, zeros included, so use the string's size and not a C string.
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         secret_.data());
    return signature;
}

}  // namespace nk::tools
