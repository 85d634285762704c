#pragma once

#include "codeintel/interpreter.h"

// The checker of Python scripts: the embedded interpreter compiles the whole text and the
// first error, if any, is the one problem of a check (a NUL byte in the text is one more).
// The script is never run.
class TPythonInterpreter final : public TInterpreter
{
public:
    static inline const QString nulByteHint = QStringLiteral("source holds a NUL byte");
    // Texts larger than this are parsed in pieces of about PieceSize, without the compiler's
    // own checks.
    static constexpr qsizetype WholeSizeLimit = 1024 * 1024;
    static constexpr qsizetype PieceSize = 256 * 1024;
    static inline const QString piecesRemark =
        QStringLiteral("larger than 1 MB: checked for syntax only, piece by piece");

    explicit TPythonInterpreter(const QString &keywordFile);
    ~TPythonInterpreter() override;

    void Open() override { LoadLib(); }
    void Close() override {}
    void LoadLib() override;
    bool LibraryLoaded() const override;
    void FreeLibrary() override { Close(); }
    void ParseCodeText() override;
    TProblemRecord ParseError(const QString &message, const QString &code) override;
    TExecStatusRecord DoString(const QString &text) override;
    TExecStatusRecord ParseString(const QString &text) override { return DoString(text); }

private:
    bool reportMessage(const QString &message, int line, const QString &code);
};
