#include "pythonlanguage.h"

namespace {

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

QString TPythonLanguage::escapeLine(const QString &line)
{
    QString escaped;
    escaped.reserve(line.size() + 8);
    for (const QChar c : line) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\'')) {
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            escaped += c;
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
