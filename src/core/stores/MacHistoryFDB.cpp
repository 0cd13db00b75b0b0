/*
 * Keeps MAC addresses as six integers per record in CRecordFDB's slots. The read, check, write and
 * clear hooks let CRecordFDB load and save the file. Find, SetRecord and GetRecord work on this
 * object's loaded copy. Remember and RememberAll add addresses in a transaction on a fresh
 * instance, and Clear empties the file under the lock without loading it.
 */
#include "core/stores/MacHistoryFDB.h"

#include "core/link/MacAddress.h"

#include <algorithm>

// A blank followed by a non-blank keeps only that one character, so " A" is read as one digit.
// Otherwise only the first two characters count, and any digit that HexDigitValue rejects gives
// -1. Digit values 1 and 15 give 1 * 16 + 15 = 31.
int HexPairToInt(const std::string& pair)
{
    std::string text = pair;
    if (text.size() >= 2 && text[0] == ' ' && text[1] != ' ') {
        text = text.substr(1, 1);
    }
    if (text.empty()) {
        return -1;
    }
    const int high = corvane::HexDigitValue(text[0]);
    if (high < 0) {
        return -1;
    }
    if (text.size() == 1) {
        return high;
    }
    const int low = corvane::HexDigitValue(text[1]);
    return low < 0 ? -1 : high * 16 + low;
}

// The extra slot past kMaxRecords is the spare one CRecordFDB reads into when the store is full.
CMacHistoryFDB::CMacHistoryFDB() : CRecordFDB(kFileName, false), m_records(kMaxRecords + 1, MacBytes{}) {}

bool CMacHistoryFDB::ReadRecord(std::FILE* file, int slot)
{
    MacBytes mac{-1, 0, 0, 0, 0, 0};
    int number = 0;
    // The record number is matched but discarded: the caller's slot decides where the record goes.
    // The blanks and trailing newline in the format also swallow any further white space.
    const int read =
        std::fscanf(file, "[%d]\t %d:%d:%d:%d:%d:%d\n", &number, &mac[0], &mac[1], &mac[2], &mac[3], &mac[4], &mac[5]);
    // A negative first byte is refused here, just as CheckRecord refuses it on save.
    if (read != 7 || mac[0] < 0) {
        return false;
    }
    m_records[slot] = mac;
    return true;
}

bool CMacHistoryFDB::CheckRecord(int slot) const
{
    return m_records[slot][0] >= 0;
}

void CMacHistoryFDB::WriteRecord(std::FILE* file, int slot, int number) const
{
    const MacBytes& mac = m_records[slot];
    std::fprintf(file, "[%d]\t %d:%d:%d:%d:%d:%d\n", number, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

void CMacHistoryFDB::ClearRecord(int slot)
{
    m_records[slot] = MacBytes{};
}

// Only the counted records are searched, comparing all six values; with duplicates the first one
// found wins.
int CMacHistoryFDB::Find(const MacBytes& mac) const
{
    for (int i = 0; i < m_nCount; ++i) {
        if (m_records[i] == mac) {
            return i;
        }
    }
    return -1;
}

void CMacHistoryFDB::SetRecord(const MacBytes& mac, int index)
{
    const int slot = Resolve(index);
    if (slot >= 0) {
        m_records[slot] = mac;
    }
}

MacBytes CMacHistoryFDB::GetRecord(int index)
{
    const int slot = Resolve(index);
    return slot >= 0 ? m_records[slot] : MacBytes{};
}

int CMacHistoryFDB::GetByte(int k) const
{
    const int slot = CurrentSlot();
    return slot >= 0 && k >= 0 && k < 6 ? m_records[slot][k] : 0;
}

// Writes a file with no records and no kept tail.
bool CMacHistoryFDB::Clear()
{
    return Change([this] {
        std::fill(m_records.begin(), m_records.end(), MacBytes{});
        m_nCount = 0;
        m_nCurrent = 0;
        ForgetTail();
        // Whatever the file held is dropped on purpose, even when an earlier load could not read it.
        m_nUnreadable = 0;
        return WriteWhole([](std::FILE*) { return true; });
    });
}

bool CMacHistoryFDB::Remember(const MacBytes& mac)
{
    return RememberAll({mac});
}

// A fresh instance lets Transact load the file afresh without touching this object's copy. Because
// Append raises the count, a later duplicate in `macs` is found and skipped. With nothing new,
// Unchanged succeeds without writing. True only if the transaction succeeded and every new address
// got a slot.
bool CMacHistoryFDB::RememberAll(const std::vector<MacBytes>& macs)
{
    CMacHistoryFDB db;
    bool all = true;
    const bool written = db.Transact([&] {
        bool added = false;
        all = true;
        for (const MacBytes& mac : macs) {
            if (db.Find(mac) != -1) {
                continue;
            }
            if (db.Append() == -1) {
                all = false;
                continue;
            }
            db.SetRecord(mac, -1);
            added = true;
        }
        return added ? Edit::Save : Edit::Unchanged;
    });
    return written && all;
}
