/*
 * Turns the tool's arguments into a TCliOptions, and rejects a bad command line by throwing
 * TCliFailure with ExitCode::Usage. parse lets QCommandLineParser read the global options that
 * come before the command, and converts and checks each of their values. It then takes the first
 * positional argument as the command. From the rest it removes the flags that a command accepts
 * among its own arguments, and it keeps whatever follows "--" as it stands. checkCommand then
 * checks the result against a table of argument counts and a few rules for single commands. usage
 * returns the fixed help text.
 */
#include "clioptions.h"

#include "clifailure.h"
#include "common/ansicodepage.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace
{

// The argument counts are taken after parse has removed the command's flags, so they count only
// names and values.
struct TCommandShape {
    const char *name;
    int minArguments;
    int maxArguments;
};

// Names must match exactly; any other command is unknown. The maximum of 1000 for get and check
// caps a list of names. flash keeps its own options as arguments, so its 12 is the image plus five
// options with a value each (10) plus --force.
constexpr TCommandShape commands[] = {
    {"ports", 0, 0},  {"info", 0, 0},     {"ls", 0, 1},      {"put", 1, 2},    {"get", 1, 1000},
    {"cat", 1, 1},    {"run", 1, 1},      {"rm", 1, 1},      {"mkdir", 1, 1},  {"compile", 1, 1},
    {"format", 0, 0}, {"restart", 0, 0},  {"stop", 0, 0},    {"rescue", 0, 0}, {"exec", 1, 1},
    {"flash", 1, 12}, {"check", 1, 1000}, {"monitor", 0, 0}, {"sync", 1, 2},
};

// Every rejection in this file goes through here; it never returns, so a caller needs no value
// after the call.
[[noreturn]] void usageError(const QString &message)
{
    throw TCliFailure{ExitCode::Usage, message};
}

// Accepts only what QString::toInt reads in full as a number above zero. "--baud 9600" gives 9600,
// while "0", "-5" and "12x" are each a usage error.
int positiveNumber(const QString &option, const QString &value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number <= 0)
        usageError(
            QStringLiteral("--%1 needs a positive whole number, not \"%2\"").arg(option, value));
    return number;
}

// Runs on the finished options, after the flags are removed and the words after "--" are appended.
void checkCommand(const TCliOptions &options)
{
    const TCommandShape *shape = nullptr;
    // The loop does not stop early; the table's names are distinct, so at most one entry matches.
    for (const TCommandShape &candidate : commands)
        if (options.command == QLatin1String(candidate.name))
            shape = &candidate;
    if (!shape)
        usageError(QStringLiteral("unknown command \"%1\"").arg(options.command));
    // For example, put with three names gives a count of 3, above put's maximum of 2, and is
    // refused.
    const qsizetype count = options.arguments.size();
    if (count < shape->minArguments || count > shape->maxArguments)
        usageError(QStringLiteral("wrong number of arguments for \"%1\"").arg(options.command));
    // An empty word, such as "" given in the shell, is refused for every command, before any
    // command-specific rule.
    for (const QString &argument : options.arguments)
        if (argument.isEmpty())
            usageError(QStringLiteral("empty argument for \"%1\"").arg(options.command));

    // exec sends its text to the prompt as one line, so a CR or LF inside it is refused rather
    // than sent as several lines.
    if (options.command == QLatin1String("exec") &&
        (options.arguments.first().contains(QLatin1Char('\n')) ||
         options.arguments.first().contains(QLatin1Char('\r'))))
        usageError(QStringLiteral("exec sends one line; the text holds a line break"));
    // recursive is set only for put, get and rm, and -r takes at most a source and a destination.
    if (options.recursive && count > 2)
        usageError(
            QStringLiteral("%1 -r takes one folder (and where it goes)").arg(options.command));
    // With three or more names, get treats the last one as the local folder, and that folder must
    // already exist. "get a.lua b.lua out" needs out to be a folder; two names are not checked
    // here.
    if (options.command == QLatin1String("get") && !options.recursive && count > 2 &&
        !QFileInfo(options.arguments.last()).isDir())
        usageError(QStringLiteral("get of several names saves into a folder; \"%1\" is none")
                       .arg(options.arguments.last()));
}

} // namespace

