#include "core/stores/FileDB.h"

#include "core/stores/AtomicFile.h"
#include "core/stores/StoreLock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

CFileDB::DirectoryProvider& Provider()
{
    static CFileDB::DirectoryProvider provider;
    return provider;
}

CFileDB::MessageSink& Sink()
{
    static CFileDB::MessageSink sink;
    return sink;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// What a load keeps of `text` when the reader stopped at `stop`: from the line after the last
// thing it read, so that the kept lines follow the rewritten data with the spacing they had.
std::string KeptTail(const std::string& text, std::string::size_type stop)
{
    std::string::size_type end = stop;
    while (end > 0 && IsBlank(text[end - 1])) {
        --end;
    }
    std::string::size_type from = stop;
    if (end == 0) {
        from = 0;
    } else if (const std::string::size_type newline = text.find('\n', end); newline < stop) {
        from = newline + 1;
    }
    for (std::string::size_type i = from; i < text.size(); ++i) {
        if (!IsBlank(text[i])) {
            return text.substr(from);
        }
    }
    return {};
}

} // namespace

void CFileDB::SetDirectoryProvider(DirectoryProvider provider)
{
    Provider() = std::move(provider);
}

void CFileDB::SetMessageSink(MessageSink sink)
{
    Sink() = std::move(sink);
}

void CFileDB::SetSaveFault(SaveFault fault)
{
    CAtomicFile::SetFault(std::move(fault));
}

namespace {

// The messages held back by the innermost open DeferredMessages, if any.
std::vector<std::pair<std::string, std::string>>*& Deferred()
{
    static std::vector<std::pair<std::string, std::string>>* deferred = nullptr;
    return deferred;
}

} // namespace

CFileDB::DeferredMessages::DeferredMessages() : m_pOuter(Deferred())
{
    Deferred() = &m_messages;
}

CFileDB::DeferredMessages::~DeferredMessages()
{
    Deferred() = m_pOuter;
    // Taken out first: showing a box runs the event loop, which may start other loads.
    const auto messages = std::move(m_messages);
    for (const auto& [text, caption] : messages) {
        MessageBox(text, caption);
    }
}

void CFileDB::MessageBox(const std::string& text, const std::string& caption)
{
    if (auto* deferred = Deferred()) {
        deferred->emplace_back(text, caption);
        return;
    }
    // Copy first: a sink may replace itself while its box is open.
    const MessageSink sink = Sink();
    if (sink) {
        sink(text, caption);
    } else {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
}

std::string CFileDB::DatabaseDirectory()
{
    const DirectoryProvider& provider = Provider();
    return provider ? provider() : std::string();
}

std::string CFileDB::CannotWriteText(const std::string& path, int error)
{
    return "Can't write " + path + " !!\n" + std::strerror(error);
}

std::string CFileDB::CannotReadText(const std::string& path, int error)
{
    return "Can't read " + path + " !!\n" + std::strerror(error);
}

std::string CFileDB::BusyText(const std::string& path)
{
    return "Can't write " + path + " !!\n" + kBusyReason;
}

std::string CFileDB::LockPath() const
{
    return CStoreLock::PathFor(CAtomicFile(m_strPath).Target());
}

bool CFileDB::Change(const std::function<bool()>& change)
{
    // Declared first, so that it ends last: no box runs the event loop while the lock is held.
    const DeferredMessages deferred;
    const CStoreLock lock(LockPath(), OwnerOnly());
    m_bBusy = !lock.MayChange();
    if (m_bBusy) {
        MessageBox(BusyText(m_strPath), kErrorCaption);
        return false;
    }
    return change();
}

bool CFileDB::Transact(const std::function<Edit()>& change)
{
    return Change([&] {
        Load();
        switch (change()) {
        case Edit::Save:
            return Save();
        case Edit::Unchanged:
            return true;
        case Edit::Abandon:
            break;
        }
        return false;
    });
}

CFileDB::CFileDB(const char* fileName)
{
    std::string directory = DatabaseDirectory();
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
    m_strPath = directory + fileName;
}

CFileDB::~CFileDB()
{
    Close();
}

void CFileDB::SetPath(const std::string& path)
{
    m_strPath = path;
}

bool CFileDB::Open(int mode)
{
    Close();
    m_pFile = std::fopen(m_strPath.c_str(), mode == 1 ? "w+" : "r+");
    return m_pFile != nullptr;
}

void CFileDB::Close()
{
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

CFileDB::ReadResult CFileDB::ReadWhole(std::string& text)
{
    m_nUnreadable = 0;
    Close();
    switch (CAtomicFile(m_strPath).Read(text, m_nUnreadable)) {
    case CAtomicFile::ReadResult::Read:
        return ReadResult::Read;
    case CAtomicFile::ReadResult::Missing:
        return ReadResult::Missing;
    case CAtomicFile::ReadResult::Failed:
        break;
    }
    MessageBox(CannotReadText(m_strPath, m_nUnreadable), kErrorCaption);
    return ReadResult::Unreadable;
}

CFileDB::ReadResult CFileDB::ParseWhole(const std::function<long(std::FILE*)>& parse, std::string& tail)
{
    tail.clear();
    // Each load reads into its own buffer: a load may run while another one's message box is open
    // (the DHCP server's next request), and must not disturb what the outer load is parsing.
    std::string text;
    const ReadResult result = ReadWhole(text);
    if (result != ReadResult::Read || text.empty()) {
        return result;
    }
    std::FILE* stream = ::fmemopen(text.data(), text.size(), "r");
    if (!stream) {
        m_nUnreadable = errno;
        MessageBox(CannotReadText(m_strPath, m_nUnreadable), kErrorCaption);
        return ReadResult::Unreadable;
    }
    const long stop = parse(stream);
    std::fclose(stream);
    if (stop >= 0 && static_cast<std::string::size_type>(stop) < text.size()) {
        tail = KeptTail(text, static_cast<std::string::size_type>(stop));
    }
    return ReadResult::Read;
}

bool CFileDB::WriteWhole(const std::function<bool(std::FILE*)>& write, bool ownerOnly)
{
    Close();
    if (m_nUnreadable != 0) {
        // The file is there but its records never reached this store: replacing it would lose them.
        MessageBox(CannotWriteText(m_strPath, m_nUnreadable), kErrorCaption);
        return false;
    }
    const CAtomicFile file(m_strPath);
    int error = 0;
    switch (file.Write(write, ownerOnly, error)) {
    case CAtomicFile::WriteResult::Written:
        m_saved = FileIdentity::Of(file.Target());
        return true;
    case CAtomicFile::WriteResult::Failed:
        MessageBox(CannotWriteText(m_strPath, error), kErrorCaption);
        break;
    case CAtomicFile::WriteResult::Refused:
        break;
    }
    return false;
}
