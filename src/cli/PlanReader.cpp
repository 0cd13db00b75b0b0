/*
 * Reads a CSV plan into one Row per device line. The file has a header naming the columns,
 * starting with "mac", then one line per device whose non-empty fields are applied to a DeviceJob
 * through CJobSettings. Read handles the file, comment lines, the header and repeated MACs, and
 * hands each data line to ReadRow. ReadRow appends exactly one row on every path, carrying either
 * a job with its steps or an error. An unreadable file or a bad header fails the whole read; a bad
 * data line only gives its own row an error.
 */
#include "cli/PlanReader.h"

#include "cli/JobSettings.h"
#include "core/link/CommandCodec.h"

#include <fstream>
#include <map>

namespace {

// Cuts spaces, tabs and carriage returns, the last so that CRLF files read the same; an all-blank
// text gives an empty string.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last + 1 - first);
}

// The new-id and new-password of a change are not columns, so a plan never yields a Passwd step.
bool IsKnownColumn(const std::string& name)
{
    return name == "mac" || name == "id" || name == "password" || CJobSettings::IsNetModeSetting(name) ||
           CJobSettings::IsSerialSetting(name);
}

} // namespace

// Quotes may enclose any part of a field, commas inside them do not split, and a doubled quote
// inside them stands for one quote: a,"b,""c""" gives a and b,"c". Every field is trimmed, so
// spaces inside quotes at a field's ends are cut too.
bool CPlanReader::SplitLine(const std::string& line, std::vector<std::string>& fields)
{
    fields.clear();
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(Trimmed(field));
            field.clear();
        } else {
            field += c;
        }
    }
    // On an open quote, `fields` holds only the fields before the unfinished one.
    if (quoted) {
        return false;
    }
    fields.push_back(Trimmed(field));
    return true;
}

bool CPlanReader::Read(const std::string& path)
{
    m_path = path;
    m_rows.clear();
    m_columns.clear();
    std::ifstream file(path);
    if (!file) {
        m_error = path + ": cannot read the plan";
        return false;
    }
    std::map<std::string, int> firstLineOfMac;
    std::string text;
    int line = 0;
    bool header = true;
    while (std::getline(file, text)) {
        ++line;
        // Spreadsheet programs start a UTF-8 CSV file with a byte order mark.
        if (line == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            text.erase(0, 3);
        }
        const std::string trimmed = Trimmed(text);
        // Blank and # lines are skipped both before and after the header; they still count in
        // `line`, so error numbers match the file.
        if (trimmed.empty() || trimmed[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        const bool split = SplitLine(text, fields);
        if (header) {
            if (!split) {
                m_error = path + ":" + std::to_string(line) + ": unterminated quoted field in the header";
                return false;
            }
            for (std::size_t c = 0; c < fields.size(); ++c) {
                const std::string& name = fields[c];
                if (!IsKnownColumn(name)) {
                    m_error = path + ":" + std::to_string(line) + ": column " + std::to_string(c + 1) +
                              ": unknown column \"" + name + "\"";
                    return false;
                }
                // Each name is compared only with the names before it, so the error points at its
                // second occurrence.
                for (std::size_t d = 0; d < c; ++d) {
                    if (fields[d] == name) {
                        m_error = path + ":" + std::to_string(line) + ": column " + std::to_string(c + 1) +
                                  ": column \"" + name + "\" named twice";
                        return false;
                    }
                }
            }
            // Unknown and repeated names are reported before a missing "mac" first, so the header
            // "id,foo" fails on foo.
            if (fields.empty() || fields[0] != "mac") {
                m_error = path + ":" + std::to_string(line) + ": column 1: the header must start with \"mac\"";
                return false;
            }
            m_columns = fields;
            header = false;
            continue;
        }
        if (!split) {
            Row row;
            row.line = line;
            // With an unterminated quote, the row still carries a MAC text: everything before the
            // first comma.
            row.macText = Trimmed(text.substr(0, text.find(',')));
            row.error = path + ":" + std::to_string(line) + ": unterminated quoted field";
            m_rows.push_back(row);
            continue;
        }
        ReadRow(line, fields);
        Row& row = m_rows.back();
        // Only rows that passed their own checks take part. The first such line of a MAC keeps it,
        // and each later one gets an error naming that first line. The key is made from the parsed
        // address, not from the text.
        if (row.error.empty()) {
            const std::string key = corvane::MacKey(row.job.mac);
            const auto [first, inserted] = firstLineOfMac.emplace(key, line);
            if (!inserted) {
                row.error = path + ":" + std::to_string(line) + ": column 1 (mac): " + row.macText +
                            " is already on line " + std::to_string(first->second);
            }
        }
    }
    // A file holding only comments or blank lines has no header and fails.
    if (header) {
        m_error = path + ": no header row";
        return false;
    }
    return true;
}

void CPlanReader::ReadRow(int line, const std::vector<std::string>& fields)
{
    Row row;
    row.line = line;
    row.job.line = line;
    auto where = [&](std::size_t column) {
        return m_path + ":" + std::to_string(line) + ": column " + std::to_string(column + 1) + " (" +
               m_columns[column] + "): ";
    };
    // A line with too few or too many fields is refused as a whole, with its first field, if any,
    // kept as the MAC text.
    if (fields.size() != m_columns.size()) {
        row.error = m_path + ":" + std::to_string(line) + ": " + std::to_string(fields.size()) +
                    " fields, the header has " + std::to_string(m_columns.size());
        row.macText = fields.empty() ? std::string() : fields[0];
        m_rows.push_back(row);
        return;
    }
    row.macText = fields[0];
    const auto mac = corvane::ParseMac(fields[0]);
    if (!mac) {
        row.error = where(0) + "invalid MAC address \"" + fields[0] + "\"";
        m_rows.push_back(row);
        return;
    }
    row.job.mac = *mac;
    bool login = false;
    for (std::size_t c = 1; c < fields.size(); ++c) {
        // An empty field keeps the job's default for that setting and adds no step, since Apply is
        // never called for it.
        if (fields[c].empty()) {
            continue;
        }
        // Either id or password alone makes a Login step, even when the other is empty; Check then
        // judges the pair.
        login = login || m_columns[c] == "id" || m_columns[c] == "password";
        std::string why;
        if (!CJobSettings::Apply(m_columns[c], fields[c], row.job, why)) {
            row.error = where(c) + why;
            m_rows.push_back(row);
            return;
        }
    }
    // Steps always come in the order Login, NetMode, Serial, whatever the column order. A row with
    // only a MAC gets no steps, which the runner reports as "nothing to do".
    if (login) {
        row.job.steps.push_back(StepKind::Login);
    }
    if (row.job.hasNetMode) {
        row.job.steps.push_back(StepKind::NetMode);
    }
    if (row.job.hasSerial) {
        row.job.steps.push_back(StepKind::Serial);
    }
    // A refused job keeps its steps and gets the page's message with no column, since the check
    // concerns the whole job.
    if (const auto refusal = CJobSettings::Check(row.job)) {
        row.error = m_path + ":" + std::to_string(line) + ": " + refusal->text;
    }
    m_rows.push_back(row);
}
