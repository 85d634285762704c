#include "apppalette.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

// The colours of "DEFAULT" on a dark desktop.
const TSchemeColors darkDesktopColors{QColor(0x23, 0x25, 0x29), QColor(0xE4, 0xE6, 0xEA),
                                      QColor(0x2F, 0x5F, 0x9E), QColor(0xFF, 0xFF, 0xFF)};
constexpr double readableContrast = 4.5;

// Widget classes that a platform theme may give palettes of their own, which would otherwise
// keep the desktop's colours in menus, lists and tool tips.
const char *const themedClasses[] = {"QMenu",           "QMenuBar",          "QAbstractItemView",
                                     "QTextEdit",       "QTextControl",      "QLineEdit",
                                     "QHeaderView",     "QComboBoxListView", "QTabBar",
                                     "QAbstractButton", "QToolButton",       "QPushButton",
                                     "QCheckBox",       "QRadioButton",      "QAbstractSpinBox",
                                     "QComboBox",       "QMessageBoxLabel",  "QLabel",
                                     "QGroupBox",       "QTipLabel",         "QPlainTextEdit"};

// The desktop's palette as it was before the program first set its own.
std::optional<QPalette> &desktopPalette()
{
    static std::optional<QPalette> palette;
    return palette;
}

QPalette originalPalette()
{
    return desktopPalette().value_or(QGuiApplication::palette());
}

QColor mix(const QColor &from, const QColor &to, double amount)
{
    const auto channel = [amount](double a, double b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(float(channel(from.redF(), to.redF())),
                            float(channel(from.greenF(), to.greenF())),
                            float(channel(from.blueF(), to.blueF())));
}

double luminance(const QColor &color)
{
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

} // namespace

bool TAppPalette::desktopIsDark()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark)
        return true;
#endif
    if (qEnvironmentVariable("GTK_THEME").endsWith(QLatin1String(":dark"), Qt::CaseInsensitive))
        return true;
    return isDark(originalPalette());
}

QPalette TAppPalette::desktop()
{
    return desktopIsDark() ? fromScheme(darkDesktopColors) : originalPalette();
}

QPalette TAppPalette::fromScheme(const TSchemeColors &colors)
{
    const QColor &base = colors.background;
    const QColor &text = colors.text;
    const QColor highlight =
        colors.selectionBackground.isValid() ? colors.selectionBackground : mix(base, text, 0.35);
    const QColor highlightedText = colors.selectionText.isValid() ? colors.selectionText : text;
    const QColor window = mix(base, text, 0.07);
    const QColor disabledText = mix(text, base, 0.55);

    // Light, mid, dark and shadow follow from the button and window colours.
    QPalette palette(mix(base, text, 0.12), window);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, mix(base, text, 0.04));
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::ToolTipText})
        palette.setColor(role, text);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::BrightText, isDark(palette) ? Qt::white : Qt::black);
    palette.setColor(QPalette::PlaceholderText, mix(text, base, 0.45));
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    palette.setColor(QPalette::Link, readableOn(QColor(0x1A, 0x6F, 0xB0), base));
    palette.setColor(QPalette::LinkVisited, readableOn(QColor(0x7B, 0x3F, 0xA8), base));
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, mix(highlight, base, 0.5));
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    return palette;
}

void TAppPalette::apply(const QPalette &palette)
{
    if (!desktopPalette())
        desktopPalette() = QGuiApplication::palette();
    // The style first: setting a style puts its own standard palette in place.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(palette);
    for (const char *className : themedClasses)
        QApplication::setPalette(palette, className);
    QToolTip::setPalette(palette);
    // A widget made under the previous palette keeps its colours as if they were its own;
    // those that set none of their own take the new one afresh.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (!widget->testAttribute(Qt::WA_SetPalette))
            widget->setPalette(QPalette());
    }
}

bool TAppPalette::isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

double TAppPalette::contrastRatio(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor TAppPalette::readableOn(const QColor &color, const QColor &background)
{
    // Below this luminance white stands out more than black does.
    const QColor towards = luminance(background) < 0.179 ? QColor(Qt::white) : QColor(Qt::black);
    QColor result = color;
    for (int step = 1; step <= 20 && contrastRatio(result, background) < readableContrast; ++step)
        result = mix(color, towards, step * 0.05);
    return result;
}
