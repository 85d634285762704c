#pragma once

#include "flasher/flashjob.h"
#include "support/scriptedanswerer.h"
#include "support/virtualboard.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

// A flash job's view that keeps everything it is shown.
class TRecordingFlashView final : public IFlashJobView
{
public:
    TFlashSettings settings;
    QStringList log;
    QStringList statusTexts;
    QList<int> progress;
    QString sta;
    QString ap;
    QStringList captions;
    int closes = 0;
    std::function<void()> onClose = [] {};

    TFlashSettings jobSettings() const override { return settings; }
    void addLog(const QString &line) override { log.append(line); }
    void setStatusText(const QString &text) override { statusTexts.append(text); }
    void setProgress(int percent) override { progress.append(percent); }
    void showMacAddresses(const QString &staMac, const QString &apMac) override
    {
        sta = staMac;
        ap = apMac;
    }
    void setFlashCaption(const QString &caption) override { captions.append(caption); }
    void closeJob() override
    {
        ++closes;
        onClose();
    }
};

// A virtual ROM loader on a fresh pseudo-terminal with its flash in a file, and an image file
// to write into it.
class TRomLoaderFixture
{
public:
    explicit TRomLoaderFixture(const QStringList &loaderOptions = {},
                               const QString &flashSize = QStringLiteral("2M"))
        : fBoard(TVirtualBoard::NodeMCU,
                 QStringList{QStringLiteral("--firmware"), QStringLiteral("rom"),
                             QStringLiteral("--flash-image"), flashImagePath(),
                             QStringLiteral("--flash-size"), flashSize} +
                     loaderOptions)
    {
    }

    bool isReady() const { return fBoard.isReady(); }
    QString portPath() const { return fBoard.portPath(); }
    void stop() { fBoard.stop(); }

    QString flashImagePath() const { return fFolder.filePath(QStringLiteral("flash.bin")); }
    QByteArray flash() const
    {
        QFile file(flashImagePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // An image file of size bytes, no two neighbouring blocks alike; its path. A firmware
    // image starts with the header's 0xE9, a data image does not.
    enum TImageKind { Firmware, Data };
    QString writeImage(qsizetype size, const QString &name = QStringLiteral("image.bin"),
                       TImageKind kind = Firmware)
    {
        fImage.resize(size);
        for (qsizetype i = 0; i < size; ++i)
            fImage[i] = char((i * 7 + i / 1024) & 0xFF);
        if (size > 0 && kind == Firmware)
            fImage[0] = char(0xE9);
        const QString path = fFolder.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(fImage);
        return path;
    }
    const QByteArray &image() const { return fImage; }

private:
    QTemporaryDir fFolder;
    TVirtualBoard fBoard;
    QByteArray fImage;
};
