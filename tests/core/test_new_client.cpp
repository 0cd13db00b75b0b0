/*
 * Checks the client steps of the DHCP table apart from any dialog. PrepareClient runs the Add or
 * Edit checks on a ClientForm and, when none refuses, builds the record with padded addresses.
 * RememberClientMac adds the address named by a MAC text to the mach.ini history. CBootPFDB
 * removes and adds entries of dhcp.ini in one call each, and CAdvancedServerDB::DefaultRouter
 * reads the first router of adsvr.ini. StoreEnv gives the paths of these files and collects the
 * stores' messages, which several tests expect to stay empty.
 */
#include "core/StoreEnv.h"

#include "core/dhcp/ClientChecks.h"
#include "core/stores/AdvancedServerDB.h"
#include "core/stores/BootPFDB.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using Reason = corvane::dhcp::ClientRefusal::Reason;

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // next read of the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The gateway and subnet are fixed, so the cases differ only in the IP, the MAC and Add or Edit.
corvane::dhcp::ClientForm Form(std::array<std::uint8_t, 4> ip, const std::string& mac)
{
    corvane::dhcp::ClientForm form;
    form.ip = ip;
    form.macText = mac;
    form.gateway = {10, 0, 0, 1};
    form.subnet = {255, 255, 255, 0};
    return form;
}

// The refusals in the Add dialog's order, with its texts and captions; Edit checks only the router.
TEST(NewClientTest, ChecksComeInTheAddDialogsOrder)
{
    struct Case
    {
        std::array<std::uint8_t, 4> ip;
        std::string mac;
        bool isNew;
        bool hasRouter;
        bool routerAsked;
        std::optional<Reason> reason;
        std::string text;
        std::string caption;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, "", true, false, false, Reason::NoIp, "Input the client IP Addess !!", "Input Error"},
        {{10, 0, 0, 0}, "025A7E000001", true, false, false, Reason::WrongIp, "Wrong IP Addess !!", "Input Error"},
        {{10, 0, 0, 255}, "", true, true, false, Reason::WrongIp, "Wrong IP Addess !!", "Input Error"},
        {{10, 0, 0, 5}, "", true, false, false, Reason::NoMac, "Input the client MAC Addess !!", "Input Error"},
        {{10, 0, 0, 5},
         "025A7E000001",
         true,
         false,
         true,
         Reason::NoRouter,
         "Press the advanced button and set the router address!!",
         "Need Router"},
        {{10, 0, 0, 255},
         "",
         false,
         false,
         true,
         Reason::NoRouter,
         "Press the advanced button and set the router address!!",
         "Need Router"},
        {{10, 0, 0, 255}, "", false, true, true, std::nullopt, "", ""},
        {{10, 0, 0, 5}, "025A7E000001", true, true, true, std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mac + (c.isNew ? " add" : " edit") + " ip[3]=" + std::to_string(c.ip[3]));
        bool asked = false;
        // The callback records that PrepareClient asked for the router and answers with
        // c.hasRouter.
        const auto step = corvane::dhcp::PrepareClient(Form(c.ip, c.mac), c.isNew, [&] {
            asked = true;
            return c.hasRouter;
        });
        EXPECT_EQ(asked, c.routerAsked);
        ASSERT_EQ(step.refusal.has_value(), c.reason.has_value());
        if (c.reason) {
            EXPECT_EQ(step.refusal->reason, *c.reason);
            EXPECT_EQ(std::string(step.refusal->text), c.text);
            EXPECT_EQ(std::string(step.refusal->caption), c.caption);
        }
    }
}

TEST(NewClientTest, EntryHoldsThePaddedAddressesAndTheMacTextAsGiven)
{
    corvane::dhcp::ClientForm form = Form({192, 168, 1, 10}, "025a7e0A0b0C");
    form.nHType = 7;
    form.nHlen = 8;
    const auto step = corvane::dhcp::PrepareClient(form, true, [] { return true; });
    ASSERT_FALSE(step.refusal);
    EXPECT_EQ(step.record.nHType, 7);
    EXPECT_EQ(step.record.nHlen, 8);
    EXPECT_EQ(step.record.strIP, "192.168.  1. 10");
    EXPECT_EQ(step.record.strMAC, "025a7e0A0b0C");
    EXPECT_EQ(step.record.strGateway, " 10.  0.  0.  1");
    EXPECT_EQ(step.record.strSubnet, "255.255.255.  0");
}

