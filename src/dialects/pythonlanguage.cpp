#include "pythonlanguage.h"

namespace
{

const QString info = QStringLiteral("import sys; print(sys.version_info)");

} // namespace

TPythonLanguage::TPythonLanguage(IDialectHost &host) : TMyESPLanguage(host)
{
    prompt = QStringLiteral(">>>");
    title = QStringLiteral("Python");
    commands_file = QStringLiteral("python.cmds");
    can_format = false;
    language = lngPython;
    ImageIndex = 1;
}

bool TPythonLanguage::askEspInfo()
{
    if (!hiddenSend(info, prompt, 2000))
        return false;
    addToComWindow(QStringLiteral("MicroPython ") + answerWithoutEcho(info));
    return true;
}

bool TPythonLanguage::formatFS()
{
    return runFormat(QStringLiteral("import os; os.mkfs('/flash');"), 200, 0);
}

bool TPythonLanguage::espDeleteFile(const QString &fn, bool refreshFilesList)
{
    return deleteOrCompile(QStringLiteral("os.remove('") + fn + QStringLiteral("')"),
                           refreshFilesList);
}

bool TPythonLanguage::espCompileFile(const QString &, bool)
{
    return false; // MicroPython scripts are not compiled on the board
}

bool TPythonLanguage::canExecuteSelectedFiles(const QString &fn) const
{
    return fn.contains(QLatin1String(".py")) || fn.contains(QLatin1String(".pyc"));
}

bool TPythonLanguage::espRunFile(const QString &fn)
{
    return hiddenSend(QStringLiteral("exec(open('") + fn + QStringLiteral("').read())"), QString(),
                      200);
}

QString TPythonLanguage::espHexView(const QString &)
{
    return QString();
}

bool TPythonLanguage::espRestart()
{
    return hiddenSend(QStringLiteral("import machine; machine.reset()"), QString(), 200);
}

// The board's line editor takes printable ASCII only, so everything else goes as an escape.
QString TPythonLanguage::escapeLine(const QString &line)
{
    QString escaped;
    escaped.reserve(line.size() + 8);
    for (const char32_t c : line.toUcs4()) {
        if (c == U'\\' || c == U'\'') {
            escaped += QLatin1Char('\\');
            escaped += QChar(c);
        } else if (c >= 0x20 && c < 0x7f) {
            escaped += QChar(c);
        } else if (c <= 0xff) {
            escaped += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        } else if (c <= 0xffff) {
            escaped += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        } else {
            escaped += QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'));
        }
    }
    return escaped;
}

QStringList TPythonLanguage::uploadCommands(const QString &name, const TFileLines &file) const
{
    QStringList commands{QStringLiteral("f=open('") + name + QStringLiteral("','w+')")};
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        // Only a file that ends with a line break gets one after its last line.
        const bool lineBreak = i + 1 < file.lines.size() || file.finalLineBreak;
        commands.append(QStringLiteral("f.write('") + escapeLine(file.lines.at(i)) +
                        (lineBreak ? QStringLiteral("\\n');") : QStringLiteral("');")));
    }
    commands.append(QStringLiteral("f.close()"));
    return commands;
}

QString TPythonLanguage::listCommand() const
{
    return QStringLiteral(
        "import os;[print(fn+\"|\"+str(os.stat(fn)[6])) for fn in (os.listdir(\"\"))]");
}

QString TPythonLanguage::readCommand(const QString &fn, const QString &marker) const
{
    return QStringLiteral("file=open(\"%1\", \"r\"); print(file.read()); file.close(); print(")
               .arg(fn) +
           splitMarkerExpression(marker, QStringLiteral("+")) + QLatin1Char(')');
}
