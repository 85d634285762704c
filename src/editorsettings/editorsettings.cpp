/*
 * Binds each key of section "Editor" to a TEditorSettings member through one table of member
 * pointers, so read, write and keyOrder all walk the same list in the same order. The variant's
 * alternative picks the ini call (string, integer or bool), and an integer key's mask is applied
 * both when it is read and when it is written.
 */
#include "editorsettings.h"

#include "platform/inifile.h"

#include <QStringList>
#include <variant>

namespace
{

using TMember =
    std::variant<QString TEditorSettings::*, int TEditorSettings::*, bool TEditorSettings::*>;

// A key with no mask given keeps -1, whose bits are all set, so its integer passes unchanged.
struct TKey {
    const char *name;
    TMember member;
    int mask = -1; // the bits of an integer that are read and written
};

// The section's keys in the order they are written and read. The right-margin colour comes
// twice, as the settings files have always had it.
const TKey keys[] = {
    {"Font", &TEditorSettings::font},
    {"Font.Size", &TEditorSettings::fontSize},
    {"Font.Style", &TEditorSettings::fontStyle, fontStyleMask},
    {"Font.Color", &TEditorSettings::fontColor},
    {"Options", &TEditorSettings::options, editorOptionsMask},
    {"Color", &TEditorSettings::color},
    {"ActiveLineColor", &TEditorSettings::activeLineColor},
    {"SelectedColor.Background", &TEditorSettings::selectedBackground},
    {"SelectedColor.Foreground", &TEditorSettings::selectedForeground},
    {"RightEdgeColor", &TEditorSettings::rightEdgeColor},
    {"ExtraLineSpacing", &TEditorSettings::extraLineSpacing},
    {"RightEdge", &TEditorSettings::rightEdge},
    {"RightEdgeColor", &TEditorSettings::rightEdgeColor},
    {"Gutter.Color", &TEditorSettings::gutterColor},
    {"Gutter.AutoSize", &TEditorSettings::gutterAutoSize},
    {"Gutter.Visible", &TEditorSettings::gutterVisible},
    {"Gutter.LeadingZeros", &TEditorSettings::gutterLeadingZeros},
    {"Gutter.ShowLineNumbers", &TEditorSettings::gutterShowLineNumbers},
    {"Gutter.UseFontStyle", &TEditorSettings::gutterUseFontStyle},
    {"Gutter.ZeroStart", &TEditorSettings::gutterZeroStart},
    {"Gutter.DigitCount", &TEditorSettings::gutterDigitCount},
    {"Gutter.Width", &TEditorSettings::gutterWidth},
    {"Gutter.LeftOffset", &TEditorSettings::gutterLeftOffset},
    {"Gutter.RightOffset", &TEditorSettings::gutterRightOffset},
};

// Built once from TEditorSettings::Section and used as the section of every read and write.
const QString section = QLatin1String(TEditorSettings::Section);

} // namespace

void TEditorSettings::read(const TIniFile &ini)
{
    // Whatever the editor marked before, a section without the key leaves the line unmarked.
    activeLineColor = ColorValues::clNone;
    for (const TKey &key : keys) {
        const QString name = QLatin1String(key.name);
        if (auto text = std::get_if<QString TEditorSettings::*>(&key.member)) {
            this->*(*text) = ini.ReadString(section, name, this->*(*text));
        } else if (auto number = std::get_if<int TEditorSettings::*>(&key.member)) {
            // Each member's current value is the default, so a missing key keeps it; the second
            // "RightEdgeColor" therefore reads the same key with the first read's result as
            // default.
            const int value = ini.ReadInteger(section, name, this->*(*number));
            // Font.Style 19 masked with fontStyleMask 15 gives 3, bold and italic.
            this->*(*number) = value & key.mask;
        } else if (auto flag = std::get_if<bool TEditorSettings::*>(&key.member)) {
            this->*(*flag) = ini.ReadBool(section, name, this->*(*flag));
        }
    }
}

void TEditorSettings::write(TIniFile &ini) const
{
    for (const TKey &key : keys) {
        const QString name = QLatin1String(key.name);
        // Integers are masked on the way out too, so a member set outside read still writes only
        // its kept bits.
        if (auto text = std::get_if<QString TEditorSettings::*>(&key.member))
            ini.WriteString(section, name, this->*(*text));
        else if (auto number = std::get_if<int TEditorSettings::*>(&key.member))
            ini.WriteInteger(section, name, this->*(*number) & key.mask);
        else if (auto flag = std::get_if<bool TEditorSettings::*>(&key.member))
            ini.WriteBool(section, name, this->*(*flag));
    }
}

// One name per table entry, so "RightEdgeColor" appears twice.
QStringList TEditorSettings::keyOrder()
{
    QStringList names;
    for (const TKey &key : keys)
        names.append(QLatin1String(key.name));
    return names;
}
