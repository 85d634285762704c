// The controls of the settings dialog: its pages, their boxes and the bottom bar.
#include "propertiesform.h"

#include "editor/selectionhighlight.h"
#include "editorsettings/colorbox.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Returns a parentless label whose buddy is the control, so the letter after "&" in the caption
// moves focus to that control; the layout that receives the label takes ownership of it.
QLabel *buddyLabel(const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption);
    label->setBuddy(control);
    return label;
}

} // namespace

// Widgets are made without parents here: adding them to a layout that is installed on the page
// reparents them, so the page owns everything it shows.
QWidget *TPropertiesForm::createApplicationPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *terminal = new QGroupBox(QStringLiteral(" Terminal Position "));
    terminal->setObjectName(QStringLiteral("rgTerminalPosition"));
    auto *terminalRows = new QVBoxLayout(terminal);
    // Index i of this table is the index of rbTerminal[i], and object names run "rbTerminal0" to
    // "rbTerminal3" in the same order.
    const char *positions[4] = {"Terminal Top", "Terminal Bottom", "Terminal Left",
                                "Terminal Right"};
    // The four radio buttons share one group box as parent, so Qt makes them mutually exclusive
    // without a QButtonGroup.
    for (int i = 0; i < 4; ++i) {
        rbTerminal[i] = new QRadioButton(QLatin1String(positions[i]));
        rbTerminal[i]->setObjectName(QStringLiteral("rbTerminal%1").arg(i));
        terminalRows->addWidget(rbTerminal[i]);
    }
    column->addWidget(terminal);

    auto *communication = new QGroupBox(QStringLiteral(" Communication "));
    auto *communicationRows = new QVBoxLayout(communication);
    // These checkboxes get no handler, so toggling them changes nothing until their state is read
    // back from the control.
    cbAutoConnect = checkBox(QStringLiteral("Auto Connect to ESP"), "cbAutoConnect");
    cbFastUpload = checkBox(QStringLiteral("Fast File Upload"), "cbFastUpload");
    cbHideUpload = checkBox(QStringLiteral("Hide Upload communication"), "cbHideUpload");
    communicationRows->addWidget(cbAutoConnect);
    communicationRows->addWidget(cbFastUpload);
    communicationRows->addWidget(cbHideUpload);
    column->addWidget(communication);

    auto *main = new QGroupBox(QStringLiteral(" Main "));
    auto *mainRows = new QVBoxLayout(main);
    cbCheckForUpdates = checkBox(QStringLiteral("Check For Updates"), "cbCheckForUpdates");
    mainRows->addWidget(cbCheckForUpdates);
    column->addWidget(main);

    auto *explorer = new QGroupBox(QStringLiteral(" File Explorer "));
    auto *explorerRows = new QFormLayout(explorer);
    cbDblClick = new QComboBox;
    cbDblClick->setObjectName(QStringLiteral("cbDblClick"));
    // Item order is the combo index: 0 is "Run", 1 is "View", 2 is "Activate editor".
    cbDblClick->addItems(
        {QStringLiteral("Run"), QStringLiteral("View"), QStringLiteral("Activate editor")});
    explorerRows->addRow(buddyLabel(QStringLiteral("On Dbl Click"), cbDblClick), cbDblClick);
    column->addWidget(explorer);
    column->addStretch(1);
    return page;
}

QWidget *TPropertiesForm::createEditorPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *templates = new QHBoxLayout;
    cbTemplates = new QComboBox;
    cbTemplates->setObjectName(QStringLiteral("cbTemplates"));
    cbTemplates->setMinimumWidth(200);
    templates->addWidget(buddyLabel(QStringLiteral("Color Template:"), cbTemplates));
    templates->addWidget(cbTemplates);
    templates->addStretch(1);
    column->addLayout(templates);

    // Each sub-page is built inside addTab, so the order of these calls fixes the tab indexes:
    // Main 0, Gutter 1, Syntax 2, Additional 3.
    EditorPages = new QTabWidget;
    EditorPages->setObjectName(QStringLiteral("EditorPages"));
    EditorPages->addTab(createMainPage(), QStringLiteral("Main"));
    EditorPages->addTab(createGutterPage(), QStringLiteral("Gutter"));
    EditorPages->addTab(createSyntaxPage(), QStringLiteral("Syntax"));
    EditorPages->addTab(createAdditionalPage(), QStringLiteral("Additional"));
    column->addWidget(EditorPages);

    // The bar is still empty here, so connecting before any tab exists fires no change now; Qt
    // emits currentChanged when the first tab is added to an empty bar, which runs
    // cbxHighlighterSelectChange.
    cbxHighlighterSelect = new QTabBar;
    cbxHighlighterSelect->setObjectName(QStringLiteral("cbxHighlighterSelect"));
    cbxHighlighterSelect->setExpanding(false);
    connect(cbxHighlighterSelect, &QTabBar::currentChanged, this,
            &TPropertiesForm::cbxHighlighterSelectChange);
    column->addWidget(cbxHighlighterSelect);
    SynEditor = new QsciScintilla;
    SynEditor->setObjectName(QStringLiteral("SynEditor"));
    SynEditor->setUtf8(true);
    SynEditor->setMinimumHeight(180);
    // The highlighter is bound to the preview by reference, so SynEditor must exist first.
    fPreviewHighlight = new TSelectionHighlight(*SynEditor);
    connect(SynEditor, &QsciScintilla::cursorPositionChanged, this,
            &TPropertiesForm::previewCaretMoved);
    // Stretch factor 1 gives the preview all the spare height, while the combo row and the tab bar
    // keep their natural size.
    column->addWidget(SynEditor, 1);
    return page;
}

