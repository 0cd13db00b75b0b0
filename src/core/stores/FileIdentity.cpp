/*
 * Records a file's stat identity and judges whether a read of it may have missed a change, given
 * how coarse the timestamps are on the file system of its directory. Of stats the file and
 * attaches that granularity, which ProbeGranularity measures once per directory and
 * TimestampGranularityNs caches under a mutex. RacyAgainst compares the file's times with the
 * read's start minus the granularity, and operator== compares every field except the granularity.
 */
#include "core/stores/FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// Coarser than the kernel's timestamp clock, which ticks with the scheduler, not to the nanosecond.
constexpr long long kClockGranularityNs = 50'000'000;
// Where the probe cannot be made: as coarse as FAT.
constexpr long long kUnknownGranularityNs = 2'000'000'000;

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

long long Nanoseconds(const timespec& t)
{
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// "a/b" gives "a", "/x" gives "/" and "x" gives ".", so the probe file lands on the same file
// system as the file.
std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Any failure after mkstemp still closes and removes the probe file and returns the 2 s fallback.
long long ProbeGranularity(const std::string& directory)
{
    std::string name = directory + "/.corvane-clock-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return kUnknownGranularityNs;
    }
    // An odd second and the last nanosecond: a 1 s clock keeps the second, a 2 s clock the even
    // one before it.
    const timespec set{1'000'000'001, 999'999'999};
    const timespec times[2] = {set, set};
    struct stat st = {};
    long long granularity = kUnknownGranularityNs;
    if (::futimens(fd, times) == 0 && ::fstat(fd, &st) == 0) {
        // A 1 s clock stores 1'000'000'001.0, losing 999'999'999 ns, which gives 1 s. A 2 s clock
        // stores 1'000'000'000.0, giving 2 s. An exact clock loses 0, which the floor raises to 50
        // ms. A stored time later than the one set keeps the 2 s fallback.
        const long long lost = Nanoseconds(set) - Nanoseconds(st.st_mtim);
        if (lost >= 0) {
            granularity = std::max(kClockGranularityNs, lost + 1);
        }
    }
    ::close(fd);
    ::unlink(name.c_str());
    return granularity;
}

} // namespace

long long FileIdentity::TimestampGranularityNs(const std::string& directory)
{
    // Keyed by the directory string, so two spellings of one directory are probed separately; the
    // lock makes concurrent first calls probe only once.
    static std::mutex mutex;
    static std::map<std::string, long long> known;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = known.find(directory);
    if (found != known.end()) {
        return found->second;
    }
    const long long granularity = ProbeGranularity(directory);
    known.emplace(directory, granularity);
    return granularity;
}

FileIdentity FileIdentity::Of(const std::string& path)
{
    FileIdentity identity;
    identity.granularityNs = TimestampGranularityNs(DirectoryOf(path));
    struct stat st = {};
    // When stat fails, everything but the granularity stays zero with exists false, so two missing
    // files compare equal.
    if (::stat(path.c_str(), &st) == 0) {
        identity.exists = true;
        identity.device = st.st_dev;
        identity.inode = st.st_ino;
        identity.size = st.st_size;
        identity.mtime = st.st_mtim;
        identity.ctime = st.st_ctim;
    }
    return identity;
}

timespec FileIdentity::Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

bool FileIdentity::RacyAgainst(const timespec& readStart) const
{
    // With 1 s granularity and a read starting at 100.5 s, the limit is 99.5 s: an mtime of 99.7 s
    // is racy, 99.4 s is not. The floor applies even when granularityNs was never set. A missing
    // file is never racy.
    const long long limit = Nanoseconds(readStart) - std::max(granularityNs, kClockGranularityNs);
    return exists && (Nanoseconds(mtime) >= limit || Nanoseconds(ctime) >= limit);
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           SameTime(mtime, other.mtime) && SameTime(ctime, other.ctime);
}
