/*
 * Accepts URL drags on the widgets passed to watch while fAccepting is set and sendInProgress is
 * false, and emits the local paths of each drop as filesDropped.
 */
#include "filedroptarget.h"

#include "device/serialcommunication.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

void TFileDropTarget::watch(QWidget &widget)
{
    widget.setAcceptDrops(true);
    widget.installEventFilter(this);
}

bool TFileDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Drag-enter and drag-move events both derive from QDropEvent, so one cast serves both.
        auto *drag = static_cast<QDropEvent *>(event);
        if (fAccepting && !sendInProgress && drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // A drop that arrives while drops are refused is consumed without a signal.
        if (!fAccepting || sendInProgress)
            return true;
        QStringList files;
        for (const QUrl &url : drop->mimeData()->urls()) {
            // Only local files count. A drop that holds only remote URLs is still accepted, but
            // nothing is emitted.
            if (url.isLocalFile())
                files.append(url.toLocalFile());
        }
        drop->acceptProposedAction();
        if (!files.isEmpty())
            emit filesDropped(files);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