// Each colour box reports a user's pick through colorChosen, and the given member handler is
// called with no arguments; several boxes pass the same handler so that one method restyles the
// preview.
TColorBox *TPropertiesForm::colorBox(const char *name, void (TPropertiesForm::*changed)())
{
    auto *box = new TColorBox;
    box->setObjectName(QLatin1String(name));
    connect(box, &TColorBox::colorChosen, this, changed);
    return box;
}

// The range is set before the handler is connected: a new spin box holds 0, and setRange(1, 99)
// clamps it to 1 and emits valueChanged, which would otherwise call the handler while the form is
// half built.
QSpinBox *TPropertiesForm::spinBox(const char *name, int min, int max,
                                   void (TPropertiesForm::*changed)())
{
    auto *spin = new QSpinBox;
    spin->setObjectName(QLatin1String(name));
    spin->setRange(min, max);
    connect(spin, &QSpinBox::valueChanged, this, changed);
    return spin;
}

// With no handler given, the box is left unconnected. toggled fires for both user clicks and
// setChecked calls, so connected handlers also run when controls are filled from code.
QCheckBox *TPropertiesForm::checkBox(const QString &caption, const char *name,
                                     void (TPropertiesForm::*changed)())
{
    auto *check = new QCheckBox(caption);
    check->setObjectName(QLatin1String(name));
    if (changed)
        connect(check, &QCheckBox::toggled, this, changed);
    return check;
}

QWidget *TPropertiesForm::createMainPage()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    auto *colors = new QFormLayout;
    // All seven colour boxes and the line-spacing spin box on this page share setMainProperties,
    // so any of them reapplies the whole main look, not just its own value.
    const auto main = &TPropertiesForm::setMainProperties;
    cbColor = colorBox("cbColor", main);
    cbSelForeground = colorBox("cbSelForeground", main);
    cbSelBackground = colorBox("cbSelBackground", main);
    cbActiveLine = colorBox("cbActiveLine", main);
    colors->addRow(buddyLabel(QStringLiteral("&Color:"), cbColor), cbColor);
    colors->addRow(buddyLabel(QStringLiteral("Sel. &Foreground:"), cbSelForeground),
                   cbSelForeground);
    colors->addRow(buddyLabel(QStringLiteral("Sel. &Background:"), cbSelBackground),
                   cbSelBackground);
    colors->addRow(buddyLabel(QStringLiteral("Active Line:"), cbActiveLine), cbActiveLine);
    columns->addLayout(colors);

    auto *found = new QFormLayout;
    cbFoundFG = colorBox("cbFoundFG", main);
    cbFoundBG = colorBox("cbFoundBG", main);
    cbFoundBox = colorBox("cbFoundBox", main);
    found->addRow(buddyLabel(QStringLiteral("Found FG:"), cbFoundFG), cbFoundFG);
    found->addRow(buddyLabel(QStringLiteral("Found BG:"), cbFoundBG), cbFoundBG);
    found->addRow(buddyLabel(QStringLiteral("Found &Box"), cbFoundBox), cbFoundBox);
    btnFont = new QPushButton(QStringLiteral("Editor F&ont"));
    btnFont->setObjectName(QStringLiteral("btnFont"));
    connect(btnFont, &QPushButton::clicked, this, &TPropertiesForm::chooseFont);
    found->addRow(btnFont);
    // The range -99 to 99 lets line spacing be reduced as well as enlarged.
    spExtraLineSpacing = spinBox("spExtraLineSpacing", -99, 99, main);
    found->addRow(buddyLabel(QStringLiteral("E&xtra line spacing:"), spExtraLineSpacing),
                  spExtraLineSpacing);
    columns->addLayout(found);
    return page;
}

