#include "core/stores/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CAtomicFile::Fault& CurrentFault()
{
    static CAtomicFile::Fault fault;
    return fault;
}

int InjectedFault(CAtomicFile::Step step, const std::string& path)
{
    const CAtomicFile::Fault& fault = CurrentFault();
    return fault ? fault(step, path) : 0;
}

std::string DirectoryOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save replaces: the target of a symbolic link rather than the link itself.
std::string ResolvedTarget(const std::string& path)
{
    struct stat st = {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
    }
    return path;
}

// Creates a new, empty file next to `target` and returns its descriptor (or -1 with errno set).
int CreateTemporary(const std::string& target, mode_t mode, std::string& tempPath)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Held until the descriptor closes: the mark of a save in progress that a process of
            // another PID namespace or host, where this PID means nothing, can still see.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// The process id of a temporary file name "<base>.new-PID-N" (PID and N decimal digits), or 0 for
// any other name.
pid_t TemporaryOwner(const char* name, const std::string& base)
{
    if (std::strncmp(name, base.c_str(), base.size()) != 0 || std::strncmp(name + base.size(), ".new-", 5) != 0) {
        return 0;
    }
    const char* p = name + base.size() + 5;
    long long pid = 0;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        pid = pid * 10 + (*p - '0');
        if (pid > INT_MAX) {
            return 0;
        }
    }
    if (p == digits || *p != '-') {
        return 0;
    }
    const char* counter = ++p;
    while (*p >= '0' && *p <= '9') {
        ++p;
    }
    return p != counter && *p == '\0' ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporary files a save of `target` left behind when its process ended during the
// save: "<name>.new-PID-N" next to it whose process no longer runs and whose lock nobody holds. A
// temporary of a running process is a save in progress and stays (a locked one too: its PID may
// belong to another PID namespace or host sharing the directory), and so does every other file.
void RemoveStaleTemporaries(const std::string& target)
{
    const std::string directory = DirectoryOf(target);
    const std::string::size_type slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = TemporaryOwner(entry->d_name, base);
        if (pid <= 0 || entry->d_type == DT_DIR || entry->d_type == DT_LNK) {
            continue;
        }
        if (::kill(pid, 0) == 0 || errno != ESRCH) {
            continue;
        }
        const std::string path = directory + "/" + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat st = {};
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (regular && !held) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

void SyncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void CAtomicFile::SetFault(Fault fault)
{
    CurrentFault() = std::move(fault);
}

std::string CAtomicFile::Target() const
{
    return ResolvedTarget(m_strPath);
}

CAtomicFile::ReadResult CAtomicFile::Read(std::string& text, int& error) const
{
    text.clear();
    error = 0;
    RemoveStaleTemporaries(Target());
    std::FILE* file = std::fopen(m_strPath.c_str(), "r");
    if (!file) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return ReadResult::Missing;
        }
        error = errno;
        return ReadResult::Failed;
    }
    // One buffer of the file's size and one byte more, read straight into (a short read is the
    // end): the DHCP server loads whole tables for every request. A file that grows meanwhile is
    // read on to its end.
    struct stat st = {};
    const size_t size = ::fstat(::fileno(file), &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    size_t capacity = std::max<size_t>(size + 1, 4096);
    size_t used = 0;
    for (;;) {
        text.resize(capacity);
        used += std::fread(text.data() + used, 1, capacity - used, file);
        if (used < capacity) {
            break;
        }
        capacity = used * 2;
    }
    text.resize(used);
    if (std::ferror(file)) {
        error = errno != 0 ? errno : EIO;
    }
    std::fclose(file);
    if (error != 0) {
        text.clear();
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

CAtomicFile::WriteResult CAtomicFile::Write(const std::function<bool(std::FILE*)>& write, bool ownerOnly,
                                            int& error) const
{
    const std::string target = Target();
    RemoveStaleTemporaries(target);
    std::string tempPath;
    error = InjectedFault(Step::Create, m_strPath);
    int fd = -1;
    if (error == 0) {
        fd = CreateTemporary(target, ownerOnly ? 0600 : 0666, tempPath);
        if (fd < 0) {
            error = errno;
        }
    }
    std::FILE* file = nullptr;
    if (fd >= 0) {
        struct stat st = {};
        if (ownerOnly) {
            ::fchmod(fd, 0600);
        } else if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            ::fchmod(fd, st.st_mode & 07777); // keep the permissions the operator gave the file
        }
        file = ::fdopen(fd, "w");
        if (!file) {
            error = errno;
            ::close(fd);
        }
    }

    bool accepted = true;
    if (file) {
        errno = 0;
        accepted = write(file);
        if (accepted) {
            if (std::ferror(file)) {
                error = errno != 0 ? errno : EIO;
            }
            if (error == 0) {
                error = InjectedFault(Step::Write, m_strPath);
            }
            if (error == 0 && std::fflush(file) != 0) {
                error = errno;
            }
            if (error == 0) {
                error = InjectedFault(Step::Flush, m_strPath);
            }
            if (error == 0 && ::fsync(::fileno(file)) != 0) {
                error = errno;
            }
        }
        if (std::fclose(file) != 0 && error == 0 && accepted) {
            error = errno;
        }
        if (accepted && error == 0) {
            error = InjectedFault(Step::Rename, m_strPath);
            if (error == 0 && std::rename(tempPath.c_str(), target.c_str()) != 0) {
                error = errno;
            }
        }
    }

    if (!accepted || error != 0) {
        if (!tempPath.empty()) {
            ::unlink(tempPath.c_str());
        }
        return accepted ? WriteResult::Failed : WriteResult::Refused;
    }
    SyncDirectory(DirectoryOf(target));
    return WriteResult::Written;
}
