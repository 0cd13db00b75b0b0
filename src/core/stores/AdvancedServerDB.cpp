/*
 * Reads and writes "adsvr.ini" as a fixed sequence of sections. The sections are Router, DNS and
 * NetBios (each a count line and values), Server IP and Domain Name (a flag and a value), and
 * Lease Time. Load resets the object and reads each section only if its heading matches, rewinding
 * otherwise. Whatever follows is kept in m_strTail and appended by Save. Each list holds at most
 * kMaxEntries values; the surplus is kept aside and written back, so a load-save cycle loses
 * nothing. Save checks every value before writing.
 */
#include "core/stores/AdvancedServerDB.h"

#include "core/stores/RecordFDB.h"
#include "core/stores/StoreText.h"

namespace {

// Matches a literal part of the layout; when it does not match, the reader goes back to where it
// was, so that a missing section leaves the next one readable.
bool Expect(std::FILE* file, const char* literal)
{
    // The position is saved so that a failed match can seek back to it.
    const long start = std::ftell(file);
    int matched = 0;
    // The trailing %n stores the count only when the whole literal matched. In a scanf format,
    // white space such as "\n" or the blanks in "number = " matches any amount of white space,
    // including none.
    const std::string format = std::string(literal) + "%n";
    static_cast<void>(std::fscanf(file, format.c_str(), &matched));
    if (matched == 0) {
        // Clears any end-of-file flag raised by the failed match, which Load's final feof check
        // would otherwise see.
        std::clearerr(file);
        std::fseek(file, start, SEEK_SET);
        return false;
    }
    return true;
}

int ReadNumber(std::FILE* file, const char* format)
{
    int value = 0;
    // Gives 0 when no number is there, so a Server IP or Domain Name section without a flag reads
    // as having no value.
    return std::fscanf(file, format, &value) == 1 ? value : 0;
}

// A value the reader gives back as it was written.
bool IsWritableValue(const std::string& value)
{
    // Empty values, values with white space (which would read back as two values) and values
    // starting with '[' (which would read as a section) are refused. The 19-character limit
    // matches %19s in ReadValue.
    return !value.empty() && value.size() <= static_cast<size_t>(CAdvancedServerDB::kMaxValue) &&
           !HasWhiteSpace(value) && value.front() != '[';
}

bool AreWritable(const std::vector<std::string>& values)
{
    for (const std::string& value : values) {
        if (!IsWritableValue(value)) {
            return false;
        }
    }
    return true;
}

void WriteList(std::FILE* file, const std::vector<std::string>& list, const std::vector<std::string>& beyond)
{
    // The count covers the kept-aside values too, so it matches the lines written after it.
    std::fprintf(file, "number = %d\n", static_cast<int>(list.size() + beyond.size()));
    for (const std::string& value : list) {
        std::fprintf(file, "%s\n", value.c_str());
    }
    for (const std::string& value : beyond) {
        std::fprintf(file, "%s\n", value.c_str());
    }
}

std::string At(const std::vector<std::string>& list, int index)
{
    // Negative and too-large indexes both give an empty string.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : std::string();
}

} // namespace

CAdvancedServerDB::CAdvancedServerDB() : CFileDB(kFileName) {}

void CAdvancedServerDB::Reset()
{
    m_routers.clear();
    m_dns.clear();
    m_netBios.clear();
    m_routersBeyond.clear();
    m_dnsBeyond.clear();
    m_netBiosBeyond.clear();
    m_strServerIP.clear();
    m_strDomainName.clear();
    m_nLeaseTime = 0;
    m_strTail.clear();
}

std::string CAdvancedServerDB::ReadValue(std::FILE* file)
{
    // Skips blank lines and indentation before a value.
    static_cast<void>(std::fscanf(file, " "));
    const int next = std::getc(file);
    if (next == EOF) {
        return {};
    }
    std::ungetc(next, file);
    // A '[' ends the list without being consumed, so the next Expect can match the heading.
    if (next == '[') {
        return {};
    }
    char value[kMaxValue + 1] = {};
    int from = 0;
    int to = 0;
    // `from` and `to` bracket the characters %19s took, for IsWholeValue.
    if (std::fscanf(file, "%n%19s%n", &from, value, &to) != 1 || !IsWholeValue(value, from, to)) {
        return {};
    }
    SkipRestOfValue(file);
    // Consumes the line end, so the next ReadValue starts on a new line.
    static_cast<void>(std::fscanf(file, "\n"));
    return value;
}

bool CAdvancedServerDB::ReadList(std::FILE* file, std::vector<std::string>& list, std::vector<std::string>& beyond)
{
    // The count line is part of the layout, but the list holds the values the section holds: a
    // hand-edited count that disagrees with them must not cut the list or the sections after it.
    if (Expect(file, "number = ")) {
        // The count is read and discarded; the values themselves decide the list's length.
        static_cast<void>(ReadNumber(file, "%d\n"));
    }
    for (;;) {
        std::string value = ReadValue(file);
        if (value.empty()) {
            break;
        }
        (list.size() < static_cast<size_t>(kMaxEntries) ? list : beyond).push_back(std::move(value));
    }
    return beyond.empty();
}

