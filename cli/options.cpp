/*
 * Builds the CLI11 parser for the command line: global options bind straight into the caller's
 * Invocation, and each command is a subcommand whose callback records its name. Parse runs CLI11
 * and turns help, version and every parse error into an exit code with one message. It then
 * resolves the phone folder and checks that a port was given, returning nullopt when the command
 * may run. Mistyped commands get a suggestion from an edit distance over the registered command
 * names. A Parser is built fresh for each call and writes only into the Invocation it was given.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "cli/names.h"

namespace cli {
namespace {

constexpr const char* kDescription =
    "zorvak-cli: the files of a phone that accepts AT*EOBEX, over a serial cable.\n"
    "Every command opens the port, connects, does its work and disconnects.";

constexpr const char* kFooter =
    R"(Arguments of each command (zorvak-cli help COMMAND says more):
  ports [--probe]               no port needed
  info                          no arguments
  ls FOLDER                     one folder
  get FOLDER NAME... [DEST]     DEST a file, or a folder for several; - is stdout
  put [-f] FOLDER FILE NAME     or: put FOLDER FILE... (two only with --each),
                                put FOLDER - --name NAME
  rm [-n] FOLDER NAME...        names or patterns; -n lists them and deletes nothing
  pull [-f] FOLDER [DIR]        DIR defaults to a folder named after FOLDER
  backup [--skip-existing] DIR  a folder to browse, with its manifest.json
  restore [-f] [-n] DIR         a folder made by backup; -n lists and sends nothing
  java-ls                       no arguments
  java-install [-f] [--slot N] FILE...  a .jar, with its .jad or .mf if given
  java-rm SLOT                  0 to 63
  help [COMMAND]                this help, or the command's

Folders: Audios, Images, Videos, Java (also Audio, Image, Video; any case).
NAME arguments may be shell patterns (*, ?, [...]) matched against the phone's names; quote
them from the shell.

Names from the phone are printed one per line with control characters escaped C-style: a
backslash as \\, \a \b \t \n \v \f \r, any other as \xHH (ESC is \x1b). --json carries them
exactly. A local file made from a phone name has '/', control characters and a '%' that
starts %HH written as %HH ("." and ".." as %2E and %2E%2E), so it never lands outside DEST
and two phone names never share a file; restore reads such names back.

Progress is shown on stderr while a file moves, when stderr is a terminal and not --quiet.

Environment:
  ZORVAK_PORT  the port when --port is not given

Exit status:
  0  success
  1  the operation failed or the phone refused it (one line on stderr per failed file;
     a batch does the rest first)
  2  usage error
  3  no connection (the connection failure message on stderr)
  130, 143  stopped by SIGINT (Ctrl-C) or SIGTERM between two packets, the connection closed)";

// The wording matches the FOLDER help in AddFolder; the accepted spellings themselves come from
// PhoneFolder.
std::string ValidFolders() {
    return "Audios, Images, Videos or Java";
}

// Every usage error goes through here: one line on stderr starting with the program name, a
// pointer to --help, and kExitUsage (2) for the caller to return.
int UsageError(const std::string& why) {
    std::cerr << "zorvak-cli: " << why << "\nRun 'zorvak-cli --help' for usage.\n";
    return kExitUsage;
}

// How many single-character insertions, deletions and replacements turn a into b.
size_t EditDistance(const std::string& a, const std::string& b) {
    // Levenshtein distance kept in one row of b.size()+1 cells, where row[j] holds the distance
    // from the first i characters of a to the first j of b. For example, "lss" against "ls" ends
    // with row[2] == 1, one deletion.
    std::vector<size_t> row(b.size() + 1);
    // With no characters of a taken, reaching j characters of b costs j insertions.
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // diagonal keeps the previous row's value at j-1, which the replacement step still needs
        // after row[j-1] has been overwritten.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            // The three choices are: delete from a (the cell above), insert into a (the cell to
            // the left), or replace, which costs nothing when the two characters are equal.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The command a mistyped word most likely meant: the nearest within two edits, none otherwise.
std::string NearestCommand(const std::string& word, const std::vector<std::string>& commands) {
    std::string nearest;
    // Starting at 3 means only distances 0 to 2 are accepted, and the strict < keeps the earlier
    // command on a tie, so registration order decides. "lss" gives "ls" at distance 1; a word
    // three or more edits from every command gives an empty string.
    size_t best = 3;
    for (const std::string& command : commands) {
        size_t distance = EditDistance(word, command);
        if (distance < best) {
            best = distance;
            nearest = command;
        }
    }
    return nearest;
}

// Owns the CLI11 App and the values that do not go straight into Invocation. folder is shared by
// every command's FOLDER positional, and only the parsed command fills it; helpTopic belongs to
// the help command. call must outlive the parse, since every option writes through it.
struct Parser {
    CLI::App app{kDescription, "zorvak-cli"};
    std::string folder;
    std::string helpTopic;  // help COMMAND
    Invocation* call;

    explicit Parser(Invocation* target) : call(target) {
        // fallthrough lets options a command does not know go to the top level, so global options
        // such as --port or --json may follow the command word.
        app.fallthrough();
        // These three relabel CLI11's help text so that it speaks of commands rather than
        // subcommands.
        app.get_formatter()->label("SUBCOMMAND", "COMMAND");
        app.get_formatter()->label("SUBCOMMANDS", "COMMANDS");
        app.get_formatter()->label("Subcommands", "Commands");
        // Exactly one command is required; when none is given, CLI11 throws RequiredError, which
        // Parse turns into CommandMissing.
        app.require_subcommand(1);
        app.set_version_flag("-V,--version", std::string("zorvak-cli ") + ZORVAK_VERSION);
        // envname makes CLI11 read the environment variable only when --port is absent, so an
        // explicit --port wins.
        app.add_option("-p,--port", call->port,
                       "the phone's port: a path (/dev/ttyACM0, /dev/rfcomm0, /dev/pts/N), a "
                       "COM name (COM1 is /dev/ttyS0), a paired Bluetooth phone "
                       "(bluetooth:ADDRESS or bluetooth:NAME), or auto to try the USB and "
                       "Bluetooth ports until one answers as a phone")
            ->envname("ZORVAK_PORT")
            ->type_name("DEVICE");
        // A failed Range check is a parse error, so --timeout 0 or 5000 ends as a usage error;
        // when the option is not given, the value stays 0.
        app.add_option("--timeout", call->timeoutSeconds,
                       "the longest one read from the phone may wait, in seconds")
            ->check(CLI::Range(1, 3600))
            ->type_name("SECONDS");
        // Values above a day (86400 s) or below 0 are usage errors.
        app.add_option("--wait", call->waitSeconds,
                       "wait up to SECONDS for the phone's port to appear and answer")
            ->check(CLI::Range(0, 86400))
            ->type_name("SECONDS");
        app.add_flag("-q,--quiet", call->quiet, "no progress display");
        app.add_flag("-v,--verbose", call->verbose,
                     "write every packet's bytes in hex to stderr, with direction and time");
        app.add_flag("--json", call->json,
                     "print ports, info, ls, java-ls and batch results as JSON on stdout");
        AddCommands();
        // After the commands, which would inherit it.
        app.footer(kFooter);
    }

    // Registers one command. details becomes its own footer, the group puts it under the
    // relabelled Commands heading, and the callback records the name only after CLI11 has parsed
    // that command. name is captured as a pointer, so it must outlive the parser; every caller
    // passes a string literal.
    CLI::App* Command(const char* name, const char* what, const char* details = "") {
        CLI::App* command = app.add_subcommand(name, what);
        command->footer(details);
        command->group("Commands");
        command->callback([this, name] { call->command = name; });
        return command;
    }

    // Every folder command binds the same member, which works because exactly one command is
    // parsed; Parse checks and resolves the spelling afterwards.
    void AddFolder(CLI::App* command) {
        command->add_option("FOLDER", folder, "Audios, Images, Videos or Java")->required();
    }

    void AddCommands() {
        CLI::App* ports = Command(
            "ports", "list the serial devices that may be the phone's port",
            "One line per device: PATH, KIND, vendor and model, and whether another program "
            "holds it or this user may not open it. --probe asks each free USB or Bluetooth "
            "port the handshake's first question (never AT*EOBEX) and says which answered as a "
            "phone.");
        ports->add_flag("--probe", call->probe, "ask each free candidate whether it is a phone");
        Command("info", "print the phone's IMEI");
        // info and ls add nothing beyond the global options and FOLDER, so their Apps are not
        // kept.
        AddFolder(Command("ls", "list a phone folder, one name per line in the phone's order"));

        CLI::App* get = Command("get", "download files",
                                "get FOLDER NAME [DEST]: DEST is a file, or a folder to put it in "
                                "(default: the current folder); - writes the file to stdout.\n"
                                "get FOLDER NAME... DEST: several names, or a pattern matching "
                                "several, go into the folder DEST.");
        AddFolder(get);
        // NAME collects every remaining positional as typed, DEST included when it is last; this
        // parser does not split DEST off, and -d fills dest instead.
        get->add_option("NAME", call->operands, "names or patterns, then DEST")->required();
        get->add_option("-d,--dest", call->dest,
                        "the folder to download into; every other argument is a NAME");

        CLI::App* put = Command(
            "put", "upload files",
            "put FOLDER FILE NAME: FILE under NAME (also FILE --name NAME); when NAME is a local "
            "file too, give --name or --each.\n"
            "put FOLDER FILE...: each file under its own name (two files only with --each).\n"
            "put FOLDER - --name NAME: stdin under NAME.\n"
            "A name already on the phone is not overwritten, and a custom tone "
            "(../MessageTone/Message1.mid and the others in Audios) gets only a sound of its "
            "own type, unless --force.");
        AddFolder(put);
        // get, put, rm and java-install all fill the same operands vector, so its meaning depends
        // on call->command.
        put->add_option("FILE", call->operands, "local files")->required();
        put->add_option("--name", call->name, "the phone name of the one file uploaded");
        put->add_flag("--each", call->each, "every FILE under its own name, also for two");
        put->add_flag("-f,--force", call->force,
                      "overwrite names on the phone; send any file onto a custom tone");

        CLI::App* rm = Command("rm", "delete files (names or patterns)");
        AddFolder(rm);
        rm->add_option("NAME", call->operands, "names or patterns")->required();
        rm->add_flag("-n,--dry-run", call->dryRun, "list what would be deleted; delete nothing");

        CLI::App* pull = Command("pull", "download every file of a folder",
                                 "DIR defaults to a folder named after FOLDER; files already in "
                                 "it are skipped unless --force.");
        AddFolder(pull);
        pull->add_option("DIR", call->dest, "the local folder");
        pull->add_flag("-f,--force", call->force, "download names already there again");

        CLI::App* backup = Command(
            "backup", "take everything off the phone into a folder",
            "DIR gets Audios/, Images/ and Videos/ (with their Thumbnails/), Java/NN Name/ "
            "(each slot's files under their phone names) and Custom tones/, and last "
            "manifest.json: the phone, the time and every file with its size, SHA-256 and "
            "state. A backup into a folder that holds one already fetches every file again: "
            "changed files are replaced, unchanged ones left as they are, files gone from the "
            "phone kept and listed as gone.");
        // backup, restore and pull put their folder in dest, the same field that get's -d fills.
        backup->add_option("DIR", call->dest, "the backup folder")->required();
        backup->add_flag("-f,--force", call->force, "the default: fetch and compare every file");
        // excludes makes --skip-existing together with --force a parse error, which Parse reports
        // as a usage error.
        backup
            ->add_flag("--skip-existing", call->skipExisting,
                       "keep files already in DIR by name, without fetching them")
            ->excludes("--force");

        CLI::App* restore = Command(
            "restore", "put a backup back onto the phone",
            "Files go into their folders, Java applications into their own slots, custom tones "
            "onto their tones. Nothing on the phone is overwritten without --force; a slot "
            "holding another application is a failure. Files that are no part of a backup "
            "are left alone and reported. Each file is checked against the manifest first: "
            "one that differs from the backup is named and not sent unless --force.");
        restore->add_option("DIR", call->dest, "the backup folder")->required();
        restore->add_flag("-f,--force", call->force,
                          "overwrite files and slots on the phone; send files that differ from "
                          "the manifest");
        restore->add_flag("-n,--dry-run", call->dryRun, "list what would be sent; send nothing");

        Command("java-ls", "list installed Java applications: SLOT<TAB>NAME");
        CLI::App* install = Command("java-install", "install a Java application",
                                    "Installs a .jar (with its .jad or .mf when given) into the "
                                    "lowest free slot or slot N, making what is missing from "
                                    "the JAR's manifest; prints 'installed in slot NN'. An "
                                    "application installed already in the same version is "
                                    "installed again only with --force.");
        // slot stays -1 when --slot is absent; the Range check limits any given value to 0..63.
        install->add_option("--slot", call->slot, "the slot to overwrite, 0 to 63")
            ->check(CLI::Range(0, 63));
        install->add_option("FILE", call->operands, "the .jar, .jad, .mf files")->required();
        install->add_flag("-f,--force", call->force,
                          "install an application already installed in that version");
        CLI::App* remove = Command("java-rm", "delete a Java application's slot");
        remove->add_option("SLOT", call->slot, "0 to 63")->required()->check(CLI::Range(0, 63));

        // help is a real command so that "help COMMAND" parses; its topic is handled in PrintHelp
        // before any port check.
        Command("help", "print this help, or with COMMAND what COMMAND --help prints")
            ->add_option("COMMAND", helpTopic, "the command to describe");
    }

    std::vector<std::string> CommandNames() const {
        std::vector<std::string> names;
        // get_subcommands with an empty filter lists every registered command in registration
        // order, parsed or not; the no-argument form used in Parse returns only the parsed ones.
        for (const CLI::App* command : app.get_subcommands({})) {
            names.push_back(command->get_name());
        }
        return names;
    }

    int UnknownCommand(const std::string& word) {
        // An unknown word gets a suggestion appended when NearestCommand finds one, and always
        // ends as a usage error.
        std::string why = "unknown command '" + word + "'";
        std::string nearest = NearestCommand(word, CommandNames());
        if (!nearest.empty()) why += "; did you mean '" + nearest + "'?";
        return UsageError(why);
    }

    // The parse ended wanting a command: the first word it did not know was meant as one, or
    // as an option.
    int CommandMissing() {
        // remaining() holds the arguments CLI11 could not place.
        const std::vector<std::string> unknown = app.remaining();
        if (unknown.empty()) return UsageError("no command given");
        // A word of two or more characters starting with '-' is taken as an option; a lone "-" is
        // treated as a command word.
        if (unknown[0].size() > 1 && unknown[0][0] == '-') {
            return UsageError("unknown option '" + unknown[0] + "'");
        }
        return UnknownCommand(unknown[0]);
    }

    int PrintHelp() {
        if (helpTopic.empty()) {
            // Bare help prints the same top-level help as --help, through the formatter directly,
            // because no CallForHelp exception was thrown.
            std::cout << app.get_formatter()->make_help(&app, app.get_name(),
                                                        CLI::AppFormatMode::Normal);
            return kExitOk;
        }
        const std::vector<std::string> names = CommandNames();
        // An unknown topic gets the same message and suggestion as an unknown command.
        if (std::find(names.begin(), names.end(), helpTopic) == names.end()) {
            return UnknownCommand(helpTopic);
        }
        // Prints the command's own help, including the footer set in Command.
        std::cout << app.get_subcommand(helpTopic)->help(app.get_name());
        return kExitOk;
    }

    std::optional<int> Parse(int argc, char** argv) {
        try {
            // The catch order matters: in CLI11 the help and version exceptions and RequiredError
            // all derive from ParseError, so the last clause would otherwise catch them.
            app.parse(argc, argv);
        } catch (const CLI::CallForHelp& help) {
            // app.exit prints the help or version on stdout and yields 0.
            return app.exit(help, std::cout, std::cerr);
        } catch (const CLI::CallForAllHelp& help) {
            return app.exit(help, std::cout, std::cerr);
        } catch (const CLI::CallForVersion& version) {
            return app.exit(version, std::cout, std::cerr);
        } catch (const CLI::RequiredError& error) {
            // A RequiredError with no parsed command means the command word was missing or
            // unknown; otherwise one of the command's required arguments is missing.
            if (app.get_subcommands().empty()) return CommandMissing();
            return UsageError(error.what());
        } catch (const CLI::ParseError& error) {
            return UsageError(error.what());
        }
        // help is answered before the folder and port checks, so it needs neither.
        if (call->command == "help") return PrintHelp();
        // folder stays empty for commands without FOLDER, so only folder commands are resolved.
        // PhoneFolder accepts any case and the window's labels, so "images" becomes "Images".
        if (!folder.empty()) {
            std::optional<std::string> known = PhoneFolder(folder);
            if (!known) {
                return UsageError("unknown folder '" + folder + "': use " + ValidFolders());
            }
            call->folder = *known;
        }
        // Only ports works without a port; every other command needs --port or the environment
        // variable, and "auto" counts as given.
        if (call->port.empty() && call->command != "ports") {
            return UsageError("no port: give --port DEVICE or set ZORVAK_PORT");
        }
        return std::nullopt;
    }
};

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, Invocation* call) {
    // A fresh Parser is built for each call, so no CLI11 state survives between calls.
    Parser parser(call);
    return parser.Parse(argc, argv);
}

}  // namespace cli
