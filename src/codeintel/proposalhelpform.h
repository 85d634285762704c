#pragma once

#include <QFrame>

class QLabel;

// The small window beside a completion popup with the selected item's help: a bold caption
// above the text. It never takes the focus or any input.
class TMySynCompletionProposalHelpFrom : public QFrame
{
    Q_OBJECT
public:
    TMySynCompletionProposalHelpFrom();

    // Lays the window out for a caption and a help text ("{\n}" in it breaks the line).
    void prepare(const QString &caption, const QString &content, const QFont &font);

    QLabel *HelpCaption;
    QLabel *HelpContent;
};
