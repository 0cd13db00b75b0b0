// Whether a cache may trust that a file has not changed since it read it: the racy window follows
// the timestamp granularity of the file system the file is on.

#include "core/TempDir.h"
#include "core/stores/FileIdentity.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr long long kSecond = 1'000'000'000;

// A small file system of its own, loop-mounted for the test; only root can make one.
class LoopMount
{
public:
    explicit LoopMount(const std::string& mkfs)
    {
        if (::geteuid() != 0) {
            m_error = "needs root";
            return;
        }
        const std::string image = m_dir.File("image");
        m_mountPoint = m_dir.File("mnt");
        ::mkdir(m_mountPoint.c_str(), 0700);
        const std::string make = "truncate -s 8M '" + image + "' && " + mkfs + " '" + image + "' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) {
            m_error = "cannot make the file system (" + mkfs + ")";
            return;
        }
        const std::string mount = "mount -o loop '" + image + "' '" + m_mountPoint + "' 2>/dev/null";
        if (std::system(mount.c_str()) != 0) {
            m_error = "cannot loop-mount";
            return;
        }
        m_bMounted = true;
    }
    ~LoopMount()
    {
        if (m_bMounted) {
            const std::string umount = "umount '" + m_mountPoint + "'";
            if (std::system(umount.c_str()) != 0) {
                std::fprintf(stderr, "could not unmount %s\n", m_mountPoint.c_str());
            }
        }
    }
    LoopMount(const LoopMount&) = delete;
    LoopMount& operator=(const LoopMount&) = delete;

    const std::string& Error() const { return m_error; }
    const std::string& Dir() const { return m_mountPoint; }

private:
    TempDir m_dir;
    std::string m_mountPoint;
    std::string m_error;
    bool m_bMounted = false;
};

// An edit of the same size, in place, right after a read: only the timestamps can show it.
void EditInPlace(const std::string& path, const char* bytes)
{
    FILE* file = std::fopen(path.c_str(), "r+");
    ASSERT_NE(file, nullptr);
    std::fputs(bytes, file);
    std::fclose(file);
}

// Early in a second of the wall clock, so that a write, a read 200 ms later and an edit all fall
// within it; not at its very start, where the kernel's coarse clock still shows the second before.
void WaitForTheStartOfASecond()
{
    timespec now{};
    do {
        ::usleep(5'000);
        ::clock_gettime(CLOCK_REALTIME, &now);
    } while (now.tv_nsec < 50'000'000 || now.tv_nsec > 100'000'000);
}

void ExpectInPlaceEditSeen(const std::string& path)
{
    WaitForTheStartOfASecond();
    WriteFileBytes(path, "first");
    // Long after the kernel's clock tick, well within a coarse file system's second.
    ::usleep(200'000);
    CFileStamp stamp;
    std::string seen;
    EXPECT_TRUE(stamp.Read(path, [&] { seen = ReadFileBytes(path); }));
    EditInPlace(path, "other");
    stamp.Read(path, [&] { seen = ReadFileBytes(path); });
    EXPECT_EQ(seen, "other");
}

TEST(FileStampTest, FineGrainedFileSystemKeepsTheShortWindow)
{
    TempDir dir;
    const long long granularity = FileIdentity::TimestampGranularityNs(dir.Path());
    EXPECT_GE(granularity, 50'000'000);
    EXPECT_LT(granularity, kSecond);
    ExpectInPlaceEditSeen(dir.File("dhcp.ini"));
    // The probe leaves nothing behind.
    EXPECT_FALSE(FileExists(dir.File(".corvane-clock")));
}

TEST(FileStampTest, OneSecondTimestampsOfExt4WithSmallInodes)
{
    LoopMount fs("mkfs.ext4 -q -I 128");
    if (!fs.Error().empty()) {
        GTEST_SKIP() << fs.Error();
    }
    const long long granularity = FileIdentity::TimestampGranularityNs(fs.Dir());
    EXPECT_EQ(granularity, kSecond);
    const std::string path = fs.Dir() + "/dhcp.ini";
    ExpectInPlaceEditSeen(path);
    // A read a whole granularity after the last write is trusted again.
    WriteFileBytes(path, "third");
    const FileIdentity written = FileIdentity::Of(path);
    timespec later = written.mtime;
    later.tv_sec += 2;
    EXPECT_TRUE(written.RacyAgainst(written.mtime));
    EXPECT_FALSE(written.RacyAgainst(later));
}

TEST(FileStampTest, TwoSecondTimestampsOfFat)
{
    LoopMount fs("mkfs.vfat");
    if (!fs.Error().empty()) {
        GTEST_SKIP() << fs.Error();
    }
    EXPECT_EQ(FileIdentity::TimestampGranularityNs(fs.Dir()), 2 * kSecond);
    ExpectInPlaceEditSeen(fs.Dir() + "/dhcp.ini");
}

} // namespace
