/*
 * Tests the platform dialog wrappers. It covers message boxes from MyMessageDlg with their titles
 * and answers, the MyInputQuery text prompt, the progress window, the parent a box gets when no
 * window is active, and the file dialog of TWidgetAnswerer, which must show its columns and
 * remember its size. Each test first arranges through whenShown for an action to run on the modal
 * window once it is up, and only then makes the blocking call. That action checks the window and
 * closes it, which lets the call return. init installs fAnswerer for every test and cleanup
 * removes it again.
 */
#include "platform/apppaths.h"
#include "platform/inputqueryform.h"
#include "platform/messages.h"
#include "platform/progressform.h"
#include "platform/widgetanswerer.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void messageBoxTitlesAndAnswers_data();
    void messageBoxTitlesAndAnswers();
    void inputQuery_data();
    void inputQuery();
    void progressWindow();
    void boxBelongsToAWindowThatStaysOnTop();
    void fileDialogShowsItsColumnsAndKeepsItsSize_data();
    void fileDialogShowsItsColumnsAndKeepsItsSize();

private:
    // Installed as the answerer in init and removed in cleanup; the file dialog test also calls it
    // directly.
    TWidgetAnswerer fAnswerer;
    // The temporary folder stays for the whole test case and is removed with the object.
    QTemporaryDir fConfigHome;
};

// Runs once, before any dialog opens, so that the file dialog's stored state goes to the temporary
// folder and not to the user's.
void TestDialogs::initTestCase()
{
    // Qt's file dialog keeps its own history and columns in the user's configuration folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(fConfigHome.path()));
}

void TestDialogs::init()
{
    setAnswerer(&fAnswerer);
}

void TestDialogs::cleanup()
{
    setAnswerer(nullptr);
}

// Runs action on the modal window that the next call opens, once it is up.
template <typename Window, typename Action> void whenShown(Action action)
{
    // The timer fires inside the modal event loop of the call made right after whenShown; the
    // captured locals outlive it because that call returns only once the window is closed.
    QTimer::singleShot(50, qApp, [action] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        QVERIFY(window);
        action(window);
    });
}

void TestDialogs::messageBoxTitlesAndAnswers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("click");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("answer");
    // click is the QMessageBox button to press and answer is the TModalResult the call must then
    // return; the titles follow the kind.
    QTest::newRow("warning, OK") << int(TMsgDlgType::Warning) << int(TMsgDlgButtons::OK)
                                 << int(QMessageBox::Ok) << "Warning" << int(TModalResult::OK);
    QTest::newRow("confirm, No") << int(TMsgDlgType::Confirmation)
                                 << int(TMsgDlgButtons::YesNoCancel) << int(QMessageBox::No)
                                 << "Confirm" << int(TModalResult::No);
    QTest::newRow("error, Retry") << int(TMsgDlgType::Error)
                                  << int(TMsgDlgButtons::AbortRetryIgnore)
                                  << int(QMessageBox::Retry) << "Error" << int(TModalResult::Retry);
    QTest::newRow("information, Yes")
        << int(TMsgDlgType::Information) << int(TMsgDlgButtons::YesNo) << int(QMessageBox::Yes)
        << "Information" << int(TModalResult::Yes);
}

void TestDialogs::messageBoxTitlesAndAnswers()
{
    QFETCH(int, kind);
    QFETCH(int, buttons);
    QFETCH(int, click);
    QFETCH(QString, title);
    QFETCH(int, answer);
    bool shownWhileUp = false;
    whenShown<QMessageBox>([&](QMessageBox *box) {
        // modalMessageShown must be set while the box is up and cleared after the call returns.
        shownWhileUp = modalMessageShown;
        QCOMPARE(box->windowTitle(), title);
        QCOMPARE(box->text(), QStringLiteral("Some text"));
        box->button(QMessageBox::StandardButton(click))->click();
    });
    const TModalResult result =
        MyMessageDlg(QStringLiteral("Some text"), TMsgDlgType(kind), TMsgDlgButtons(buttons));
    QCOMPARE(int(result), answer);
    QVERIFY(shownWhileUp);
    QVERIFY(!modalMessageShown);
}

