/*
 * Parses the arguments of one subcommand into positional arguments and named options, checked
 * against the subcommand's own option sets plus the common ones the constructor adds. TakeLeading
 * takes the run-wide --version and --dir off the front of a list. Parse fills a map that Has and
 * Value read, and an ordered list of the non-common valued options that Given returns. The first
 * bad option stops Parse and leaves its reason in Error.
 */
#include "cli/CommandLine.h"

namespace {

// IsCommon reads these same two sets, so an option added here also drops out of Given.
const std::set<std::string> kCommonValued{"dest", "timeout"};
const std::set<std::string> kCommonFlags{"json", "quiet", "help"};

} // namespace

CCommandLine::CCommandLine(std::set<std::string> valued, std::set<std::string> flags)
    : m_valued(std::move(valued)), m_flags(std::move(flags))
{
    m_valued.insert(kCommonValued.begin(), kCommonValued.end());
    m_flags.insert(kCommonFlags.begin(), kCommonFlags.end());
}

bool CCommandLine::IsCommon(const std::string& name)
{
    return kCommonValued.count(name) != 0 || kCommonFlags.count(name) != 0;
}

// Stops at the first argument that is neither --version nor --dir, so "--version foo --dir x"
// leaves "foo --dir x" in `args`.
bool CCommandLine::TakeLeading(std::vector<std::string>& args, Leading& leading, std::string& error)
{
    std::size_t i = 0;
    while (i < args.size()) {
        const std::string& arg = args[i];
        if (arg == "--version") {
            leading.version = true;
            ++i;
        } else if (arg.starts_with("--dir=")) {
            leading.directory = arg.substr(6);
            ++i;
        } else if (arg == "--dir") {
            if (i + 1 >= args.size()) {
                error = "option --dir needs a value";
                return false;
            }
            leading.directory = args[i + 1];
            i += 2;
        } else {
            break;
        }
    }
    // "--dir=" and "--dir ''" both leave an empty directory; it is refused here, and `args` is
    // then left unchanged.
    if (leading.directory && leading.directory->empty()) {
        error = "option --dir needs a value";
        return false;
    }
    args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

bool CCommandLine::Parse(const std::vector<std::string>& args)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything that does not start with two dashes is positional, including "-" alone and
        // every argument after "--". "-h" is the one short form, and it counts as --help even
        // after "--".
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (arg == "-h") {
                m_values["help"] = "";
                continue;
            }
            m_positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        // Only the first "=" splits, so "--dest=a=b" gives the name "dest" and the value "a=b".
        if (const std::size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        // A flag is stored with an empty value; Has tells whether it was given.
        if (m_flags.count(name) != 0) {
            if (value) {
                m_error = "option --" + name + " takes no value";
                return false;
            }
            m_values[name] = "";
            continue;
        }
        if (m_valued.count(name) == 0) {
            m_error = "unknown option --" + name;
            return false;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                m_error = "option --" + name + " needs a value";
                return false;
            }
            // The next argument is taken whole even when it starts with "--", so "--dest --json"
            // sets dest to "--json".
            value = args[++i];
        }
        // A repeated option keeps only its last value in the map, but each occurrence is added to
        // Given.
        m_values[name] = *value;
        if (!IsCommon(name)) {
            m_given.emplace_back(name, *value);
        }
    }
    return true;
}

std::optional<std::string> CCommandLine::Value(const std::string& name) const
{
    const auto found = m_values.find(name);
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return found->second;
}