bool CAdvancedServerDB::Load()
{
    // Clears everything first, so a section missing from this file cannot keep values from an
    // earlier load.
    Reset();
    bool withinLimits = true;
    const ReadResult result = ParseWhole(
        [this, &withinLimits](std::FILE* file) -> long {
            // The first section has no empty line before it; white space before it is skipped all
            // the same.
            if (Expect(file, "\n[Router]\n")) {
                // The call comes before && so every list is still read after an earlier one
                // overflowed.
                withinLimits = ReadList(file, m_routers, m_routersBeyond) && withinLimits;
            }
            if (Expect(file, "\n[DNS]\n")) {
                withinLimits = ReadList(file, m_dns, m_dnsBeyond) && withinLimits;
            }
            if (Expect(file, "\n[NetBios]\n")) {
                withinLimits = ReadList(file, m_netBios, m_netBiosBeyond) && withinLimits;
            }
            // The flag must be non-zero, as Save writes "1 value" or "0 ". With flag 0 or no
            // number, the value stays empty.
            if (Expect(file, "\n[Server IP]\n") && ReadNumber(file, "%d") != 0) {
                m_strServerIP = ReadValue(file);
            }
            if (Expect(file, "\n[Domain Name]\n") && ReadNumber(file, "%d") != 0) {
                m_strDomainName = ReadValue(file);
            }
            if (Expect(file, "\n[Lease Time]\n")) {
                m_nLeaseTime = ReadNumber(file, "%d\n");
            }
            static_cast<void>(std::fscanf(file, " "));
            // Returns -1 when the file was read to its end. Otherwise it returns the position
            // where reading stopped, and the rest of the file goes into m_strTail.
            return std::feof(file) ? -1 : std::ftell(file);
        },
        m_strTail);
    if (!withinLimits) {
        // The warning does not fail the load; the surplus values stay kept for the next save.
        MessageBox(CRecordFDB::OverCapacityText(GetPath()), kWarningCaption);
    }
    return result == ReadResult::Read;
}

bool CAdvancedServerDB::Save()
{
    return WriteWhole([this](std::FILE* file) {
        // Any value that could not be read back refuses the whole save before a byte of the layout
        // is written.
        if (!AreWritable(m_routers) || !AreWritable(m_dns) || !AreWritable(m_netBios) ||
            (!m_strServerIP.empty() && !IsWritableValue(m_strServerIP)) ||
            (!m_strDomainName.empty() && !IsWritableValue(m_strDomainName))) {
            MessageBox(kWrongDataType, kWrongDataTypeCaption);
            return false;
        }
        std::fprintf(file, "[Router]\n");
        WriteList(file, m_routers, m_routersBeyond);
        std::fprintf(file, "\n[DNS]\n");
        WriteList(file, m_dns, m_dnsBeyond);
        std::fprintf(file, "\n[NetBios]\n");
        WriteList(file, m_netBios, m_netBiosBeyond);
        std::fprintf(file, "\n[Server IP]\n");
        std::fprintf(file, "%d %s\n", m_strServerIP.empty() ? 0 : 1, m_strServerIP.c_str());
        std::fprintf(file, "\n[Domain Name]\n");
        // An empty domain name is written as "0 ", which Load reads back as empty.
        std::fprintf(file, "%d %s\n", m_strDomainName.empty() ? 0 : 1, m_strDomainName.c_str());
        std::fprintf(file, "\n[Lease Time]\n");
        std::fprintf(file, "%d\n", m_nLeaseTime);
        // The unread tail goes back verbatim after Lease Time, in the same place Load found it.
        std::fwrite(m_strTail.data(), 1, m_strTail.size(), file);
        return true;
    });
}

bool CAdvancedServerDB::Update(const std::function<bool(CAdvancedServerDB& settings)>& change)
{
    // The callback's result picks between saving the changed settings and abandoning them.
    return Transact([&] { return change(*this) ? Edit::Save : Edit::Abandon; });
}

std::string CAdvancedServerDB::DefaultRouter()
{
    CAdvancedServerDB settings;
    // Load's result is ignored: a missing or unreadable file leaves the lists empty, so router 0
    // is an empty string.
    settings.Load();
    return settings.GetRouter(0);
}

std::string CAdvancedServerDB::GetRouter(int index) const
{
    return At(m_routers, index);
}

bool CAdvancedServerDB::AddRouter(const std::string& router)
{
    // The limit counts only the routers in the list, not those kept aside beyond it.
    if (m_routers.size() >= static_cast<size_t>(kMaxEntries)) {
        MessageBox(CRecordFDB::FullText(GetPath()), kErrorCaption);
        return false;
    }
    m_routers.push_back(router);
    return true;
}

int CAdvancedServerDB::FindRouter(const std::string& router) const
{
    // Searches in order and returns the first exact, case-sensitive match.
    for (size_t i = 0; i < m_routers.size(); ++i) {
        if (m_routers[i] == router) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CAdvancedServerDB::RemoveRouter(int index)
{
    // GetRouterCount is the list's size, so every valid index passes this check.
    if (index < 0 || index >= GetRouterCount()) {
        MessageBox(kOverRouters);
        return;
    }
    m_routers.erase(m_routers.begin() + index);
}

std::string CAdvancedServerDB::GetDNS(int index) const
{
    return At(m_dns, index);
}

std::string CAdvancedServerDB::GetNetBios(int index) const
{
    return At(m_netBios, index);
}