// With no window active (a file dialog has just closed) a question belongs to the viewer that
// stays on top, so that it never opens behind it.
void TestDialogs::boxBelongsToAWindowThatStaysOnTop()
{
    QWidget plain;
    plain.show();
    // Two windows are shown so that the check below tells the stay-on-top one from an ordinary
    // top-level window.
    QWidget viewer(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // With no active window, the only thing that can lead to the viewer is its stay-on-top flag.
    QApplication::setActiveWindow(nullptr);
    QWidget *parent = nullptr;
    whenShown<QMessageBox>([&](QMessageBox *box) {
        parent = box->parentWidget();
        box->button(QMessageBox::Yes)->click();
    });
    MyMessageDlg(QStringLiteral("Open the project?"), TMsgDlgType::Confirmation,
                 TMsgDlgButtons::YesNo);
    QCOMPARE(parent, &viewer);
}

void TestDialogs::inputQuery_data()
{
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<bool>("accept");
    QTest::newRow("select all, OK") << true << true;
    QTest::newRow("caret at end, OK") << false << true;
    QTest::newRow("cancel keeps the value") << true << false;
}

void TestDialogs::inputQuery()
{
    QFETCH(bool, selectAll);
    QFETCH(bool, accept);
    bool shownWhileUp = false;
    whenShown<TMyInputQueryForm>([&](TMyInputQueryForm *form) {
        shownWhileUp = modalMessageShown;
        QCOMPARE(form->windowTitle(), QStringLiteral("Rename"));
        QLineEdit *edit = form->edit();
        QCOMPARE(edit->selectedText(), selectAll ? QStringLiteral("old.lua") : QString());
        // "old.lua" is 7 characters, so the caret is at the end in both modes; only the selection
        // differs.
        QCOMPARE(edit->cursorPosition(), 7);
        edit->setText(QStringLiteral("new.lua"));
        // The text is changed before both accept and reject, so the cancel row shows that the edit
        // is not written back.
        accept ? form->accept() : form->reject();
    });
    QString value = QStringLiteral("old.lua");
    QCOMPARE(MyInputQuery(QStringLiteral("Rename"), QStringLiteral("Name"), value, selectAll),
             accept);
    QCOMPARE(value, accept ? QStringLiteral("new.lua") : QStringLiteral("old.lua"));
    QVERIFY(shownWhileUp);
    QVERIFY(!modalMessageShown);
}

void TestDialogs::progressWindow()
{
    TProgressForm progress;
    // A total of 0 hides the bar; the window still shows the message, stays on top, has no title
    // and runs its focus timer.
    progress.ShowMessageMy(QStringLiteral("Please wait..."), 0, 0);
    QVERIFY(progress.isVisible());
    QVERIFY(!progress.barVisible());
    QVERIFY(progress.focusTimerActive());
    QCOMPARE(progress.message(), QStringLiteral("Please wait..."));
    QVERIFY(progress.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(progress.windowTitle().isEmpty());

    // Position 3 of 12 shows the bar at 3, and UpdateProgress moves it.
    progress.ShowMessageMy(QStringLiteral("Uploading 12 lines"), 3, 12);
    QVERIFY(progress.barVisible());
    QCOMPARE(progress.barValue(), 3);
    progress.UpdateProgress(7);
    QCOMPARE(progress.barValue(), 7);

    progress.close(); // closing only hides it
    QVERIFY(!progress.isVisible());
    // Hiding also stops the focus timer, and Finish below does the same.
    QVERIFY(!progress.focusTimerActive());
    progress.ShowMessageMy(QStringLiteral("Again"), 0, 0);
    QVERIFY(progress.isVisible());
    progress.Finish();
    QVERIFY(!progress.isVisible());
    QVERIFY(!progress.focusTimerActive());
}

void TestDialogs::fileDialogShowsItsColumnsAndKeepsItsSize_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("open") << int(TFileDialogRequest::Kind::Open);
    QTest::newRow("save") << int(TFileDialogRequest::Kind::Save);
}

void TestDialogs::fileDialogShowsItsColumnsAndKeepsItsSize()
{
    QFETCH(int, kind);
    QTemporaryDir folder;
    // The main ini file is pointed into the temporary folder for this test only; the scope guard
    // clears the path again on every exit, failures included.
    appPaths().mainIniFile = folder.filePath(QStringLiteral("zarvex.ini"));
    const auto forgetSettings = qScopeGuard([] { appPaths().mainIniFile.clear(); });
    // An empty file gives the list a row to lay out.
    QFile listed(folder.filePath(QStringLiteral("init.lua")));
    QVERIFY(listed.open(QIODevice::WriteOnly));
    listed.close();
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind(kind);
    request.folder = folder.path();

    QSize changed;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        // A failed check leaves the dialog all the same.
        const auto close = qScopeGuard([dialog] { dialog->reject(); });
        QCOMPARE(dialog->directory().absolutePath(), folder.path());
        auto *files = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(files && files->isVisible());
        // Name, size, type and date, the last one ending inside the list: nothing is cut.
        const QHeaderView *header = files->header();
        // The first four columns must be shown.
        for (int column = 0; column < 4; ++column)
            QVERIFY(!header->isSectionHidden(column));
        // The right edge of the last column, e.g. starting at 300 and 120 wide, ends at 420 and
        // must not pass the viewport's width.
        const int datesEnd = header->sectionViewportPosition(3) + header->sectionSize(3);
        QVERIFY2(datesEnd <= files->viewport()->width(),
                 qPrintable(QStringLiteral("dates end at %1 of %2")
                                .arg(datesEnd)
                                .arg(files->viewport()->width())));
        // The dialog is shrunk by 60 by 40 so that the remembered size differs from the one it
        // opened with.
        changed = dialog->size() - QSize(60, 40);
        dialog->resize(changed);
    });
    // A rejected dialog gives an empty result.
    QVERIFY(fAnswerer.fileDialog(request).isEmpty());
    QVERIFY(!changed.isEmpty());

    QSize reopened;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        reopened = dialog->size();
        dialog->reject();
    });
    fAnswerer.fileDialog(request);
    // Reopened with the same request, the dialog must come up at the shrunken size.
    QCOMPARE(reopened, changed);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
