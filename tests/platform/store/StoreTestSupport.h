#pragma once
// Shared by the store tests: a throw-away data folder, a capture of STORE error lines, and
// a way to make a read-only file really refuse writes when the tests run as root.
#include <linux/capability.h>  // Required for: CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH [Used in WithoutFileOverride]
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "TempDir.h"
#include "platform/runtime/Log.h"
#include "platform/store/SaveStore.h"

namespace vk::storetest {

namespace fs = std::filesystem;

/// The tests' throw-away folder (tests/TempDir.h).
using TempDir = vk::test::TempDir;

/// Every error line that starts with "STORE:" while this object lives.
class StoreErrors {
public:
    StoreErrors() {
        id_ = Log::AddListener([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error && line.starts_with("STORE:")) lines.emplace_back(line);
        });
    }
    ~StoreErrors() { Log::RemoveListener(id_); }
    StoreErrors(const StoreErrors&) = delete;
    StoreErrors& operator=(const StoreErrors&) = delete;

    std::vector<std::string> lines;

private:
    int id_ = 0;
};

/// The seed of a kill test: $VORNEK_KILL_SEED when set (to repeat a failed run), else a fresh
/// one. Printed, so a failure can be repeated.
inline unsigned KillSeed() {
    const char* set = std::getenv("VORNEK_KILL_SEED");
    const unsigned seed = set && *set ? unsigned(std::strtoul(set, nullptr, 10)) : std::random_device{}();
    std::printf("kill test seed %u (repeat with VORNEK_KILL_SEED=%u)\n", seed, seed);
    return seed;
}

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

/// Root opens any file whatever its mode bits; while this lives the calling thread lacks
/// that power, so a 0444 file is read-only and a 000 file unreadable to it as to a player's
/// account.
class WithoutFileOverride {
public:
    WithoutFileOverride() {
        if (::geteuid() != 0) return;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutFileOverride() {
        if (active_) ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

}  // namespace vk::storetest
