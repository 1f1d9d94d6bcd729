// A write the store acknowledges has been synced to the disk, not only handed to the kernel:
// a kill test cannot see a missing sync (the kernel still holds the data), so this one
// counts the syncs through a file layer placed under SQLite.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <new>

#include "platform/store/SaveStore.h"
#include "platform/store/StoreTestSupport.h"

namespace vk {
namespace {

// Puts a thin layer between SQLite and the real file layer and counts the syncs that pass through
// it. CountingVfs makes itself the default layer, its xOpen wraps each file in a CountingFile, and
// kMethods forwards every call to the real file, raising gSyncs on xSync. The test then checks
// that the count rose across each write. The counter is not reset, so it is compared before and
// after.
std::atomic<int> gSyncs{0};
sqlite3_vfs* gReal = nullptr;

/// A file of the counting layer: the real file's handle follows this header.
struct CountingFile {
    sqlite3_file base;
    // The real handle sits right behind this header in the one block SQLite allocates, so szOsFile
    // has to cover both.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
CountingFile* C(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f); }

// The entries are positional, in the order of sqlite3_io_methods. Version 3 announces the
// shared-memory and xFetch calls as well, so the real layer must provide them.
const sqlite3_io_methods kMethods = {
    3,
    [](sqlite3_file* f) { return C(f)->real()->pMethods ? C(f)->real()->pMethods->xClose(C(f)->real()) : SQLITE_OK; },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return C(f)->real()->pMethods->xRead(C(f)->real(), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return C(f)->real()->pMethods->xWrite(C(f)->real(), b, n, o); },
    [](sqlite3_file* f, sqlite3_int64 n) { return C(f)->real()->pMethods->xTruncate(C(f)->real(), n); },
    [](sqlite3_file* f, int flags) {
        // Counted before forwarding, so a sync that fails is counted too; its error code still
        // reaches SQLite.
        ++gSyncs;
        return C(f)->real()->pMethods->xSync(C(f)->real(), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* n) { return C(f)->real()->pMethods->xFileSize(C(f)->real(), n); },
    [](sqlite3_file* f, int l) { return C(f)->real()->pMethods->xLock(C(f)->real(), l); },
    [](sqlite3_file* f, int l) { return C(f)->real()->pMethods->xUnlock(C(f)->real(), l); },
    [](sqlite3_file* f, int* r) { return C(f)->real()->pMethods->xCheckReservedLock(C(f)->real(), r); },
    [](sqlite3_file* f, int op, void* a) { return C(f)->real()->pMethods->xFileControl(C(f)->real(), op, a); },
    [](sqlite3_file* f) { return C(f)->real()->pMethods->xSectorSize(C(f)->real()); },
    [](sqlite3_file* f) { return C(f)->real()->pMethods->xDeviceCharacteristics(C(f)->real()); },
    [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
        return C(f)->real()->pMethods->xShmMap(C(f)->real(), pg, sz, ext, p);
    },
    [](sqlite3_file* f, int o, int n, int fl) { return C(f)->real()->pMethods->xShmLock(C(f)->real(), o, n, fl); },
    [](sqlite3_file* f) { C(f)->real()->pMethods->xShmBarrier(C(f)->real()); },
    [](sqlite3_file* f, int del) { return C(f)->real()->pMethods->xShmUnmap(C(f)->real(), del); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return C(f)->real()->pMethods->xFetch(C(f)->real(), o, n, p); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return C(f)->real()->pMethods->xUnfetch(C(f)->real(), o, p); },
};

/// The real file layer with every file wrapped; made the default while a test uses it.
struct CountingVfs {
    sqlite3_vfs vfs{};
    CountingVfs() {
        gReal = sqlite3_vfs_find(nullptr);
        vfs = *gReal;
        vfs.zName = "vornek-counting";
        vfs.szOsFile = int(sizeof(CountingFile)) + gReal->szOsFile;
        vfs.pNext = nullptr;
        vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
            CountingFile* c = C(f);
            std::memset(c->real(), 0, size_t(gReal->szOsFile));
            int rc = gReal->xOpen(gReal, name, c->real(), flags, out);
            // SQLite closes a file whose pMethods is set even when the open failed, so a failed
            // open leaves it null.
            c->base.pMethods = rc == SQLITE_OK ? &kMethods : nullptr;
            return rc;
        };
        sqlite3_vfs_register(&vfs, 1);
    }
    ~CountingVfs() {
        // SQLite keeps a pointer to vfs, not a copy, so it must be unregistered before this object
        // goes.
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(gReal, 1);
    }
};

TEST(SaveStoreSync, EveryAcknowledgedWriteIsSyncedToTheDisk) {
    // A store left open by another test would still use the old layer, and its syncs would not be
    // counted.
    SaveStore::Close();
    CountingVfs counting;
    storetest::TempDir dir;
    ASSERT_TRUE(SaveStore::Open(dir.path()));
    constexpr int kWrites = 20;
    for (int i = 0; i < kWrites; ++i) {
        const int before = gSyncs;
        // Each i differs from the value before it, so no write could be skipped as unchanged.
        ASSERT_TRUE(SaveStore::SetInt("TotalCash", i));
        EXPECT_GT(gSyncs - before, 0) << "write " << i << " acknowledged without a sync";
    }
    const int before = gSyncs;
    SaveStore::Transaction t;
    t.SetInt("Dollars", 5);
    t.SetInt("LevelsCleared", 1);
    ASSERT_TRUE(t.Commit());
    EXPECT_GT(gSyncs - before, 0) << "transaction acknowledged without a sync";
    // Closes the files while the counting layer and the folder still exist.
    SaveStore::Close();
}

}  // namespace
}  // namespace vk
