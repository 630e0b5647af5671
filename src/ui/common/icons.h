#pragma once

// Icons are named by their symbol names ("magnifyingglass", "trash", "folder.badge.plus"). Each maps to an
// icon of the desktop's theme where the theme has one of that meaning, and to a small drawing of our own
// otherwise, so that no view ever shows an empty icon.

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace Icons {

// Every symbol name that has an icon here.
QStringList knownSymbols();

// The theme icon name that stands in for a symbol, or empty when only our own drawing serves.
QString themeNameFor(const QString& symbol);

// When the platform names no icon theme (the offscreen platform, or a bare "hicolor"), points Qt at the
// system's icon folders and a real theme, so that theme icons can be found. Called once at start-up, and
// by symbol() before the first look-up.
void ensureIconTheme();

// The theme's icon for the symbol, else our drawing in the palette's text colour (following the widget's
// state: dimmed when disabled, the highlighted text colour when selected). An unknown name gives a neutral
// placeholder, never a null icon.
QIcon symbol(const QString& name);

// Our drawing of the symbol in one fixed colour ("trash" in red, a badge in orange).
QIcon tinted(const QString& name, const QColor& color);

// The application's own icon.
QIcon applicationIcon();

// Registers the bundled resources (icons, banner); the icon functions call it themselves.
void ensureResources();

} // namespace Icons
