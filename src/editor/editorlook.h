#pragma once

class QsciScintilla;

// Gives text editor controls the user's stored look: font, colours, gutter and options, the
// colours of their highlighter and of the selected text's other occurrences. The program
// installs one; without it a control keeps the look it was made with.
class IEditorLook
{
public:
    virtual ~IEditorLook() = default;
    virtual void applyStoredLook(QsciScintilla &control) = 0;

    static IEditorLook *&installed()
    {
        static IEditorLook *look = nullptr;
        return look;
    }
};

// Run when a control is made and whenever it gets another highlighter.
inline void applyStoredLook(QsciScintilla &control)
{
    if (IEditorLook *look = IEditorLook::installed())
        look->applyStoredLook(control);
}
