/*
 * Turns symbol names into icons, from the desktop's icon theme where it has a match and otherwise
 * from the application's own SVG drawings. symbol() sets up the theme once, looks the name up in
 * symbolTable and falls back to a SymbolEngine; tinted() goes straight to SymbolEngine, so the
 * theme has no say in its colour. SymbolEngine renders at the pixel size asked for, colours the
 * result and keeps it in QPixmapCache. The drawings are compiled-in resources, so
 * initialiseUiResources() has to run before one is loaded.
 */
#include "ui/common/icons.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

// The resources live in a static library, whose initialiser the linker drops unless it is called.
static void initialiseUiResources()
{
    // This function stands outside namespace Icons because Q_INIT_RESOURCE cannot be used inside a
    // namespace. The static lets every caller ask again while the registration runs once.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(done);
}

namespace Icons {
namespace {

// Symbol name → theme icon name. An empty theme name means no icon of the freedesktop naming has the same
// meaning; our own drawing is used then.
const std::pair<const char*, const char*> symbolTable[] = {
    {"arrow.clockwise", "view-refresh"},
    {"arrow.down.circle", "software-update-available"},
    {"arrow.down.right.and.arrow.up.left", "view-restore"},
    {"arrow.right", "go-next"},
    {"arrow.up.left.and.arrow.down.right", "view-fullscreen"},
    {"arrow.up.right.square", ""},
    {"arrow.uturn.backward", "edit-undo"},
    {"c.circle", ""},
    {"checklist", ""},
    {"checkmark.circle", ""},
    {"checkmark.seal", "emblem-default"},
    {"chevron.right", "go-next"},
    {"clock", "document-open-recent"},
    {"doc", "text-x-generic"},
    {"doc.on.doc", "edit-copy"},
    {"exclamationmark.triangle", "dialog-warning"},
    {"eye", ""},
    {"eye.slash", ""},
    {"folder", "folder"},
    {"folder.badge.plus", "folder-new"},
    {"folder.badge.questionmark", ""},
    {"folder.fill", "folder-open"},
    {"gearshape", "preferences-system"},
    {"globe", "applications-internet"},
    {"house", "go-home"},
    {"house.fill", "user-home"},
    {"info.circle", "dialog-information"},
    {"keyboard", "input-keyboard"},
    {"lightbulb.fill", ""},
    {"list.bullet.rectangle", ""},
    {"magnifyingglass", "edit-find"},
    {"minus.rectangle", ""},
    {"number", ""},
    {"pencil", ""},
    {"questionmark.circle", "help-browser"},
    {"safari", "web-browser"},
    {"slider.horizontal.3", ""},
    {"space", ""},
    {"sparkles", ""},
    {"square.and.arrow.up", "document-save-as"},
    {"stop.circle", "process-stop"},
    {"text.badge.checkmark", "tools-check-spelling"},
    {"text.badge.plus", "list-add"},
    {"text.book.closed", "accessories-dictionary"},
    {"textformat", ""},
    {"textformat.abc", ""},
    {"textformat.abc.dottedunderline", "tools-check-spelling"},
    {"trash", "user-trash"},
    {"trash.fill", "user-trash-full"},
    {"trash.slash", ""},
    {"wand.and.stars", ""},
    {"xmark", "window-close"},
    {"xmark.circle.fill", "edit-clear"},
};

const QHash<QString, QString>& themeNames()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        for (const auto& [symbol, theme] : symbolTable)
            table.insert(QString::fromLatin1(symbol), QString::fromLatin1(theme));
        return table;
    }();
    return names;
}

QString drawingPath(const QString& symbol)
{
    // contains() tells a known symbol without a theme name from an unknown one: "eye" leads to
    // eye.svg, while a name outside the table leads to unknown.svg.
    const QString name = themeNames().contains(symbol) ? symbol : QStringLiteral("unknown");
    return QStringLiteral(":/quillvane/symbols/") + name + QStringLiteral(".svg");
}