// The history gets the six pairs when each is an upper-case hexadecimal pair, and nothing else.
TEST(NewClientTest, HistoryGetsTheAddressTheMacTextNames)
{
    const StoreEnv env;
    const std::string history = env.File("mach.ini");
    // These are too short, too long, hold a G or use lower case; RememberClientMac still returns
    // true, but mach.ini is never created.
    for (const char* unnamed : {"", "025A7E00000", "025A7E0000010", "025A7E0000G1", "025a7e000001"}) {
        SCOPED_TRACE(unnamed);
        EXPECT_TRUE(corvane::dhcp::RememberClientMac(unnamed));
        EXPECT_FALSE(std::ifstream(history).good());
    }
    EXPECT_TRUE(corvane::dhcp::RememberClientMac("025A7E0A0BFF"));
    EXPECT_TRUE(corvane::dhcp::RememberClientMac(" 05A7E0A0BFF"));
    EXPECT_TRUE(corvane::dhcp::RememberClientMac("025A7E0A0BFF"));
    // The bytes are written in decimal, with the first in two places: 02 5A 7E 0A 0B FF gives "
    // 2:90:126:10:11:255". The leading space read as 0, and the repeated address added no third
    // line.
    EXPECT_EQ(ReadFileBytes(history), "[1]\t 2:90:126:10:11:255\n[2]\t 0:90:126:10:11:255\n");
    EXPECT_TRUE(env.Messages().empty());
}

TEST(NewClientTest, RemoveAllTakesEveryEntryWithTheIpOrTheMac)
{
    const StoreEnv env;
    const std::string path = env.File("dhcp.ini");
    auto client = [](const char* ip, const char* mac) {
        // HType 1, hlen 6, with a zero gateway and subnet.
        return CBootPFDB::Record{1, 6, ip, mac, "  0.  0.  0.  0", "  0.  0.  0.  0"};
    };
    {
        CBootPFDB table;
        table.Append();
        table.SetRecord(1, 6, " 10.  0.  0.  5", "025A7E000001", "  0.  0.  0.  0", "  0.  0.  0.  0");
        table.Append();
        table.SetRecord(1, 6, " 10.  0.  0.  6", "025A7E000002", "  0.  0.  0.  0", "  0.  0.  0.  0");
        table.Append();
        table.SetRecord(1, 6, " 10.  0.  0.  7", "025A7E000001", "  0.  0.  0.  0", "  0.  0.  0.  0");
        table.Append();
        table.SetRecord(1, 6, " 10.  0.  0.  6", "025A7E000004", "  0.  0.  0.  0", "  0.  0.  0.  0");
        ASSERT_TRUE(table.Save());
    }
    const std::string before = ReadFileBytes(path);

    // Nothing matches, so the count is 0 and the file keeps its bytes.
    EXPECT_EQ(CBootPFDB().RemoveAll(" 10.  0.  0.  9", "025A7E000009"), 0);
    EXPECT_EQ(ReadFileBytes(path), before);
    // With an empty IP, entries match by MAC alone: the first and third share 025A7E000001.
    EXPECT_EQ(CBootPFDB().RemoveAll("", "025A7E000001"), 2);
    CBootPFDB table;
    EXPECT_EQ(table.RemoveAll(" 10.  0.  0.  6", ""), 2);
    EXPECT_TRUE(table.Entries().empty());
    EXPECT_EQ(ReadFileBytes(path), "");

    // Each added entry goes to the end, so the second one added is entries[1].
    ASSERT_EQ(CBootPFDB().AddEntry(client(" 10.  0.  0.  5", "025A7E000001")), CBootPFDB::ChangeResult::Done);
    ASSERT_EQ(CBootPFDB().AddEntry(client(" 10.  0.  0.  6", "025A7E000002")), CBootPFDB::ChangeResult::Done);
    table.Load();
    const auto entries = table.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].strIP, " 10.  0.  0.  6");
    EXPECT_EQ(entries[1].strMAC, "025A7E000002");
    EXPECT_TRUE(env.Messages().empty());
}

TEST(NewClientTest, DefaultRouterIsTheFirstRouterOfTheFileAsItIsNow)
{
    const StoreEnv env;
    // With no adsvr.ini there is no router.
    EXPECT_EQ(CAdvancedServerDB::DefaultRouter(), "");
    WriteFile(env.File("adsvr.ini"), "[Router]\nnumber = 2\n10.77.0.1\n10.77.0.2\n\n[DNS]\nnumber = 0\n");
    EXPECT_EQ(CAdvancedServerDB::DefaultRouter(), "10.77.0.1");
    // The file is read again on each call, so a router count of 0 gives an empty router again.
    WriteFile(env.File("adsvr.ini"), "[Router]\nnumber = 0\n\n[DNS]\nnumber = 0\n");
    EXPECT_EQ(CAdvancedServerDB::DefaultRouter(), "");
}

} // namespace
