#pragma once

#include "editorsettings/programsettings.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QWidget;
class QsciLexer;
class QsciScintilla;
class TColorBox;
class TSelectionHighlight;
struct TEditorSettings;

// The modal "Settings" dialog: the program-wide switches on page "Application", and the editor
// look on page "Editor", edited on a live preview with a highlighter of each kind. A colour
// scheme can be loaded into the preview; "Save" writes everything to the settings file, "Cancel"
// writes nothing.
class TPropertiesForm : public QDialog
{
    Q_OBJECT
public:
    // Controls are filled this long after the dialog was made.
    static constexpr int FillDelay = 20;

    // currentEditor is the current document's control (null without one) and fileName its file:
    // the preview takes the editor's gutter, and the highlighter of the file's kind is shown
    // first ("Lua" when there is none).
    TPropertiesForm(QsciScintilla *currentEditor, const QString &fileName,
                    const TProgramSettings &values, QWidget *parent = nullptr);
    ~TPropertiesForm() override;

    // The switches as the dialog left them ("Save" copies the controls into them).
    const TProgramSettings &values() const { return fValues; }
    bool filled() const { return fFilled; }

    QsciScintilla *SynEditor;
    QString ActiveLang;
    QList<QsciLexer *> fHighlighters;

    QTabWidget *PageControl1;
    QTabWidget *EditorPages;
    // Page "Application".
    QRadioButton *rbTerminal[4];
    QCheckBox *cbAutoConnect, *cbFastUpload, *cbHideUpload, *cbCheckForUpdates;
    QComboBox *cbDblClick;
    // Page "Editor".
    QComboBox *cbTemplates;
    TColorBox *cbColor, *cbSelForeground, *cbSelBackground, *cbActiveLine, *cbFoundFG, *cbFoundBG,
        *cbFoundBox;
    QPushButton *btnFont;
    QSpinBox *spExtraLineSpacing;
    TColorBox *cbGutterColor;
    QSpinBox *spGutterWidth, *spDigitCount, *spLeftOffset, *spRightOffset;
    QCheckBox *cbLineNumbers, *cbLeadingZeros, *cbZeroStart, *cbAutoSize, *cbGutterVisible,
        *cbUseFontStyle;
    QListWidget *cbxAttrSelect;
    TColorBox *cbForeground, *cbBackground;
    QCheckBox *cbBold, *cbItalic, *cbUnderline, *cbStrikeOut;
    TColorBox *cbRightEdgeColor;
    QSpinBox *spRightEdge;
    QCheckBox *cbParamsInProposal, *cbSyntaxCheck, *cbHighlightText;
    QTabBar *cbxHighlighterSelect;
    QWidget *BottomBar;
    QPushButton *btnSave, *btnCancel, *btnSaveScheme;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createApplicationPage();
    QWidget *createEditorPage();
    QWidget *createMainPage();
    QWidget *createGutterPage();
    QWidget *createSyntaxPage();
    QWidget *createAdditionalPage();
    QWidget *createBottomBar();
    TColorBox *colorBox(const char *name, void (TPropertiesForm::*changed)());
    QSpinBox *spinBox(const char *name, int min, int max, void (TPropertiesForm::*changed)());
    QCheckBox *checkBox(const QString &caption, const char *name,
                        void (TPropertiesForm::*changed)() = nullptr);

    void fillControls();
    void fillFromPreview();
    void showAttribute();
    QsciLexer *shownHighlighter() const;
    void restylePreview();
    void showHighlightColors();

    // Event handlers.
    void setMainProperties();
    void cbLineNumbersClick();
    void setHighLightAttributes();
    void cbxAttrSelectClick();
    void cbxHighlighterSelectChange();
    void selectedTempleateChange();
    void btnSaveSchemeClick();
    void BitBtn1Click();
    void btnCancelClick();
    void chooseFont();
    void previewCaretMoved();

    TProgramSettings fValues;
    TAdditionalColors prop_colorTextSelect;
    TSelectionHighlight *fPreviewHighlight;
    QPointer<QsciScintilla> fTemporaryEditor;
    bool inSet = false;
    bool fFilled = false;
};