// Draws one of our monochrome symbols in a colour: a fixed one, or the palette's text colour for the
// icon's mode, read at paint time so that the icon follows a change between light and dark.
class SymbolEngine : public QIconEngine
{
public:
    SymbolEngine(QString path, std::optional<QColor> color) : path_(std::move(path)), color_(std::move(color))
    {
        renderer_ = std::make_shared<QSvgRenderer>(path_);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // An empty size or an unreadable drawing gives a null pixmap and puts nothing in the
        // cache.
        if (size.isEmpty() || !renderer_->isValid())
            return {};
        const QColor color = colorFor(mode);
        // A size of 16 by 16 at scale 2 becomes 32 by 32 pixels. Fractional scales are rounded: 15
        // at 1.25 is 18.75, so 19.
        const QSize pixels(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
        // The colour is part of the key, so a changed palette leads to a new entry and not to the
        // old picture. The scale is not part of it: 32 by 32 at scale 1 and 16 by 16 at scale 2
        // share one entry.
        const QString cacheKey = QStringLiteral("quillvane-symbol:%1:%2x%3:%4")
                                     .arg(path_)
                                     .arg(pixels.width())
                                     .arg(pixels.height())
                                     .arg(color.name(QColor::HexArgb));
        QPixmap pixmap;
        if (!QPixmapCache::find(cacheKey, &pixmap)) {
            pixmap = render(pixels, color);
            QPixmapCache::insert(cacheKey, pixmap);
        }
        // Set after the cache step and on this copy only, since the shared entry may serve another
        // scale next time.
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    // The copy shares renderer_, so cloning an icon does not parse the SVG again.
    QIconEngine* clone() const override { return new SymbolEngine(*this); }
    QString key() const override { return QStringLiteral("QuillvaneSymbol"); }
    bool isNull() override { return !renderer_->isValid(); }

private:
    SymbolEngine(const SymbolEngine&) = default;

    QColor colorFor(QIcon::Mode mode) const
    {
        const QPalette palette = QGuiApplication::palette();
        // A fixed colour stays the same when selected and only fades when disabled: an opaque one
        // ends at alpha 0.45.
        if (color_) {
            QColor fixed = *color_;
            if (mode == QIcon::Disabled)
                fixed.setAlphaF(fixed.alphaF() * 0.45f);
            return fixed;
        }
        switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        case QIcon::Selected:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        default:
            return palette.color(QPalette::Active, QPalette::WindowText);
        }
    }

    QPixmap render(const QSize& pixels, const QColor& color) const
    {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The drawings are square; keep them so in a box of another shape.
        const int side = std::min(pixels.width(), pixels.height());
        // Centres the square: a box of 32 by 20 pixels gives a side of 20 at x 6, y 0.
        const QRectF square((pixels.width() - side) / 2.0, (pixels.height() - side) / 2.0, side, side);
        renderer_->render(&painter, square);
        // SourceIn keeps the alpha already drawn and replaces the colour, so the fill colours the
        // shape with its soft edges and leaves the rest transparent. Of the SVG only the opacity
        // matters, not its own colours. Without this mode the fill would cover the whole box.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    QString path_;
    std::optional<QColor> color_;
    std::shared_ptr<QSvgRenderer> renderer_;
};

bool hasThemeIndex(const QStringList& searchPaths, const QString& theme)
{
    for (const QString& path : searchPaths) {
        if (QFileInfo::exists(path + QLatin1Char('/') + theme + QStringLiteral("/index.theme")))
            return true;
    }
    return false;
}

} // namespace

QStringList knownSymbols()
{
    QStringList names;
    for (const auto& [symbol, theme] : symbolTable)
        names << QString::fromLatin1(symbol);
    return names;
}

QString themeNameFor(const QString& symbol)
{
    return themeNames().value(symbol);
}

void ensureIconTheme()
{
    initialiseUiResources();
    const QString current = QIcon::themeName();
    // A theme that is already set is left alone. hicolor is only the common fallback of the
    // freedesktop icon themes, so it counts as no choice.
    if (!current.isEmpty() && current != QStringLiteral("hicolor"))
        return;

    QStringList searchPaths = QIcon::themeSearchPaths();
    QStringList dataFolders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    dataFolders << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    for (const QString& folder : std::as_const(dataFolders)) {
        // cleanPath() brings a folder written with a trailing or double slash to one form, so that
        // contains() notices a repeat, such as /usr/share given by the desktop and added again
        // above.
        const QString icons = QDir::cleanPath(folder + QStringLiteral("/icons"));
        if (QFileInfo(icons).isDir() && !searchPaths.contains(icons))
            searchPaths << icons;
    }
    QIcon::setThemeSearchPaths(searchPaths);

    // The order is the preference: Adwaita wins when both are installed. With neither, the theme
    // name stays as it was, and symbol() still has the application's drawings to fall back on.
    for (const QString& theme : {QStringLiteral("Adwaita"), QStringLiteral("breeze")}) {
        if (hasThemeIndex(searchPaths, theme)) {
            QIcon::setThemeName(theme);
            return;
        }
    }
}

QIcon symbol(const QString& name)
{
    // The theme is set up on the first symbol asked for and not again, while the lookup below is
    // repeated on each call.
    static const bool themeReady = [] {
        ensureIconTheme();
        return true;
    }();
    Q_UNUSED(themeReady);

    const QString themeName = themeNameFor(name);
    // Asked first because fromTheme() gives a null icon for a name the theme lacks, and nothing
    // would then be shown. "eye" has an empty theme name and goes straight to the drawing;
    // "folder" gets there only when the theme has no such icon.
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return QIcon(new SymbolEngine(drawingPath(name), std::nullopt));
}

QIcon tinted(const QString& name, const QColor& color)
{
    initialiseUiResources();
    return QIcon(new SymbolEngine(drawingPath(name), color));
}

void ensureResources()
{
    initialiseUiResources();
}

QIcon applicationIcon()
{
    initialiseUiResources();
    const QIcon own(QStringLiteral(":/quillvane/icons/quillvane.svg"));
    if (!own.isNull())
        return own;
    return QGuiApplication::windowIcon();
}

} // namespace Icons
