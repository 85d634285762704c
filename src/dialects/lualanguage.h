#pragma once

#include "myesplanguage.h"

// The NodeMCU firmware's Lua prompt ">".
class TLuaLanguage : public TMyESPLanguage
{
public:
    explicit TLuaLanguage(IDialectHost &host);

    bool askEspInfo() override;
    bool formatFS() override;
    bool espDeleteFile(const QString &fn, bool refreshFilesList) override;
    bool espCompileFile(const QString &fn, bool refreshFilesList) override;
    bool canCompileSelectedFiles(const QString &fn) const override;
    bool canExecuteSelectedFiles(const QString &fn) const override;
    bool espRunFile(const QString &fn) override;
    QString espHexView(const QString &fn) override;
    bool espRestart() override;
    bool stopProgram() override;
    bool rescueBoard() override;
    // How long a rescue waits for a prompt between the board's restarts before it gives up.
    static constexpr int rescueMs = 15000;
    // The one-line program that renames init.lua to the first free name of init.lua.off,
    // init.lua.off2, ... and prints "zarvex-rescue:" followed by "renamed:NAME", "none" (no
    // init.lua) or "failed".
    static QString rescueCommand();
    // Why a rescue failed on a board that did answer.
    static QString renameFailedMessage()
    {
        return QStringLiteral("the board answered but could not rename init.lua");
    }

    QString foldersRefusal() const override;
    bool espMakeFolder(const QString &path) override;
    bool espRemoveFolder(const QString &path) override;

    QString nameRefusal(const QString &name) const override;
    QString nameLiteral(const QString &name) const override;
    QStringList uploadCommands(const QString &name, const TFileLines &file) const override;
    QStringList binaryUploadCommands(const QString &name, const QByteArray &bytes) const override;
    // The file system is flat: there is one list, whatever folder is asked for.
    QString listCommand(const QString &folder, const QString &marker) const override;
    QString readCommand(const QString &fn, const QString &marker) const override;
    QString binaryReadCommand(const QString &fn, const QString &marker) const override;
    std::optional<QByteArray> binaryBytes(const QString &lines) const override;
    double binaryExpansion() const override { return 2.0 + 2.0 / binaryBlock; }
    QString sizeCommand(const QString &fn) const override;
    // SHA-256 where the firmware was built with crypto, else the size and a CRC-32.
    TDigestKind digestKind() override;
    QStringList digestCommands(const QString &fn, TDigestKind kind) const override;
    // The text read's bytes as they came on the line: uart.write sends the file unchanged.
    std::optional<QByteArray> espReadTextBytes(const QString &fn, qint64 size) override;

    // A file that is no text comes through the raw read as well: uart.write sends every byte.
    std::optional<QByteArray> espReadBinaryFile(const QString &fn) override;

    QString help_GetFileItemName(const QString &fn) const override;
    void help_Parse(QStringList &sl, const QString &pathToHelp) const override;

    // The longest name NodeMCU's file system holds, in bytes.
    static constexpr int maxNameBytes = 31;
    // Bytes per line of a binary transfer: twice as many hexadecimal digits fit the board's
    // line buffer of 255 characters with the call around them.
    static constexpr int binaryBlock = 120;
    // bytes as a Lua string literal: printable ASCII as it is, everything else as a decimal
    // escape, so that the line holds no quote, control or non-ASCII byte of its own.
    static QString stringLiteral(const QByteArray &bytes);

    // The lines of the hex dump program for the file whose name is the literal nameLiteral,
    // sent one by one.
    static QStringList hexDumpScript(const QString &nameLiteral);
    // text in a long bracket whose closing bracket text does not hold: level 2 unless the text
    // needs a higher one.
    static QString longString(const QString &text);

protected:
    bool probeFastPath() override;
    QString fastPathName() const override;
    bool sendFastUpload(const QString &name, const QByteArray &bytes, bool text,
                        QString &failure) override;

private:
    // Whether the firmware has crypto.fhash: asked once per connection.
    quint64 fCryptoConnection = 0; // the connection fHasCrypto was learnt on; 0: none
    bool fHasCrypto = false;
};
