#include "selectionhighlight.h"

#include <Qsci/qsciscintilla.h>

#include <QPalette>
#include <QTimer>

namespace
{

// Indicators 0..7 belong to the lexers; the program's own start above them.
constexpr int selectionIndicator = 9;

} // namespace

TSelectionHighlight::TSelectionHighlight(QsciScintilla &control)
    : QObject(&control), fControl(control), fTimer(new QTimer(this)),
      fIndicator(control.indicatorDefine(QsciScintilla::BoxIndicator, selectionIndicator))
{
    setFrameColor(control.palette().color(QPalette::WindowText));
    fTimer->setInterval(Interval);
    connect(fTimer, &QTimer::timeout, this, &TSelectionHighlight::refresh);
    fTimer->start();
}

void TSelectionHighlight::setFrameColor(const QColor &color)
{
    fControl.setIndicatorForegroundColor(color, fIndicator);
}

void TSelectionHighlight::refresh()
{
    // Only a selection within one line is looked for elsewhere.
    QString text = fControl.selectedText();
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        text.clear();
    if (text == fText)
        return;
    fText = text;
    mark();
}

void TSelectionHighlight::mark()
{
    const long length = fControl.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    fControl.SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, fIndicator);
    fControl.SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0UL, length);
    if (fText.isEmpty())
        return;
    const QByteArray needle = fText.toUtf8();
    const long selectionStart = fControl.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const QByteArray all = fControl.text().toUtf8();
    for (qsizetype at = all.indexOf(needle); at >= 0;
         at = all.indexOf(needle, at + needle.size())) {
        if (at == selectionStart)
            continue;
        fControl.SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE,
                               static_cast<unsigned long>(at), static_cast<long>(needle.size()));
    }
}

QList<int> TSelectionHighlight::framedPositions() const
{
    QList<int> positions;
    const long length = fControl.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    for (long at = 0; at < length;) {
        const long end = fControl.SendScintilla(QsciScintilla::SCI_INDICATOREND, fIndicator, at);
        if (fControl.SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, fIndicator, at) != 0)
            positions.append(int(at));
        if (end <= at)
            break;
        at = end;
    }
    return positions;
}
