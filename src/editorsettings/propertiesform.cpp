/*
 * Runs the settings dialog. The constructor makes one lexer per highlighter kind under the dialog,
 * loads the stored highlighter colours and section "Editor" into the preview editor SynEditor, and
 * gives it the current editor's gutter; a timer fills the controls later. Handlers copy control
 * values into SynEditor's look or the shown lexer's TLexerColors and restyle the preview, while
 * inSet keeps them from reacting to values the code sets itself. OK saves to the main settings
 * file, Cancel writes nothing, and schemes load and save as separate ini files.
 */
#include "propertiesform.h"

#include "editor/editorlexer.h"
#include "editor/highlighterchoice.h"
#include "editor/selectionhighlight.h"
#include "editorsettings/colorbox.h"
#include "editorsettings/colorschemes.h"
#include "editorsettings/commandsdatamodule.h"
#include "editorsettings/editorappearance.h"
#include "editorsettings/lexerattributes.h"
#include "editorsettings/lexercolors.h"
#include "editorsettings/qtcolors.h"
#include "platform/apppaths.h"
#include "platform/formplacement.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/settingsvalues.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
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
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// The highlighter kinds the dialog carries, in the order it makes them.
const THighlighterKind dialogKinds[] = {hlLua,  hlCpp,        hlPython, hlPerl,
                                        hlHtml, hlJavaScript, hlCss};

// The tab chosen when the file's highlighter is none of the dialog's.
const QString noHighlighterLanguage = QStringLiteral("Lua");

} // namespace

