#pragma once

#include "codeintel/proposallists.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QTimer;
class TEditorForm;
class TMySynCompletionProposal;
class TScanKeywordThread;

// An editor form's completion: the keyword popup (the language's keywords and objects and the
// names used in the text, opened once a typed word is a known one), the member popup (an
// object's fields and methods, 100 ms after a dot behind the object's name, or a Lua object's
// methods after a colon behind a variable's name), the scanner that
// collects the names, and Python's indentation after a line ending in ":".
class TCodeCompletion : public QObject
{
    Q_OBJECT
public:
    static constexpr int CompletionDelay = 100;

    // addParams tells whether calls are inserted with their parameter text.
    TCodeCompletion(TEditorForm &form, std::function<bool()> addParams);
    ~TCodeCompletion() override;

    TMySynCompletionProposal *scpObjAndKeywords;
    TMySynCompletionProposal *scpDemo;
    TScanKeywordThread *fWorkerThread;
    const QStringList &languageObjects() const { return fLanguageObjects; }

    // Sets up the language of the form's file name (after an open or a save under a new name).
    void languageSetUp(const QString &fileName);
    // Ends the scanner; called when the form closes.
    void shutdown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TMySynCompletionProposal *CreateCodeProposal();
    TProposalStyle proposalStyle() const;
    QString keywordFilePath() const;
    void CompletionTimerTimer();
    void OnKeywordListChanged();
    bool scpDemoExecute();
    bool objectMethodsExecute(const QString &name);
    bool isCodeBeforeCaret() const;
    void scpDemoChange(int index);
    void scpObjAndKeywordsChange(int index);
    void setProposalWindow(TMySynCompletionProposal &popup) const;
    // The word left of column (0-based) on the caret's line; with dotted, a chain like
    // "wifi.sta".
    QString wordBefore(int column, bool dotted) const;
    bool indentAfterColon();
    bool isKnownWord(const QString &word) const;

    TEditorForm &fForm;
    std::function<bool()> fAddParams;
    QStringList fLanguageObjects;
    bool CompletionByDot = false;
    bool CompletionByColon = false; // Lua's method call: "t:" lists an object's methods
    QTimer *CompletionTimer;
    QString fLanguageName;
    int fKeywordFileItems = 0; // the keyword popup's items that come from the keyword file
};
