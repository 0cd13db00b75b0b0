#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

// A file that is read in one go and replaced whole: a save writes a temporary file next to it
// ("<name>.new-PID-N", locked while it is written), flushes and syncs it, and renames it over the
// file, so that a crash, a kill or a full disk never leaves a half-written file. Temporaries that
// a save left behind when its process ended are removed by the next read and write. Where the
// file is a symbolic link, its target is replaced and the link stays.
class CAtomicFile final
{
public:
    // The points of a write at which the file can fail to be written.
    enum class Step
    {
        Create, // creating the temporary file next to the file
        Write,  // everything handed to the stream, before it is flushed
        Flush,  // flushing the stream and syncing the temporary file to the disk
        Rename, // putting the temporary file in place of the file
    };
    // Test seam: asked at every step of a write with the file's name as given; a non-zero result
    // is taken as the errno of a failure at that step.
    using Fault = std::function<int(Step step, const std::string& path)>;
    static void SetFault(Fault fault);

    explicit CAtomicFile(std::string path) : m_strPath(std::move(path)) {}

    const std::string& Path() const { return m_strPath; }
    // The file a write replaces: the target of a symbolic link rather than the link itself.
    std::string Target() const;

    enum class ReadResult
    {
        Read,    // the whole file is in `text`
        Missing, // there is no such file
        Failed,  // the file exists but could not be read; `error` holds the errno
    };
    ReadResult Read(std::string& text, int& error) const;

    enum class WriteResult
    {
        Written, // the new file is in place
        Refused, // `write` refused the content; the file is as it was
        Failed,  // the file is as it was; `error` holds the errno
    };
    // Replaces the file with what `write` puts into the stream; `write` returns false to refuse
    // the content. `ownerOnly` makes the new file readable and writable by its owner only;
    // otherwise it keeps the permissions of the file it replaces.
    WriteResult Write(const std::function<bool(std::FILE*)>& write, bool ownerOnly, int& error) const;

private:
    std::string m_strPath;
};
