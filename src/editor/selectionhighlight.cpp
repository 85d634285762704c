/*
 * Marks the other occurrences of a one-line selection with up to three indicators: a frame, a text
 * colour and a background. A timer calls refresh, which takes the selection and marks again when
 * it changed; otherwise followView re-marks only when the visible lines moved or the text was
 * edited. The control's update notice queues one followView as well. mark clears all three
 * indicators over the whole text, then fills the matches found in the lines in view, and records
 * those lines in fMarkedLines.
 */
#include "selectionhighlight.h"

#include <Qsci/qsciscintilla.h>

#include <QPalette>
#include <QTimer>

namespace
{

// Indicators 0..7 belong to the lexers; the program's own start above them.
constexpr int selectionIndicator = 9;
constexpr int selectionTextIndicator = 10;
constexpr int selectionBackgroundIndicator = 11;

} // namespace

TSelectionHighlight::TSelectionHighlight(QsciScintilla &control)
    : QObject(&control), fControl(control), fTimer(new QTimer(this)),
      fIndicator(control.indicatorDefine(QsciScintilla::BoxIndicator, selectionIndicator)),
      fTextIndicator(
          control.indicatorDefine(QsciScintilla::TextColorIndicator, selectionTextIndicator)),
      fBackgroundIndicator(control.indicatorDefine(QsciScintilla::StraightBoxIndicator,
                                                   selectionBackgroundIndicator))
{
    // Drawn under the text, the background fill leaves the characters readable; alpha 255 makes it
    // opaque.
    control.setIndicatorDrawUnder(true, fBackgroundIndicator);
    control.SendScintilla(QsciScintilla::SCI_INDICSETALPHA, fBackgroundIndicator, 255);
    // By default only the frame is drawn, in the window text colour.
    setColors(control.palette().color(QPalette::WindowText), QColor(), QColor());
    setFrameColor(control.palette().color(QPalette::WindowText));
    fTimer->setInterval(Interval);
    connect(fTimer, &QTimer::timeout, this, &TSelectionHighlight::refresh);
    fTimer->start();
    // An edit can move the occurrences without moving the view, so the next followView has to mark
    // again.
    connect(&control, &QsciScintilla::textChanged, this, [this] { fTextChanged = true; });
    // The control tells of a scroll or a change while it paints: the marks follow after that.
    connect(&control, &QsciScintilla::SCN_UPDATEUI, this, [this] {
        // fFollowQueued lets many notices before the queued call runs cost one marking only.
        if (fText.isEmpty() || fFollowQueued)
            return;
        fFollowQueued = true;
        QMetaObject::invokeMethod(this, &TSelectionHighlight::followView, Qt::QueuedConnection);
    });
}

void TSelectionHighlight::setFrameColor(const QColor &color)
{
    fControl.setIndicatorForegroundColor(color, fIndicator);
}

void TSelectionHighlight::setColors(const QColor &frame, const QColor &text,
                                    const QColor &background)
{
    // An indicator without colour is left out of the marking.
    const QColor clear(0, 0, 0, 0);
    fControl.setIndicatorForegroundColor(frame.isValid() ? frame : clear, fIndicator);
    fControl.setIndicatorForegroundColor(text.isValid() ? text : clear, fTextIndicator);
    fControl.setIndicatorForegroundColor(background.isValid() ? background : clear,
                                         fBackgroundIndicator);
    fDrawsText = text.isValid();
    fDrawsBackground = background.isValid();
    fDrawsFrame = frame.isValid();
    mark();
}

void TSelectionHighlight::setActive(bool active)
{
    // Asking for the state it already has does nothing, so an active timer is not restarted.
    if (active == fTimer->isActive())
        return;
    if (active) {
        fTimer->start();
        return;
    }
    fTimer->stop();
    // With fText empty, mark only clears, which removes all marks.
    fText.clear();
    mark();
}

bool TSelectionHighlight::isActive() const
{
    return fTimer->isActive();
}

void TSelectionHighlight::refresh()
{
    // Only a selection within one line is looked for elsewhere; a larger one is not even taken.
    const long start = fControl.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const long end = fControl.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
    QString text;
    if (fControl.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start) ==
        fControl.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, end))
        text = fControl.selectedText();
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        text.clear();
    // An unchanged selection still gets the view check, so scrolling is followed at least once a
    // tick.
    if (text == fText) {
        followView();
        return;
    }
    fText = text;
    mark();
}

void TSelectionHighlight::followView()
{
    fFollowQueued = false;
    if (fText.isEmpty() || !isActive())
        return;
    if (fTextChanged || !(TVisibleLines::of(fControl) == fMarkedLines))
        mark();
}

void TSelectionHighlight::mark()
{
    // The whole text is cleared, not just the view, because marks from lines that have scrolled
    // away would stay otherwise.
    const long length = fControl.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    for (int indicator : {fIndicator, fTextIndicator, fBackgroundIndicator}) {
        fControl.SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, indicator);
        fControl.SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0UL, length);
    }
    fTextChanged = false;
    // The lines are recorded even when there is nothing to mark, so followView compares against
    // the current view.
    fMarkedLines = TVisibleLines::of(fControl);
    if (fText.isEmpty())
        return;
    QList<int> indicators;
    if (fDrawsFrame)
        indicators.append(fIndicator);
    if (fDrawsText)
        indicators.append(fTextIndicator);
    if (fDrawsBackground)
        indicators.append(fBackgroundIndicator);
    // The text is searched for as UTF-8 bytes in the control's bytes, case and all.
    const QByteArray needle = fText.toUtf8();
    const long selectionStart = fControl.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const long from =
        fControl.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, fMarkedLines.first);
    const long to =
        fControl.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, fMarkedLines.last);
    // The array keeps room for the NUL the control writes after the range.
    QByteArray shown(to - from, Qt::Uninitialized);
    fControl.SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, from, to, shown.data());
    // The search resumes after the match's end, so overlapping occurrences are marked once: "aa"
    // in "aaa" only at offset 0.
    for (qsizetype at = shown.indexOf(needle); at >= 0;
         at = shown.indexOf(needle, at + needle.size())) {
        // The occurrence starting at the selection is the selected one itself. With from 1200 and
        // a match at offset 35, position 1235 equal to the selection start is skipped.
        if (from + at == selectionStart)
            continue;
        for (int indicator : std::as_const(indicators)) {
            fControl.SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, indicator);
            fControl.SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE,
                                   static_cast<unsigned long>(from + at),
                                   static_cast<long>(needle.size()));
        }
    }
}

QList<int> TSelectionHighlight::framedPositions() const
{
    QList<int> positions;
    const long length = fControl.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    // Each step jumps to the end of the frame indicator's run containing at; runs with a non-zero
    // value are framed occurrences. With the frame switched off by an invalid colour, nothing is
    // filled with fIndicator and the list stays empty.
    for (long at = 0; at < length;) {
        const long end = fControl.SendScintilla(QsciScintilla::SCI_INDICATOREND, fIndicator, at);
        if (fControl.SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, fIndicator, at) != 0)
            positions.append(int(at));
        // A run end that does not move forward stops the walk instead of looping.
        if (end <= at)
            break;
        at = end;
    }
    return positions;
}
