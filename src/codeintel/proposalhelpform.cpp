/*
 * Builds a frameless tool-tip window that holds two plain-text labels. prepare sets their fonts
 * and texts and sizes each label to its content. It then puts the content under the caption and
 * resizes the frame to hold both inside its border. The window's size is set only in prepare, so
 * prepare has to run again whenever the text or the font changes.
 */
#include "proposalhelpform.h"

#include <QLabel>
#include <QRegularExpression>

TMySynCompletionProposalHelpFrom::TMySynCompletionProposalHelpFrom()
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      HelpCaption(new QLabel(this)), HelpContent(new QLabel(this))
{
    setObjectName(QStringLiteral("ProposalHelp"));
    // Showing without activation, taking no focus and being disabled together leave keyboard and
    // mouse input with the editor while the window is up.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(3);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setEnabled(false);
    resize(300, 40);
    HelpCaption->setWordWrap(true);
    HelpCaption->setMaximumWidth(400);
    // Plain text shows help texts literally, never as rich text.
    HelpCaption->setTextFormat(Qt::PlainText);
    HelpContent->setWordWrap(true);
    HelpContent->setMinimumWidth(250);
    HelpContent->setMaximumWidth(500);
    HelpContent->setTextFormat(Qt::PlainText);
}

void TMySynCompletionProposalHelpFrom::prepare(const QString &caption, const QString &content,
                                               const QFont &font)
{
    QFont captionFont(font);
    captionFont.setBold(true);
    HelpCaption->setFont(captionFont);
    HelpContent->setFont(font);
    HelpCaption->setText(caption);
    // This matches the four characters "{\n}" with a real backslash. Because case is ignored,
    // "{\N}" also breaks the line.
    static const QRegularExpression lineBreak(QStringLiteral("\\{\\\\n\\}"),
                                              QRegularExpression::CaseInsensitiveOption);
    HelpContent->setText(QString(content).replace(lineBreak, QStringLiteral("\n")));
    // The margin keeps the labels clear of the 3-pixel box border.
    const int margin = lineWidth() + 2;
    // adjustSize fits each label to its text and font, wrapped within its width limits. The moves
    // and the resize below need those sizes.
    HelpCaption->adjustSize();
    HelpContent->adjustSize();
    HelpCaption->move(margin, margin);
    HelpContent->move(margin, HelpCaption->y() + HelpCaption->height() + 3);
    // For example, a caption of 200x20, content of 300x60 and a margin of 5 give a window of
    // 314x100.
    resize(qMax(HelpCaption->width(), HelpContent->width()) + 4 + 2 * margin,
           HelpCaption->height() + HelpContent->height() + 10 + 2 * margin);
}