TPropertiesForm::TPropertiesForm(QsciScintilla *currentEditor, const QString &fileName,
                                 const TProgramSettings &values, QWidget *parent)
    : QDialog(parent), fValues(values), prop_colorTextSelect(values.highlight)
{
    setObjectName(QStringLiteral("PropertiesForm"));
    setWindowTitle(QStringLiteral("Settings"));
    setModal(true);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(10);
    // Each lexer is made with the dialog as parent, and fHighlighters is then gathered from the
    // dialog.
    for (THighlighterKind kind : dialogKinds)
        createEditorLexer(kind, font, this);
    fHighlighters = TCommandsDataModule::storedHighlightersOf(*this);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(createApplicationPage(), QStringLiteral("Application"));
    PageControl1->addTab(createEditorPage(), QStringLiteral("Editor"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(createBottomBar());
    resize(760, 640);
    LoadFormPlacement(*this);

    // The stored look: the highlighters' colours and section "Editor" into the preview.
    const TIniFile settings(appPaths().mainIniFile);
    // Highlighter colours load before section "Editor", into the dialog's lexers and the preview.
    TCommandsDataModule::LoadSynHighlightFromIni(*this, &settings);
    TCommandsDataModule::LoadEditorFromIni(*SynEditor, &settings);
    PageControl1->setCurrentIndex(0);
    EditorPages->setCurrentIndex(0);
    // Each tab reads as the user knows the language and keeps its settings name as data.
    for (QsciLexer *lexer : std::as_const(fHighlighters)) {
        // shownHighlighter and fillControls find lexers by this data, not by the tab text, so
        // "C/C++" still maps to "CandCPlusPlus".
        const int tab = cbxHighlighterSelect->addTab(TLexerAttributes::displayNameOf(*lexer));
        cbxHighlighterSelect->setTabData(tab, TLexerAttributes::languageOf(*lexer));
    }

    // Without a document a fresh editor with the stored look lends its gutter.
    if (!currentEditor) {
        fTemporaryEditor = new QsciScintilla();
        TCommandsDataModule::LoadEditorFromIni(*fTemporaryEditor, &settings);
        currentEditor = fTemporaryEditor;
    }
    // Only the eleven gutter fields come from the lender; font, colours and margins stay as the
    // stored settings made them in the preview.
    const TEditorSettings lender = TEditorAppearance::current(*currentEditor);
    TEditorSettings preview = TEditorAppearance::current(*SynEditor);
    preview.gutterColor = lender.gutterColor;
    preview.gutterAutoSize = lender.gutterAutoSize;
    preview.gutterVisible = lender.gutterVisible;
    preview.gutterLeadingZeros = lender.gutterLeadingZeros;
    preview.gutterShowLineNumbers = lender.gutterShowLineNumbers;
    preview.gutterUseFontStyle = lender.gutterUseFontStyle;
    preview.gutterZeroStart = lender.gutterZeroStart;
    preview.gutterDigitCount = lender.gutterDigitCount;
    preview.gutterWidth = lender.gutterWidth;
    preview.gutterLeftOffset = lender.gutterLeftOffset;
    preview.gutterRightOffset = lender.gutterRightOffset;
    TEditorAppearance::apply(*SynEditor, preview);
    // lender is a copy, so the temporary editor can go once its values were read.
    delete fTemporaryEditor;

    ActiveLang = noHighlighterLanguage;
    const THighlighterKind kind = THighlighterChoice::GetHighlighterForFile(fileName);
    // A probe lexer without parent gives the file's language name and is deleted at once; a kind
    // with no lexer leaves "Lua".
    if (QsciLexer *probe = createEditorLexer(kind, font, nullptr)) {
        const QString language = TLexerAttributes::languageOf(*probe);
        delete probe;
        for (QsciLexer *lexer : std::as_const(fHighlighters)) {
            // The language is taken only when the dialog has a lexer for it, so the tab to select
            // exists.
            if (TLexerAttributes::languageOf(*lexer) == language)
                ActiveLang = language;
        }
    }
    // Filling waits for the event loop, after the constructor has returned.
    QTimer::singleShot(FillDelay, this, &TPropertiesForm::fillControls);
}

TPropertiesForm::~TPropertiesForm()
{
    // The preview lets go of its highlighter before the highlighters go.
    SynEditor->setLexer(nullptr);
}

// --- filling ---

void TPropertiesForm::fillControls()
{
    // inSet silences the handlers while the controls are set from stored values.
    inSet = true;
    fillFromPreview();
    cbTemplates->clear();
    cbTemplates->addItems(TColorSchemes::list());
    cbTemplates->setCurrentIndex(0);
    for (int i = 0; i < cbxHighlighterSelect->count(); ++i) {
        // Tab data is compared without case; if several tabs match, the last one stays selected.
        if (cbxHighlighterSelect->tabData(i).toString().compare(ActiveLang, Qt::CaseInsensitive) ==
            0)
            cbxHighlighterSelect->setCurrentIndex(i);
    }
    // inSet is dropped for one call because cbxHighlighterSelectChange returns at once while it is
    // set; the call puts the lexer and its sample into the preview and lists the attributes.
    inSet = false;
    cbxHighlighterSelectChange();
    inSet = true;
    cbAutoConnect->setChecked(fValues.autoConnect);
    cbFastUpload->setChecked(fValues.fastUpload);
    cbHideUpload->setChecked(fValues.hideUpload);
    cbCheckForUpdates->setChecked(fValues.checkForUpdates);
    cbParamsInProposal->setChecked(fValues.paramsInProposal);
    cbSyntaxCheck->setChecked(fValues.syntaxCheck);
    cbHighlightText->setChecked(fValues.highlight.visible);
    // A stored position outside 0 to 3 leaves the radio buttons as they are.
    if (fValues.terminalPosition >= 0 && fValues.terminalPosition < 4)
        rbTerminal[fValues.terminalPosition]->setChecked(true);
    // Out-of-range values are clamped: 5 selects item 2, -1 selects item 0.
    cbDblClick->setCurrentIndex(qBound(0, fValues.fileManagerDblClick, 2));
    inSet = false;
    // The change handler joins only now: filling the list chose nothing.
    connect(cbTemplates, &QComboBox::currentIndexChanged, this,
            &TPropertiesForm::selectedTempleateChange);
    fFilled = true;
}

void TPropertiesForm::fillFromPreview()
{
    // The previous inSet is restored, so a call from within fillControls leaves handlers silenced
    // and a call from selectedTempleateChange leaves them active.
    const bool wasInSet = inSet;
    inSet = true;
    // The controls mirror what the preview shows now, not the stored file.
    const TEditorSettings look = TEditorAppearance::current(*SynEditor);
    cbColor->setColorValue(look.color);
    cbSelForeground->setColorValue(look.selectedForeground);
    cbSelBackground->setColorValue(look.selectedBackground);
    cbActiveLine->setColorValue(look.activeLineColor);
    // The occurrence colours come from prop_colorTextSelect, which the preview editor does not
    // hold.
    cbFoundFG->setColorValue(prop_colorTextSelect.foreground);
    cbFoundBG->setColorValue(prop_colorTextSelect.background);
    cbFoundBox->setColorValue(prop_colorTextSelect.box);
    btnFont->setText(look.font + QLatin1Char(' ') + QString::number(look.fontSize));
    spExtraLineSpacing->setValue(look.extraLineSpacing);
    cbGutterColor->setColorValue(look.gutterColor);
    spGutterWidth->setValue(look.gutterWidth);
    spDigitCount->setValue(look.gutterDigitCount);
    spLeftOffset->setValue(look.gutterLeftOffset);
    spRightOffset->setValue(look.gutterRightOffset);
    cbLineNumbers->setChecked(look.gutterShowLineNumbers);
    cbLeadingZeros->setChecked(look.gutterLeadingZeros);
    cbZeroStart->setChecked(look.gutterZeroStart);
    cbAutoSize->setChecked(look.gutterAutoSize);
    cbGutterVisible->setChecked(look.gutterVisible);
    cbUseFontStyle->setChecked(look.gutterUseFontStyle);
    cbRightEdgeColor->setColorValue(look.rightEdgeColor);
    spRightEdge->setValue(look.rightEdge);
    showHighlightColors();
    inSet = wasInSet;
}

QsciLexer *TPropertiesForm::shownHighlighter() const
{
    // With no tab or no matching language the result is null, and callers skip their lexer work.
    const QString language =
        cbxHighlighterSelect->tabData(cbxHighlighterSelect->currentIndex()).toString();
    for (QsciLexer *lexer : fHighlighters) {
        if (TLexerAttributes::languageOf(*lexer) == language)
            return lexer;
    }
    return nullptr;
}

void TPropertiesForm::showAttribute()
{
    const bool wasInSet = inSet;
    inSet = true;
    QsciLexer *lexer = shownHighlighter();
    const QListWidgetItem *item = cbxAttrSelect->currentItem();
    const TSyntaxAttribute *attribute =
        lexer && item ? TLexerColors::of(*lexer).colors().attribute(item->text()) : nullptr;
    for (QWidget *control :
         {static_cast<QWidget *>(cbForeground), static_cast<QWidget *>(cbBackground),
          static_cast<QWidget *>(cbBold), static_cast<QWidget *>(cbItalic),
          static_cast<QWidget *>(cbUnderline), static_cast<QWidget *>(cbStrikeOut)})
        control->setEnabled(attribute != nullptr);
    // Without an attribute the six controls are disabled and keep their last values.
    if (attribute) {
        cbForeground->setColorValue(attribute->foreground);
        cbBackground->setColorValue(attribute->background);
        cbBold->setChecked(attribute->style & fsBold);
        cbItalic->setChecked(attribute->style & fsItalic);
        cbUnderline->setChecked(attribute->style & fsUnderline);
        cbStrikeOut->setChecked(attribute->style & fsStrikeOut);
    }
    inSet = wasInSet;
}

void TPropertiesForm::restylePreview()
{
    // The preview's current settings supply the font and the colours an attribute's none stands
    // for.
    if (QsciLexer *lexer = SynEditor->lexer())
        TLexerColors::of(*lexer).restyle(TEditorAppearance::current(*SynEditor));
}

void TPropertiesForm::showHighlightColors()
{
    // The preview marks the selection's other occurrences whatever the switch says.
    fPreviewHighlight->setColors(QtColors::toColor(prop_colorTextSelect.box),
                                 QtColors::toColor(prop_colorTextSelect.foreground),
                                 QtColors::toColor(prop_colorTextSelect.background));
}

// --- event handlers ---

void TPropertiesForm::setMainProperties()
{
    if (inSet)
        return;
    // Only the colour, line-spacing and right-margin fields are overwritten; font and gutter keep
    // what SynEditor shows.
    TEditorSettings look = TEditorAppearance::current(*SynEditor);
    look.color = cbColor->colorValue();
    look.selectedForeground = cbSelForeground->colorValue();
    look.selectedBackground = cbSelBackground->colorValue();
    look.activeLineColor = cbActiveLine->colorValue();
    look.rightEdgeColor = cbRightEdgeColor->colorValue();
    look.extraLineSpacing = spExtraLineSpacing->value();
    look.rightEdge = spRightEdge->value();
    prop_colorTextSelect.foreground = cbFoundFG->colorValue();
    prop_colorTextSelect.background = cbFoundBG->colorValue();
    prop_colorTextSelect.box = cbFoundBox->colorValue();
    TEditorAppearance::apply(*SynEditor, look);
    showHighlightColors();
}

void TPropertiesForm::cbLineNumbersClick()
{
    if (inSet)
        return;
    // Every gutter control is read, not only the line-number box, and the rest of the look is
    // kept.
    TEditorSettings look = TEditorAppearance::current(*SynEditor);
    look.gutterColor = cbGutterColor->colorValue();
    look.gutterWidth = spGutterWidth->value();
    look.gutterDigitCount = spDigitCount->value();
    look.gutterLeftOffset = spLeftOffset->value();
    look.gutterRightOffset = spRightOffset->value();
    look.gutterShowLineNumbers = cbLineNumbers->isChecked();
    look.gutterLeadingZeros = cbLeadingZeros->isChecked();
    look.gutterZeroStart = cbZeroStart->isChecked();
    look.gutterAutoSize = cbAutoSize->isChecked();
    look.gutterVisible = cbGutterVisible->isChecked();
    look.gutterUseFontStyle = cbUseFontStyle->isChecked();
    TEditorAppearance::apply(*SynEditor, look);
}

void TPropertiesForm::setHighLightAttributes()
{
    QsciLexer *lexer = shownHighlighter();
    const QListWidgetItem *item = cbxAttrSelect->currentItem();
    if (inSet || !lexer || !item)
        return;
    // Checked boxes add their bits: bold and underline give 1 | 4 = 5.
    const int style = (cbBold->isChecked() ? fsBold : 0) | (cbItalic->isChecked() ? fsItalic : 0) |
                      (cbUnderline->isChecked() ? fsUnderline : 0) |
                      (cbStrikeOut->isChecked() ? fsStrikeOut : 0);
    // The arguments are name, background, foreground and style; setAttribute ignores a name the
    // lexer's colours do not have.
    TLexerColors::of(*lexer).setAttribute(
        {item->text(), cbBackground->colorValue(), cbForeground->colorValue(), style});
    restylePreview();
}

void TPropertiesForm::cbxAttrSelectClick()
{
    showAttribute();
}

void TPropertiesForm::cbxHighlighterSelectChange()
{
    if (inSet)
        return;
    // inSet stays set while the list is cleared and refilled, so the attribute handlers do not
    // write into the colours meanwhile.
    inSet = true;
    QsciLexer *lexer = shownHighlighter();
    SynEditor->setLexer(lexer);
    restylePreview();
    SynEditor->setText(lexer ? TLexerAttributes::sampleSource(*lexer) : QString());
    cbxAttrSelect->clear();
    if (lexer) {
        // The list follows the order of TLexerAttributes::of, since the colours start from its
        // defaults.
        for (const TSyntaxAttribute &attribute : TLexerColors::of(*lexer).colors().attributes)
            cbxAttrSelect->addItem(attribute.name);
    }
    cbxAttrSelect->setCurrentRow(0);
    inSet = false;
    showAttribute();
}

void TPropertiesForm::previewCaretMoved()
{
    QsciLexer *lexer = shownHighlighter();
    // The caret only picks attributes while the preview shows the selected tab's lexer.
    if (!lexer || SynEditor->lexer() != lexer)
        return;
    // The style number at the caret's position is looked up in the lexer's attributes, falling
    // back to the whitespace one.
    const long position = SynEditor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const int style = int(SynEditor->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, position));
    const QString name = TLexerAttributes::attributeForStyle(*lexer, style);
    const QList<QListWidgetItem *> items = cbxAttrSelect->findItems(name, Qt::MatchExactly);
    // An empty or unlisted name leaves the selection unchanged.
    if (!items.isEmpty())
        cbxAttrSelect->setCurrentItem(items.first());
}

void TPropertiesForm::selectedTempleateChange()
{
    const QString name = cbTemplates->currentText();
    const QString file = TColorSchemes::fileOf(name);
    // An empty choice or a name without a file does nothing.
    if (name.isEmpty() || !QFileInfo(file).isFile())
        return;
    const TIniFile scheme(file);
    TCommandsDataModule::LoadEditorFromIni(*SynEditor, &scheme);
    TCommandsDataModule::LoadSynHighlightFromIni(*this, &scheme);
    // The scheme's colours load into a copy, and only box, foreground and background are taken, so
    // the "Highlight Text" switch stays as it was.
    TAdditionalColors colors = prop_colorTextSelect;
    TCommandsDataModule::LoadAdditionalColorsFromIni(colors, &scheme);
    prop_colorTextSelect.box = colors.box;
    prop_colorTextSelect.foreground = colors.foreground;
    prop_colorTextSelect.background = colors.background;
    // The lexer is restyled for the newly loaded editor look first, then the controls and the
    // attribute boxes are refilled from it.
    restylePreview();
    fillFromPreview();
    showAttribute();
}

void TPropertiesForm::chooseFont()
{
    TEditorSettings look = TEditorAppearance::current(*SynEditor);
    // The font dialog starts from the stored family, size and style bits and offers monospaced
    // fonts only.
    QFont font = QtColors::styled(QFont(look.font, look.fontSize), look.fontStyle);
    bool chosen = false;
    font = QFontDialog::getFont(&chosen, font, this, QStringLiteral("Editor Font"),
                                QFontDialog::MonospacedFonts);
    if (!chosen)
        return;
    look.font = font.family();
    // pointSize() is -1 for a font sized in pixels, so the old size is kept then.
    look.fontSize = font.pointSize() > 0 ? font.pointSize() : look.fontSize;
    look.fontStyle = QtColors::styleOf(font);
    TEditorAppearance::apply(*SynEditor, look);
    btnFont->setText(look.font + QLatin1Char(' ') + QString::number(look.fontSize));
    // setMainProperties then lays the colour controls over the look with the new font.
    setMainProperties();
}

void TPropertiesForm::btnSaveSchemeClick()
{
    QString name;
    // Nothing is saved when the query is cancelled or the title is empty.
    if (!MyInputQuery(QStringLiteral("Save As..."), QStringLiteral("Title"), name, true) ||
        name.isEmpty())
        return;
    const QString folder = TColorSchemes::folder();
    // The scheme folder is created when missing.
    QDir().mkpath(folder);
    TIniFile scheme(TColorSchemes::fileOf(name, folder));
    TCommandsDataModule::SaveEditorToIni(*SynEditor, &scheme);
    TCommandsDataModule::SaveSynHighlightToIni(*this, &scheme);
    TAdditionalColors colors = prop_colorTextSelect;
    // Unlike loading, saving a scheme stores the "Highlight Text" switch as the box shows it.
    colors.visible = cbHighlightText->isChecked();
    TCommandsDataModule::SaveAdditionalColorsToIni(colors, &scheme);
    // A false result from UpdateFile shows an error naming the file, and no "Done" follows.
    if (!scheme.UpdateFile()) {
        MyMessageDlg(QStringLiteral("Cannot create file \"") + scheme.fileName() +
                         QStringLiteral("\"."),
                     TMsgDlgType::Error, TMsgDlgButtons::OK);
        return;
    }
    MyShowMessage(QStringLiteral("Done"));
}

void TPropertiesForm::BitBtn1Click()
{
    fValues.autoConnect = cbAutoConnect->isChecked();
    fValues.fastUpload = cbFastUpload->isChecked();
    fValues.hideUpload = cbHideUpload->isChecked();
    fValues.checkForUpdates = cbCheckForUpdates->isChecked();
    fValues.paramsInProposal = cbParamsInProposal->isChecked();
    fValues.syntaxCheck = cbSyntaxCheck->isChecked();
    // With no radio button checked the stored position stays.
    for (int i = 0; i < 4; ++i) {
        if (rbTerminal[i]->isChecked())
            fValues.terminalPosition = i;
    }
    fValues.fileManagerDblClick = cbDblClick->currentIndex();
    // prop_colorTextSelect carries the colours edited in the dialog, with the switch taken from
    // its box.
    fValues.highlight = prop_colorTextSelect;
    fValues.highlight.visible = cbHighlightText->isChecked();

    TEditorSettings look = TEditorAppearance::current(*SynEditor);
    // The line-number box is written into the preview's look before the section is saved from it.
    look.gutterShowLineNumbers = cbLineNumbers->isChecked();
    TEditorAppearance::apply(*SynEditor, look);
    TIniFile settings(appPaths().mainIniFile);
    TCommandsDataModule::SaveSynHighlightToIni(*this, &settings);
    TCommandsDataModule::SaveEditorToIni(*SynEditor, &settings);
    TCommandsDataModule::SaveAdditionalColorsToIni(fValues.highlight, &settings);
    // The dialog's place is kept with the settings; Cancel writes nothing.
    SaveFormPlacement(*this, &settings);
    // Every section goes into one TIniFile before saveSettingsFile gets it; accept then ends the
    // dialog.
    saveSettingsFile(settings);
    accept();
}

void TPropertiesForm::btnCancelClick()
{
    // Cancel saves nothing; the edits live only in the dialog's lexers, preview and fields.
    reject();
}
