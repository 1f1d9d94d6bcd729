// Child process of the store's kill test: opens the store in the folder it is given and
// writes forever, reporting each write on stdout only after the store acknowledged it.
//   store_kill_writer <data folder> <first index> [payout]
// Write i goes to key "K" + (i % 16) as an int, a float or a decimal string (i % 3), with
// value i; with "payout", write i is one transaction setting "P0" ... "P4" to i, as a
// mission-end payout sets its five keys. Output lines: "<i>" per acknowledged write,
// "ERR <log line>" for any error line.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/store/SaveStore.h"

namespace {
constexpr int kPayoutKeys = 5;  // as in tests/platform/store/SaveStoreKillTest.cpp

// One write(2) per line: the pipe then holds whole lines whatever moment the kill lands.
void Report(const std::string& line) {
    std::string out = line + "\n";
    (void)!::write(STDOUT_FILENO, out.data(), out.size());
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return 64;
    const bool payout = argc == 4 && std::string(argv[3]) == "payout";
    vk::Log::AddListener([](vk::LogLevel level, std::string_view line) {
        if (level == vk::LogLevel::Error) Report("ERR " + std::string(line));
    });
    if (!vk::SaveStore::Open(argv[1])) return 2;
    const long first = std::strtol(argv[2], nullptr, 10);
    // Float values stay exact below 2^24; the parent never gets near that many writes.
    for (long i = first; i < first + 1000000; ++i) {
        const std::string key = "K" + std::to_string(i % 16);
        bool ok = false;
        if (payout) {
            vk::SaveStore::Transaction t;
            for (int k = 0; k < kPayoutKeys; ++k) t.SetInt("P" + std::to_string(k), int(i));
            ok = t.Commit();
        } else switch (i % 3) {
            case 0: ok = vk::SaveStore::SetInt(key, int(i)); break;
            case 1: ok = vk::SaveStore::SetFloat(key, float(i)); break;
            default: ok = vk::SaveStore::SetString(key, std::to_string(i)); break;
        }
        if (!ok) return 3;
        Report(std::to_string(i));
    }
    return 0;
}
