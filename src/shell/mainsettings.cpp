/*
 * Reads and writes the main window's layout and the program's on/off switches in a settings file.
 * Layout keys and four switches live in section "Main" as integers, and the four search options
 * live in "Search" as booleans. On load, a missing key keeps the field's current value, with three
 * exceptions: the status bar defaults to on, the panel size defaults by orientation, and the
 * search options default to false.
 */
#include "mainsettings.h"

#include "platform/inifile.h"

namespace
{

const QString mainSection = QStringLiteral("Main");
const QString searchSection = QStringLiteral("Search");

constexpr int smallestPanel = 10;
constexpr int panelInsteadOfTooSmall = 30;

// The current value becomes 1 or 0 as the default, so a missing key leaves the switch as it was. A
// stored 2 reads as off.
bool readOnWhenOne(const TIniFile &ini, const char *key, bool current)
{
    return ini.ReadInteger(mainSection, QLatin1String(key), current ? 1 : 0) == 1;
}

void writeOneOrZero(TIniFile &ini, const char *key, bool on)
{
    ini.WriteInteger(mainSection, QLatin1String(key), on ? 1 : 0);
}

} // namespace

void TLayoutSettings::load(const TIniFile &ini)
{
    // Only a stored 0 turns the status bar off; any other number, or a missing key, leaves it on.
    showStatusbar = ini.ReadInteger(mainSection, QStringLiteral("ShowStatusbar"), 1) != 0;
    orientation =
        ini.ReadInteger(mainSection, QStringLiteral("communicationPanel.Orientation"), orientation);
    fileManagerSize =
        ini.ReadInteger(mainSection, QStringLiteral("fileManager.Size"), fileManagerSize);
    // The orientation is read just before this, so the size default follows the stored
    // orientation, not the value held before loading.
    const int sizeDefault = (orientation == 2 || orientation == 3) ? 350 : 200;
    communicationPanelSize =
        ini.ReadInteger(mainSection, QStringLiteral("communicationPanel.Size"), sizeDefault);
    // Only a lower bound is enforced; large sizes are kept as read.
    if (communicationPanelSize < smallestPanel)
        communicationPanelSize = panelInsteadOfTooSmall;
    fileManagerDblClick =
        ini.ReadInteger(mainSection, QStringLiteral("fileManager.DblClick"), fileManagerDblClick);
}

// The status bar key is read by load but not written here.
void TLayoutSettings::save(TIniFile &ini) const
{
    ini.WriteInteger(mainSection, QStringLiteral("communicationPanel.Size"),
                     communicationPanelSize);
    ini.WriteInteger(mainSection, QStringLiteral("fileManager.Size"), fileManagerSize);
    ini.WriteInteger(mainSection, QStringLiteral("communicationPanel.Orientation"), orientation);
    ini.WriteInteger(mainSection, QStringLiteral("fileManager.DblClick"), fileManagerDblClick);
}

void TProgramSwitches::load(const TIniFile &ini)
{
    gbSearchBackwards = ini.ReadBool(searchSection, QStringLiteral("gbSearchBackwards"), false);
    gbSearchCaseSensitive =
        ini.ReadBool(searchSection, QStringLiteral("gbSearchCaseSensitive"), false);
    gbSearchFromCaret = ini.ReadBool(searchSection, QStringLiteral("gbSearchFromCaret"), false);
    gbSearchSelectionOnly =
        ini.ReadBool(searchSection, QStringLiteral("gbSearchSelectionOnly"), false);
    OnFileUpload_dontWait = readOnWhenOne(ini, "OnFileUpload_dontWait", OnFileUpload_dontWait);
    OnFileUpload_hiddeConversation =
        readOnWhenOne(ini, "OnFileUpload_hiddeConversation", OnFileUpload_hiddeConversation);
    AutoConnectOnPortApear = readOnWhenOne(ini, "AutoConnectOnPortApear", AutoConnectOnPortApear);
    add_params_to_word_list =
        readOnWhenOne(ini, "add_params_to_word_list", add_params_to_word_list);
}

// Writes the same keys load reads, in the same sections and forms. A switch saved as 1 or 0
// therefore reads back unchanged.
void TProgramSwitches::save(TIniFile &ini) const
{
    writeOneOrZero(ini, "OnFileUpload_dontWait", OnFileUpload_dontWait);
    writeOneOrZero(ini, "OnFileUpload_hiddeConversation", OnFileUpload_hiddeConversation);
    writeOneOrZero(ini, "AutoConnectOnPortApear", AutoConnectOnPortApear);
    writeOneOrZero(ini, "add_params_to_word_list", add_params_to_word_list);
    ini.WriteBool(searchSection, QStringLiteral("gbSearchBackwards"), gbSearchBackwards);
    ini.WriteBool(searchSection, QStringLiteral("gbSearchCaseSensitive"), gbSearchCaseSensitive);
    ini.WriteBool(searchSection, QStringLiteral("gbSearchFromCaret"), gbSearchFromCaret);
    ini.WriteBool(searchSection, QStringLiteral("gbSearchSelectionOnly"), gbSearchSelectionOnly);
}