QWidget *TPropertiesForm::createGutterPage()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    auto *values = new QFormLayout;
    // Every gutter control, colour, sizes and switches alike, calls cbLineNumbersClick, so the
    // gutter is redrawn from all of them at once.
    const auto gutter = &TPropertiesForm::cbLineNumbersClick;
    cbGutterColor = colorBox("cbGutterColor", gutter);
    spGutterWidth = spinBox("spGutterWidth", 0, 100, gutter);
    spDigitCount = spinBox("spDigitCount", 1, 99, gutter);
    spLeftOffset = spinBox("spLeftOffset", 0, 100, gutter);
    spRightOffset = spinBox("spRightOffset", 1, 99, gutter);
    values->addRow(buddyLabel(QStringLiteral("Gutter &Color:"), cbGutterColor), cbGutterColor);
    values->addRow(buddyLabel(QStringLiteral("Gutter &Width:"), spGutterWidth), spGutterWidth);
    values->addRow(buddyLabel(QStringLiteral("&Digit Count:"), spDigitCount), spDigitCount);
    values->addRow(buddyLabel(QStringLiteral("L&eft Offset:"), spLeftOffset), spLeftOffset);
    values->addRow(buddyLabel(QStringLiteral("&Right Offset:"), spRightOffset), spRightOffset);
    columns->addLayout(values);
    auto *switches = new QVBoxLayout;
    cbLineNumbers = checkBox(QStringLiteral("Line &Numbers"), "cbLineNumbers", gutter);
    cbLeadingZeros = checkBox(QStringLiteral("&Leading Zeros"), "cbLeadingZeros", gutter);
    cbZeroStart = checkBox(QStringLiteral("&Zero Start"), "cbZeroStart", gutter);
    cbAutoSize = checkBox(QStringLiteral("Auto &Size"), "cbAutoSize", gutter);
    cbGutterVisible = checkBox(QStringLiteral("&Visible"), "cbGutterVisible", gutter);
    cbUseFontStyle = checkBox(QStringLiteral("&Use font style"), "cbUseFontStyle", gutter);
    for (QCheckBox *check :
         {cbLineNumbers, cbLeadingZeros, cbZeroStart, cbAutoSize, cbGutterVisible, cbUseFontStyle})
        switches->addWidget(check);
    switches->addStretch(1);
    columns->addLayout(switches);
    return page;
}

QWidget *TPropertiesForm::createSyntaxPage()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    auto *list = new QVBoxLayout;
    cbxAttrSelect = new QListWidget;
    cbxAttrSelect->setObjectName(QStringLiteral("cbxAttrSelect"));
    // Three columns of names, as many rows as fit.
    cbxAttrSelect->setFlow(QListView::TopToBottom);
    cbxAttrSelect->setWrapping(true);
    cbxAttrSelect->setResizeMode(QListView::Adjust);
    // With top-to-bottom flow and wrapping, names fill a column and then start the next one. Three
    // 150-pixel cells need 450 pixels, which fits inside the 460-pixel minimum width.
    cbxAttrSelect->setGridSize(QSize(150, 18));
    cbxAttrSelect->setMinimumWidth(460);
    // The row index is not passed to the handler, so cbxAttrSelectClick has to read the current
    // row itself; the signal also fires with -1 when the list is cleared.
    connect(cbxAttrSelect, &QListWidget::currentRowChanged, this,
            &TPropertiesForm::cbxAttrSelectClick);
    list->addWidget(buddyLabel(QStringLiteral("A&ttribute:"), cbxAttrSelect));
    list->addWidget(cbxAttrSelect);
    columns->addLayout(list, 1);

    auto *values = new QVBoxLayout;
    // Both colours and all four style switches call setHighLightAttributes, which applies them to
    // the attribute selected in the list.
    const auto attribute = &TPropertiesForm::setHighLightAttributes;
    cbForeground = colorBox("cbForeground", attribute);
    cbBackground = colorBox("cbBackground", attribute);
    values->addWidget(buddyLabel(QStringLiteral("&Foreground Color:"), cbForeground));
    values->addWidget(cbForeground);
    values->addWidget(buddyLabel(QStringLiteral("Bac&kground Color:"), cbBackground));
    values->addWidget(cbBackground);
    auto *style = new QGroupBox(QStringLiteral(" Style "));
    auto *styleRow = new QHBoxLayout(style);
    cbBold = checkBox(QStringLiteral("&B"), "cbBold", attribute);
    cbItalic = checkBox(QStringLiteral("&I"), "cbItalic", attribute);
    cbUnderline = checkBox(QStringLiteral("&U"), "cbUnderline", attribute);
    cbStrikeOut = checkBox(QStringLiteral("&S"), "cbStrikeOut", attribute);
    for (QCheckBox *check : {cbBold, cbItalic, cbUnderline, cbStrikeOut})
        styleRow->addWidget(check);
    values->addWidget(style);
    values->addStretch(1);
    columns->addLayout(values);
    return page;
}