// Options count only before the command; after it, every word is kept for the command and sorted
// below.
TCliOptions TCliOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Once the first positional argument (the command) is seen, everything after it is positional.
    // This is how command flags such as -r reach the positional list instead of failing as unknown
    // options.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // The descriptions are left empty because the help text comes from usage(), not from the
    // parser.
    const QCommandLineOption portOption(QStringLiteral("port"), QString(), QStringLiteral("PATH"));
    const QCommandLineOption baudOption(QStringLiteral("baud"), QString(), QStringLiteral("N"));
    const QCommandLineOption firmwareOption(QStringLiteral("firmware"), QString(),
                                            QStringLiteral("F"));
    const QCommandLineOption codePageOption(QStringLiteral("codepage"), QString(),
                                            QStringLiteral("N"));
    const QCommandLineOption timeLimitOption(QStringLiteral("time-limit"), QString(),
                                             QStringLiteral("S"));
    const QCommandLineOption memoryLimitOption(QStringLiteral("memory-limit"), QString(),
                                               QStringLiteral("MB"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"));
    const QCommandLineOption binaryOption(QStringLiteral("binary"));
    const QCommandLineOption csvOption(QStringLiteral("csv"));
    const QCommandLineOption noVerifyOption(QStringLiteral("no-verify"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({portOption, baudOption, firmwareOption, codePageOption, timeLimitOption,
                       memoryLimitOption, verboseOption, binaryOption, csvOption, noVerifyOption,
                       helpOption});
    // QCommandLineParser expects the program's name first, and the caller has removed it, so a
    // name is put back in front. An unknown option before the command fails here with the parser's
    // own message.
    if (!parser.parse(QStringList{QStringLiteral("zarvex-cli")} + arguments))
        usageError(parser.errorText());

    TCliOptions options;
    // With help set, parse returns before any value is checked, so "--help --baud x" still prints
    // the help text.
    options.help = parser.isSet(helpOption);
    if (options.help)
        return options;
    options.verbose = parser.isSet(verboseOption);
    // An empty port normally means the only listed port. An explicit "--port" with an empty value
    // is refused, so that it does not quietly fall back to that choice.
    options.port = parser.value(portOption);
    if (parser.isSet(portOption) && options.port.isEmpty())
        usageError(QStringLiteral("--port needs a path"));
    if (parser.isSet(baudOption))
        options.baud = positiveNumber(QStringLiteral("baud"), parser.value(baudOption));
    if (parser.isSet(timeLimitOption))
        options.checkTimeLimit =
            positiveNumber(QStringLiteral("time-limit"), parser.value(timeLimitOption));
    if (parser.isSet(memoryLimitOption))
        options.checkMemoryLimit =
            positiveNumber(QStringLiteral("memory-limit"), parser.value(memoryLimitOption));
    // The number must be positive and also known to TAnsiCodePage, for example 1252; otherwise it
    // is a usage error.
    if (parser.isSet(codePageOption)) {
        options.codePage = positiveNumber(QStringLiteral("codepage"), parser.value(codePageOption));
        if (!TAnsiCodePage(options.codePage).isValid())
            usageError(QStringLiteral("unknown code page %1").arg(options.codePage));
    }
    // The firmware names are matched exactly, in lower case.
    if (parser.isSet(firmwareOption)) {
        const QString firmware = parser.value(firmwareOption);
        if (firmware == QLatin1String("auto"))
            options.firmware = Firmware::Auto;
        else if (firmware == QLatin1String("nodemcu"))
            options.firmware = Firmware::NodeMCU;
        else if (firmware == QLatin1String("micropython"))
            options.firmware = Firmware::MicroPython;
        else
            usageError(QStringLiteral("--firmware is auto, nodemcu or micropython, not \"%1\"")
                           .arg(firmware));
    }

    // This list holds the command followed by all of its words.
    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        usageError(QStringLiteral("no command given"));
    options.command = positional.takeFirst();
    // "--" ends the command's options: what follows is taken as it is, so that a board file
    // may be named "--binary" or "-r". flash reads its own options.
    QStringList literal;
    // Only the first "--" splits the list, so a later "--" stays a name. Example: "put a.lua --
    // --binary" leaves positional as [a.lua] and literal as [--binary]. flash keeps "--" among its
    // arguments.
    if (const qsizetype end = positional.indexOf(QStringLiteral("--"));
        end >= 0 && options.command != QLatin1String("flash")) {
        literal = positional.mid(end + 1);
        positional.resize(end);
    }
    // put and get take --binary among their own arguments too; put, get and rm take -r there.
    if (options.command == QLatin1String("put") || options.command == QLatin1String("get"))
        options.binary = positional.removeAll(QStringLiteral("--binary")) > 0;
    // --binary counts whether it was given before the command or, for put and get, among the
    // command's words.
    options.binary = options.binary || parser.isSet(binaryOption);
    // removeAll removes every copy of the flag, so "-r -r" counts as one -r and leaves no stray
    // word.
    if (options.command == QLatin1String("put") || options.command == QLatin1String("get") ||
        options.command == QLatin1String("rm"))
        options.recursive = positional.removeAll(QStringLiteral("-r")) > 0;
    // monitor takes --csv among its own arguments too.
    if (options.command == QLatin1String("monitor"))
        options.csv = positional.removeAll(QStringLiteral("--csv")) > 0;
    // --csv counts in either place, as --binary does.
    options.csv = options.csv || parser.isSet(csvOption);
    // put and sync take --no-verify among their own arguments too; sync takes --delete and
    // --dry-run there.
    if (options.command == QLatin1String("put") || options.command == QLatin1String("sync"))
        options.verify = positional.removeAll(QStringLiteral("--no-verify")) == 0;
    // One "--no-verify", given before the command or among put's or sync's words, turns
    // verification off.
    options.verify = options.verify && !parser.isSet(noVerifyOption);
    // These flags are removed only for sync; for any other command they stay as ordinary arguments
    // and count toward its limits.
    if (options.command == QLatin1String("sync")) {
        options.deleteExtra = positional.removeAll(QStringLiteral("--delete")) > 0;
        options.dryRun = positional.removeAll(QStringLiteral("--dry-run")) > 0;
    }
    // The literal words are appended after flag removal, so they are never read as flags, but they
    // still count toward the argument limits.
    options.arguments = positional + literal;
    // All per-command checks happen only after every flag has been removed.
    checkCommand(options);
    return options;
}

QString TCliOptions::usage()
{
    return QStringLiteral(
        "usage: zarvex-cli [OPTIONS] COMMAND [ARGUMENTS]\n"
        "\n"
        "Works with the files and the prompt of an ESP8266 board that runs NodeMCU (Lua) or\n"
        "MicroPython, over a serial port.\n"
        "\n"
        "Commands:\n"
        "  ports             list the serial ports, one per line\n"
        "  info              print the firmware's information line\n"
        "  ls [DIR]          list the board's files (or those of its folder DIR): name, a\n"
        "                    tab, the size in bytes; a folder's name ends in \"/\"\n"
        "  put [--binary] LOCAL [NAME]\n"
        "                    upload the file LOCAL as NAME (default: LOCAL's file name); a\n"
        "                    file that is no text in the firmware's code page, or any file\n"
        "                    with --binary, goes byte for byte; on MicroPython NAME may be a\n"
        "                    path (lib/x.py), its folders made as needed, and a NAME ending\n"
        "                    in \"/\" receives the file under LOCAL's name\n"
        "  put -r [--binary] LOCALDIR [NAME]\n"
        "                    upload the folder LOCALDIR with everything in it as the board\n"
        "                    folder NAME (default: LOCALDIR's name), made when missing\n"
        "  sync [--delete] [--dry-run] LOCALDIR [DIR]\n"
        "                    upload only the files of LOCALDIR whose content the board's\n"
        "                    folder DIR (default: the root) lacks, compared by size and the\n"
        "                    board's digest; prints \"sent NAME\" or \"unchanged NAME\" per\n"
        "                    file; --delete deletes the board's files and folders in DIR\n"
        "                    that LOCALDIR lacks (\"deleted NAME\"); --dry-run sends and\n"
        "                    deletes nothing and says \"would send\", \"would delete\". Names\n"
        "                    starting with \".\" stay out. MicroPython gets LOCALDIR's\n"
        "                    subfolders as folders; NodeMCU's flat file system takes a\n"
        "                    folder of files only: a subfolder, or DIR, is refused there\n"
        "  get [--binary] NAME [LOCAL]\n"
        "                    save the board's file NAME as LOCAL (default: NAME's last part in\n"
        "                    the current folder; a folder as LOCAL receives the file under\n"
        "                    that name)\n"
        "  get NAME... FOLDER  save several board files into FOLDER under their names; a\n"
        "                    NodeMCU name holding \"/\" or \"..\" is refused there and nothing\n"
        "                    is written for it\n"
        "  get -r [--binary] DIR [LOCALDIR]\n"
        "                    save the board folder DIR with everything in it as the folder\n"
        "                    LOCALDIR (default: DIR's last part in the current folder)\n"
        "  cat NAME          print the board's file NAME\n"
        "  run NAME          run NAME and print what it prints until the prompt returns or the\n"
        "                    board stays silent for two seconds\n"
        "  rm NAME           delete the file NAME\n"
        "  rm -r NAME        delete NAME, a folder with everything in it\n"
        "  mkdir DIR         make the board folder DIR and the folders above it that are\n"
        "                    missing\n"
        "  compile NAME      compile the Lua file NAME on the board (NodeMCU only)\n"
        "  format            format the board's file system (NodeMCU only)\n"
        "  restart           restart the board\n"
        "  stop              stop the board's own program: MicroPython's is interrupted,\n"
        "                    NodeMCU's timers are unregistered; prints what was stopped\n"
        "  rescue            for a board whose prompt cannot be reached: reset it by DTR and\n"
        "                    RTS and act while it starts (MicroPython: boot.py and main.py are\n"
        "                    interrupted; NodeMCU: init.lua is renamed to init.lua.off);\n"
        "                    prints what was done. Name the firmware with --firmware when\n"
        "                    the board does not answer at all\n"
        "  exec TEXT         send the line TEXT to the prompt and print the answer without the\n"
        "                    echo, until the prompt returns or the board stays silent\n"
        "  flash IMAGE [--offset 0x00000] [--baud 230400] [--flash-size 4MByte]\n"
        "        [--flash-speed 40MHz] [--spi-mode DIO] [--force]\n"
        "                    write the firmware image IMAGE through the chip's ROM loader (the\n"
        "                    chip must be in its loader, or reset into it by DTR and RTS);\n"
        "                    progress goes to standard error, the MAC addresses to standard\n"
        "                    output; the offset is decimal, or hexadecimal after 0x, and a\n"
        "                    multiple of 4096 (the erase unit) unless --force; an image\n"
        "                    at 0 that starts with 0xE9 gets the flash mode and size in its\n"
        "                    header, any other is written unchanged; the chip stays in its\n"
        "                    loader afterwards: reset the board to start the firmware\n"
        "  check FILE...     check Lua (.lua) and Python (.py) scripts on this computer, as the\n"
        "                    editor does, without a board; prints FILE:LINE: message for each\n"
        "                    problem and exits with 1 when there is one; a check that runs\n"
        "                    out of time or memory ends with a problem saying so\n"
        "  monitor [--csv]   print what the board sends until Ctrl-C, without stopping its\n"
        "                    program; with --csv only the lines of numbers that the plotter\n"
        "                    takes ((21.5, 1006.2), 21.5,1006.2, 21.5 1006.2, t:21.5 p:1006.2),\n"
        "                    as CSV: a header from the first such line (its names, else\n"
        "                    value1,value2,...), then a row per line in the header's columns;\n"
        "                    the output starts at the first whole line\n"
        "\n"
        "Options:\n"
        "  --port PATH       the serial port (default: the only port listed by \"ports\")\n"
        "  --baud N          the speed (default 115200)\n"
        "  --firmware F      auto (default: recognised by the board's prompt), nodemcu or\n"
        "                    micropython\n"
        "  --codepage N      the 8-bit code page of local text files and of the NodeMCU\n"
        "                    prompt, as a Windows code page number (default: the\n"
        "                    locale's character set, UTF-8 giving 65001; 1252 when it names\n"
        "                    none)\n"
        "  --time-limit S    check: the seconds a file's check may take (default 3)\n"
        "  --memory-limit MB check: the memory a file's check may take (default 512)\n"
        "  --csv             monitor: write CSV (see monitor)\n"
        "  --no-verify       put, sync: skip the check of the stored file (see below)\n"
        "  --verbose         show the exchange, the program's log and its progress on standard\n"
        "                    error\n"
        "  -h, --help        show this text\n"
        "  --                after the command: the arguments that follow are names, never\n"
        "                    options (put a.lua -- --binary uploads a.lua as \"--binary\")\n"
        "\n"
        "Text: put reads a file as UTF-8 when it is valid UTF-8, else in the 8-bit code\n"
        "page. The board keeps the text in the code page its firmware speaks: the 8-bit\n"
        "code page for NodeMCU, UTF-8 for MicroPython.\n"
        "get and cat give the text back in that code page (cat: as UTF-8) with every line\n"
        "end as LF; a file without a final line end stays without one. So put followed by\n"
        "get returns the same bytes for a file with LF line ends in the firmware's code page.\n"
        "\n"
        "Files that are not text (.lc, .mpy, images, NUL or CR bytes, a byte-order mark)\n"
        "travel byte for byte, encoded in printable characters; get saves them unchanged,\n"
        "and reads byte for byte any file whose text read cannot show every byte. --binary\n"
        "asks for that for any file. Board file names are sent as string literals; a name\n"
        "NodeMCU cannot hold (empty, longer than 31 bytes, control characters) is refused,\n"
        "as is, on both firmwares, one holding bytes that are not characters of the locale.\n"
        "\n"
        "Folders: MicroPython boards have them (its package installer puts libraries into\n"
        "lib/). A board path is named from the board's root, without a leading \"/\"; a path\n"
        "that is absolute or holds \"..\" is refused. NodeMCU's file system is flat: a name\n"
        "holding \"/\" is one name there, and ls DIR, put -r, get -r, rm -r and mkdir fail.\n"
        "\n"
        "put, rm and mkdir print nothing on success. An upload replaces the board's file only "
        "once\n"
        "every line was accepted and the board holds all its bytes; else put exits 1 with the\n"
        "board's message. Then the board computes a digest of the stored file (MicroPython:\n"
        "SHA-256; NodeMCU: SHA-256 where the firmware has crypto, else the size and a\n"
        "CRC-32) and put exits 1 when it differs from the local file's, the board's copy\n"
        "then being damaged; --no-verify skips that check. Errors go to standard error as\n"
        "one line.\n"
        "\n"
        "Exit codes:\n"
        "  0  success\n"
        "  1  the operation failed: the board refused it, the file is not on the board, or\n"
        "     a local file cannot be read or written\n"
        "  2  wrong command line\n"
        "  3  port problem: no port or several ports to choose from, the port cannot be\n"
        "     opened, or it closed\n"
        "  4  the board does not answer, or no firmware was recognised\n");
}
