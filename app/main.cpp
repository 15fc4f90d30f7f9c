// zorvak: the phone's files in a window.
//   zorvak [--port PATH]        PATH preselects the port box (a COM name or a device path).
//   zorvak -h | --help | -V | --version   print and exit; no display needed.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main_app.h"

namespace {

// help2man and people on a text console ask for these where there is no display, and the
// window's application cannot start there: they are answered by a QCoreApplication instead.
bool AsksForHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-V", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) return true;
        }
    }
    return false;
}

// Parses the arguments of the running application, whose own options (-platform, -style...)
// QApplication has already taken out. Prints the help or the version and exits 0 when asked for
// them; prints the fault and the help on stderr and exits 2 on a usage error. Returns the port
// to preselect, empty when none was given.
QString ParseCommandLine(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Copy sounds, pictures, videos and Java applications to and from a mobile phone on a "
        "serial line."));
    const QCommandLineOption help = parser.addHelpOption();
    // Qt's own version option is -v, which the other programs keep for verbose.
    const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")},
                                     QStringLiteral("Displays version information."));
    parser.addOption(version);
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral(
            "Preselect the serial port PATH: a COM name (COM1 is /dev/ttyS0) or a device "
            "path such as /dev/ttyACM0."),
        QStringLiteral("PATH"));
    parser.addOption(port);

    const bool parsed = parser.parse(app.arguments());
    if (parsed && parser.isSet(help)) parser.showHelp(0);
    if (parsed && parser.isSet(version)) parser.showVersion();
    if (parsed && !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "zorvak: unexpected argument '%s'\n",
                     qUtf8Printable(parser.positionalArguments().first()));
        std::fprintf(stderr, "%s", qUtf8Printable(parser.helpText()));
        std::exit(2);
    }
    if (!parsed) {
        std::fprintf(stderr, "zorvak: %s\n%s", qUtf8Printable(parser.errorText()),
                     qUtf8Printable(parser.helpText()));
        std::exit(2);
    }
    return parser.value(port);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVAK_VERSION));
    if (AsksForHelpOrVersion(argc, argv)) {
        QCoreApplication console(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("zorvak"));
        ParseCommandLine(console);
    }
    CMainApp app(argc, argv);
    const QString port = ParseCommandLine(app);
    app.InitInstance(port);
    return 0;
}
