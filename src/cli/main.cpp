/*
 * Runs the command-line tool: the leading options are taken from the arguments before anything
 * else, so a bad option (exit status 2) or a version request ends before the Qt application
 * exists, and --dir changes the working directory first; the remaining arguments then go to
 * CCliApp, whose Run result is the exit status.
 */
#include "cli/CliApp.h"
#include "cli/CommandLine.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // argv[0] is left out here, while argc and argv themselves reach QCoreApplication unchanged.
    std::vector<std::string> args(argv + 1, argv + argc);
    CCommandLine::Leading leading;
    std::string error;
    if (!CCommandLine::TakeLeading(args, leading, error)) {
        std::fprintf(stderr, "corvane-cli: %s\nTry 'corvane-cli --help'.\n", error.c_str());
        return 2;
    }
    if (leading.version) {
        std::printf("corvane-cli %s\n", CORVANE_VERSION);
        return 0;
    }
    // Every store is named relative to the current directory: --dir makes it the one given.
    if (leading.directory && ::chdir(leading.directory->c_str()) != 0) {
        std::fprintf(stderr, "corvane-cli: --dir %s: %s\nTry 'corvane-cli --help'.\n", leading.directory->c_str(),
                     std::strerror(errno));
        return 2;
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-cli"));
    CCliApp cli(std::move(args));
    return cli.Run();
}