QWidget *TPropertiesForm::createAdditionalPage()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    auto *edge = new QFormLayout;
    // The right-edge controls sit on this page but share the main page's handler, so they restyle
    // the preview together with the main colours.
    const auto main = &TPropertiesForm::setMainProperties;
    cbRightEdgeColor = colorBox("cbRightEdgeColor", main);
    spRightEdge = spinBox("spRightEdge", 0, 999, main);
    edge->addRow(buddyLabel(QStringLiteral("R.Edge Color:"), cbRightEdgeColor), cbRightEdgeColor);
    edge->addRow(buddyLabel(QStringLiteral("&Right Edge:"), spRightEdge), spRightEdge);
    columns->addLayout(edge);
    auto *switches = new QVBoxLayout;
    // As on the Application page, these three switches have no live handler; the preview does not
    // react to them.
    cbParamsInProposal = checkBox(QStringLiteral("Params in Code Proposal"), "cbParamsInProposal");
    cbSyntaxCheck = checkBox(QStringLiteral("Syntax Check"), "cbSyntaxCheck");
    cbHighlightText = checkBox(QStringLiteral("Highlight Text"), "cbHighlightText");
    for (QCheckBox *check : {cbParamsInProposal, cbSyntaxCheck, cbHighlightText})
        switches->addWidget(check);
    switches->addStretch(1);
    columns->addLayout(switches);
    return page;
}

QWidget *TPropertiesForm::createBottomBar()
{
    BottomBar = new QWidget;
    BottomBar->setObjectName(QStringLiteral("BottomBar"));
    // Mouse tracking is needed because, without it, the bar only gets MouseMove while a button is
    // held, and the hidden button could never appear on hover.
    BottomBar->setMouseTracking(true);
    // Routing the bar's events through this dialog lets eventFilter check the modifier keys on
    // each move over the bar.
    BottomBar->installEventFilter(this);
    auto *row = new QHBoxLayout(BottomBar);
    // The dialog's own margin is the bar's bottom edge: a second one would leave an empty strip.
    row->setContentsMargins(0, row->contentsMargins().top(), 0, 0);
    btnSaveScheme = new QPushButton(QStringLiteral("Save As..."));
    btnSaveScheme->setObjectName(QStringLiteral("btnSaveScheme"));
    // The scheme button starts hidden; only eventFilter shows it, and nothing here hides it again.
    btnSaveScheme->hide();
    connect(btnSaveScheme, &QPushButton::clicked, this, &TPropertiesForm::btnSaveSchemeClick);
    btnSave = new QPushButton(QStringLiteral("Save"));
    // The Save button keeps the object name "BitBtn1", which matches its handler BitBtn1Click, so
    // lookups by name must use that string and not "btnSave".
    btnSave->setObjectName(QStringLiteral("BitBtn1"));
    connect(btnSave, &QPushButton::clicked, this, &TPropertiesForm::BitBtn1Click);
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &TPropertiesForm::btnCancelClick);
    // The row puts the scheme button at the far left, and the stretch pushes Save and Cancel to
    // the right edge.
    row->addWidget(btnSaveScheme);
    row->addStretch(1);
    row->addWidget(btnSave);
    row->addWidget(btnCancel);
    return BottomBar;
}

bool TPropertiesForm::eventFilter(QObject *watched, QEvent *event)
{
    // The scheme's "Save As..." shows for a mouse over the bar with Ctrl+Shift or Ctrl+Alt.
    if (watched == BottomBar && event->type() == QEvent::MouseMove) {
        // The cast is valid because the type was checked as MouseMove above.
        const Qt::KeyboardModifiers keys = static_cast<QMouseEvent *>(event)->modifiers();
        // Ctrl is required, plus at least one of Shift or Alt. For example, Ctrl+Shift or
        // Ctrl+Alt+Shift shows the button, while Ctrl alone or Shift+Alt without Ctrl does
        // nothing.
        if ((keys & Qt::ControlModifier) && (keys & (Qt::ShiftModifier | Qt::AltModifier)))
            btnSaveScheme->show();
    }
    // The filter never consumes an event: every event, including the checked mouse move, goes on
    // to the base class and reaches the bar as usual.
    return QDialog::eventFilter(watched, event);
}
