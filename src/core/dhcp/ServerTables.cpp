/*
 * Keeps in memory the server settings and the client table read from their two files in the
 * database directory. Each is rebuilt by its loader when that file's Read calls it. MAC lookups
 * are answered through an index map built next to the entry list.
 */
#include "core/dhcp/ServerTables.h"

#include "core/stores/AdvancedServerDB.h"
#include "core/stores/BootPFDB.h"

void CServerTables::Invalidate()
{
    m_settingsFile.Invalidate();
    m_clientsFile.Invalidate();
}

void CServerTables::Refresh()
{
    // The stores' boxes wait until both tables are complete (see the header).
    const CFileDB::DeferredMessages deferred;
    std::string directory = CFileDB::DatabaseDirectory();
    // A missing trailing slash is added before the file names are joined; an empty directory gives
    // "/".
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
    const std::string settings = directory + CAdvancedServerDB::kFileName;
    const std::string clients = directory + CBootPFDB::kFileName;
    // m_nReads grows by one for each Read that returns true; the loader captures the path by
    // reference, which lives until Refresh returns.
    m_nReads += m_settingsFile.Read(settings, [this, &settings] { LoadSettings(settings); }) ? 1 : 0;
    m_nReads += m_clientsFile.Read(clients, [this, &clients] { LoadClients(clients); }) ? 1 : 0;
}

void CServerTables::LoadSettings(const std::string& path)
{
    CAdvancedServerDB db;
    db.SetPath(path);
    db.Load();
    corvane::dhcp::ServerSettings settings;
    for (int i = 0; i < db.GetRouterCount(); ++i) {
        settings.routers.push_back(db.GetRouter(i));
    }
    for (int i = 0; i < db.GetDNSCount(); ++i) {
        settings.dns.push_back(db.GetDNS(i));
    }
    for (int i = 0; i < db.GetNetBiosCount(); ++i) {
        settings.netBios.push_back(db.GetNetBios(i));
    }
    settings.domainName = db.GetDomainName();
    settings.serverIP = db.GetServerIP();
    settings.leaseTime = db.GetLeaseTime();
    // The settings are replaced whole, so counts that fell leave no old routers, DNS or NetBIOS
    // entries behind.
    m_settings = std::move(settings);
}

void CServerTables::LoadClients(const std::string& path)
{
    CBootPFDB db;
    db.SetPath(path);
    db.Load();
    const std::vector<CBootPFDB::Record> records = db.Entries();
    std::vector<corvane::dhcp::ClientEntry> entries;
    std::unordered_map<std::string, int> byMac;
    entries.reserve(records.size());
    byMac.reserve(records.size());
    for (const CBootPFDB::Record& record : records) {
        // The first entry of a MAC wins, as a scan from the top finds it.
        byMac.emplace(record.strMAC, static_cast<int>(entries.size()));
        entries.push_back(
            {record.nHType, record.nHlen, record.strIP, record.strMAC, record.strGateway, record.strSubnet});
    }
    // Entries and index are replaced together, so every index in m_byMac points into the current
    // m_entries.
    m_entries = std::move(entries);
    m_byMac = std::move(byMac);
}

std::optional<corvane::dhcp::ClientEntry> CServerTables::FindMAC(const std::string& macText) const
{
    const auto found = m_byMac.find(macText);
    if (found == m_byMac.end()) {
        return std::nullopt;
    }
    // The entry is returned by value, so later refreshes do not change what a caller holds.
    return m_entries[static_cast<std::size_t>(found->second)];
}
