/*
 * Draws item names with their icon, strike line and cleanup badges, as a widget or as a table
 * cell, plus the check box that marks an item and plain table texts. NameLabel and
 * NameLabelDelegate hand a NameCell to the same painter functions, which split the name into runs,
 * place the parts and keep the result, so measuring, painting and hit testing agree. The mark
 * belongs to the scanner: the widgets read it again on its change signal, while the table's box
 * writes through the item model. The static caches have no lock, so painting stays on the GUI
 * thread.
 */
#include "ui/main/namelabel.h"

#include "model/nametools_display.h"
#include "model/text.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

int iconBox()
{
    return Theme::points(16);
}

int spacing()
{
    return Theme::points(6);
}

// Measuring and drawing both take their bold font from here; a highlighted run measured in another
// font would no longer fit the place computed for it.
QFont boldOf(const QFont& font)
{
    QFont bold = font;
    bold.setBold(true);
    return bold;
}

// Tinted icons are drawn from vector paths; one icon per symbol and colour serves every paint.
QIcon cachedIcon(const QString& symbol, const QColor& color)
{
    static QHash<QString, QIcon> icons;
    // HexArgb keeps the alpha in the key, so two colours that differ only in opacity get separate
    // icons.
    const QString key = symbol + QLatin1Char('|') + color.name(QColor::HexArgb);
    auto found = icons.find(key);
    if (found == icons.end())
        found = icons.insert(key, Icons::tinted(symbol, color));
    return *found;
}

// The name as runs of regular and highlighted text, before any shortening. A marked name is one
// regular run even when it has misspelled words, so marking an item can change the width of its
// name.
QList<NameTools::NameRun> sourceRuns(const NameCell& cell)
{
    const QString name = lastPathComponent(cell.url);
    if (cell.marked || cell.misspelled.isEmpty())
        return {NameTools::NameRun{NameTools::oneLine(name), false}};
    QList<NameTools::NameRun> runs = NameTools::highlighted(cell.url, cell.misspelled);
    // Without this fallback an empty result would leave the cell with no name at all.
    if (runs.isEmpty())
        runs << NameTools::NameRun{name, false};
    // Done run by run after the split, so the highlighting works from the name as it is on disk
    // and not from the text made for display.
    for (NameTools::NameRun& run : runs)
        run.text = NameTools::oneLine(run.text);
    return runs;
}

// Adds up each run measured on its own in its own font. prepare() moves along by the same
// advances, so this sum is also where the drawn name ends.
double runsWidth(const QList<NameTools::NameRun>& runs, const QFontMetricsF& regular,
                 const QFontMetricsF& bold)
{
    double width = 0;
    for (const NameTools::NameRun& run : runs)
        width += (run.highlighted ? bold : regular).horizontalAdvance(run.text);
    return width;
}

// Joins neighbours of the same kind, so the single characters from elideMiddle() end up as a few
// runs: regular "a", "b" and "…" become one run "ab…".
void appendPiece(QList<NameTools::NameRun>& runs, const QString& text, bool highlighted)
{
    if (!runs.isEmpty() && runs.last().highlighted == highlighted)
        runs.last().text += text;
    else
        runs << NameTools::NameRun{text, highlighted};
}

// Keeps whole characters from both ends, alternately, around a "…" in the middle.
QList<NameTools::NameRun> elideMiddle(const QList<NameTools::NameRun>& runs, double width,
                                      const QFontMetricsF& regular, const QFontMetricsF& bold)
{
    // One character with the width it has in its own run's font, since a bold character uses up
    // more of the budget than a regular one.
    struct Piece
    {
        QString text;
        bool highlighted;
        double width;
    };
    QList<Piece> pieces;
    for (const NameTools::NameRun& run : runs) {
        const QFontMetricsF& metrics = run.highlighted ? bold : regular;
        for (const QString& character : Text::characters(run.text))
            pieces << Piece{character, run.highlighted, metrics.horizontalAdvance(character)};
    }
    const QString ellipsis = QStringLiteral("…");
    // The ellipsis is paid for first. When the width is smaller than the ellipsis the budget is
    // negative, the loop stops at once and the result is "…" alone.
    double budget = width - regular.horizontalAdvance(ellipsis);
    qsizetype front = 0;
    qsizetype back = pieces.size();
    bool takeFront = true;
    // With a width of 50, an ellipsis of 10 and characters 8 wide, the budget of 40 pays for five
    // characters, three from the front and two from the back: "abcdefgh" becomes "abc…gh".
    while (front < back) {
        const Piece& next = takeFront ? pieces[front] : pieces[back - 1];
        // The first character that does not fit ends the search, even if a narrower one at the
        // other end would still fit.
        if (next.width > budget)
            break;
        budget -= next.width;
        if (takeFront)
            ++front;
        else
            --back;
        takeFront = !takeFront;
    }
    QList<NameTools::NameRun> shown;
    for (qsizetype i = 0; i < front; ++i)
        appendPiece(shown, pieces[i].text, pieces[i].highlighted);
    // The ellipsis is a regular run even between two highlighted parts, which matches the regular
    // font it was measured in.
    appendPiece(shown, ellipsis, false);
    for (qsizetype i = back; i < pieces.size(); ++i)
        appendPiece(shown, pieces[i].text, pieces[i].highlighted);
    return shown;
}

// Each badge brings its own gap on the left, so with a gap of 6 and a box of 16 two badges need
// 44, and no badges need nothing.
int badgesWidth(const NameCell& cell)
{
    return int(cell.cleanups.size()) * (spacing() + iconBox());
}

} // namespace

namespace NameCellPainter {

// Places the icon, the name and the badges from left to right. The badges follow the end of the
// name rather than the right edge of the cell, and when space is short only the name gives way.
Geometry geometry(const NameCell& cell, const QRect& rect, const QFont& font)
{
    Geometry g;
    const int box = iconBox();
    const int middle = rect.top() + rect.height() / 2;
    g.icon = QRect(rect.left(), middle - box / 2, box, box);

    const QFontMetricsF regular(font);
    const QFontMetricsF bold(boldOf(font));
    // Rounded up, so that a name with enough room is not shortened for a fraction of a pixel.
    const int natural = int(std::ceil(runsWidth(sourceRuns(cell), regular, bold)));
    // QRect::right() is the last pixel inside the rectangle, one less than left plus width, hence
    // the + 1 here and below.
    const int nameLeft = g.icon.right() + 1 + spacing();
    // In a cell 200 wide starting at 0, with a box of 16, gaps of 6 and two badges, the name
    // starts at 22 and has 200 - 22 - 44 = 134 left. In a cell too narrow for icon and badges the
    // room is 0 and the name is empty.
    const int room = std::max(0, rect.right() + 1 - nameLeft - badgesWidth(cell));
    g.name = QRect(nameLeft, rect.top(), std::min(natural, room), rect.height());

    // With a name 90 wide starting at 22, x begins at 112 and the two badges land at 118 and 140.
    // An empty name has its right() one before its left, so the badges then start from the name's
    // left edge.
    int x = g.name.right() + 1;
    for (qsizetype i = 0; i < cell.cleanups.size(); ++i) {
        x += spacing();
        g.badges << QRect(x, middle - box / 2, box, box);
        x += box;
    }
    return g;
}

// The size at which nothing is shortened. It adds up the same parts as geometry(), so a change to
// the gaps or boxes there must be made here too.
QSize sizeHint(const NameCell& cell, const QFont& font)
{
    const QFontMetricsF regular(font);
    const QFontMetricsF bold(boldOf(font));
    const int natural = int(std::ceil(runsWidth(sourceRuns(cell), regular, bold)));
    // The bold font sets the text height for names without highlighted words as well, so the
    // height does not depend on the spelling.
    const int height = std::max(int(std::ceil(bold.height())), iconBox());
    return QSize(iconBox() + spacing() + natural + badgesWidth(cell), height);
}

// The runs that are really drawn in a name area of this width: all of them when they fit,
// otherwise shortened in the middle.
QList<NameTools::NameRun> displayedRuns(const NameCell& cell, const QFont& font, int width)
{
    const QFontMetricsF regular(font);
    const QFontMetricsF bold(boldOf(font));
    const QList<NameTools::NameRun> runs = sourceRuns(cell);
    // Half a pixel of tolerance keeps a rounding difference from shortening a name that fits.
    if (runsWidth(runs, regular, bold) <= width + 0.5)
        return runs;
    return elideMiddle(runs, width, regular, bold);
}

namespace {

// A cell laid out once for its size: a table paints the same few dozen rows on every turn of the event
// loop while a scan fills it, and working out the runs, their widths and their glyphs again each time was
// most of a repaint. Everything is relative to the cell's top left corner.
struct PreparedCell
{
    struct Run
    {
        QStaticText text;
        QPointF topLeft;
        bool highlighted;
    };
    Geometry geometry;
    QList<Run> runs;
    double baseline = 0;
    double end = 0; // where the last run ends
};

// What a cell's layout depends on (the icon and the badges' symbols are drawn as they are).
struct PreparedKey
{
    QUrl url;
    QStringList misspelled;
    // The count is enough, because every badge takes the same box whatever its symbol.
    qsizetype cleanups;
    bool marked;
    // The position is left out: a row that has scrolled elsewhere finds the same layout again.
    QSize size;

    bool operator==(const PreparedKey&) const = default;
};

// Equal keys must give equal hashes, so only fields that operator== compares may be used here. A
// new field that affects the layout has to go into PreparedKey, or cells that differ in it would
// share one layout.
size_t qHash(const PreparedKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.url, key.misspelled, key.cleanups, key.marked, key.size.width(),
                      key.size.height());
}

// Works at the origin (0, 0); paint() adds the cell's real position. Colours are left out, so a
// change of selection or palette needs no new layout.
PreparedCell prepare(const NameCell& cell, const QSize& size, const QFont& font)
{
    PreparedCell prepared;
    prepared.geometry = geometry(cell, QRect(QPoint(0, 0), size), font);
    const QRect& name = prepared.geometry.name;
    const QFont bold = boldOf(font);
    const QFontMetricsF regular(font);
    const QFontMetricsF boldMetrics(bold);
    // Centres a line of the regular font in the name area and gives bold runs the same baseline.
    // With a height of 20, a font height of 16 and an ascent of 12, the baseline is at 2 + 12 =
    // 14.
    prepared.baseline = name.top() + (name.height() - regular.height()) / 2.0 + regular.ascent();
    double x = name.left();
    for (const NameTools::NameRun& run : displayedRuns(cell, font, name.width())) {
        const QFont& runFont = run.highlighted ? bold : font;
        const QFontMetricsF& metrics = run.highlighted ? boldMetrics : regular;
        QStaticText text(run.text);
        // A file name may contain something like "<b>", which the default automatic format could
        // take for markup.
        text.setTextFormat(Qt::PlainText);
        // Does the glyph layout now, for an untransformed painter and this font. paint() has to
        // set the same font, otherwise Qt lays the text out again when drawing.
        text.prepare(QTransform(), runFont);
        // A static text is placed by its top; drawn text was placed by its baseline.
        prepared.runs.append(
            {std::move(text), QPointF(x, prepared.baseline - metrics.ascent()), run.highlighted});
        x += metrics.horizontalAdvance(run.text);
    }
    prepared.end = x;
    return prepared;
}

// Finds or makes the layout of a cell. The reference points into a static table and holds only
// until the next call, which may add an entry, empty the table or remove it.
const PreparedCell& preparedCell(const NameCell& cell, const QSize& size, const QFont& font)
{
    // One table per font in use, each emptied when it grows past what a few screens of rows need.
    struct ForFont
    {
        QFont font;
        QHash<PreparedKey, PreparedCell> cells;
    };
    constexpr qsizetype maxCells = 4096;
    static QList<ForFont> tables;
    auto table =
        std::find_if(tables.begin(), tables.end(), [&font](const ForFont& t) { return t.font == font; });
    if (table == tables.end()) {
        // At most four fonts are kept. The table that was added first goes, even if it was used a
        // moment ago.
        if (tables.size() >= 4)
            tables.removeFirst();
        tables.append(ForFont{font, {}});
        table = tables.end() - 1;
    }
    PreparedKey key{cell.url, cell.misspelled, cell.cleanups.size(), cell.marked, size};
    auto found = table->cells.constFind(key);
    if (found != table->cells.constEnd())
        return *found;
    // Emptied before the insertion, so that the entry returned below is still there for the
    // caller.
    if (table->cells.size() >= maxCells)
        table->cells.clear();
    return *table->cells.insert(std::move(key), prepare(cell, size, font));
}

} // namespace

// On a selected row the name, the misspelled words, the line and the mark's icon all take the
// selection's text colour. Otherwise a marked name steps back to the secondary colour, with its
// line and icon in the danger colour.
Colors colors(const NameCell& cell, const QPalette& palette, bool selected)
{
    if (selected) {
        const QColor onSelection = palette.color(QPalette::HighlightedText);
        return {onSelection, onSelection, onSelection, onSelection};
    }
    const QColor danger = Theme::color(Theme::Color::danger, palette);
    return {cell.marked ? Theme::color(Theme::Color::secondaryText, palette)
                        : Theme::color(Theme::Color::primaryText, palette),
            Theme::color(Theme::Color::misspelledWord, palette), danger, danger};
}

void paint(QPainter* painter, const QRect& rect, const NameCell& cell, const QFont& font,
           const QPalette& palette, bool selected)
{
    const PreparedCell& prepared = preparedCell(cell, rect.size(), font);
    const QPoint origin = rect.topLeft();
    painter->save();

    const QColor secondary = Theme::color(Theme::Color::secondaryText, palette);
    const Colors shown = colors(cell, palette, selected);
    const QRect icon = prepared.geometry.icon.translated(origin);
    // The trash icon takes the place of the folder or document icon, so a marked cell no longer
    // shows which of the two it is.
    if (cell.marked)
        cachedIcon(QStringLiteral("trash"), shown.markIcon).paint(painter, icon);
    else
        cachedIcon(cell.isFolder ? QStringLiteral("folder") : QStringLiteral("doc"),
                   selected ? shown.plain : secondary)
            .paint(painter, icon);

    const QFont bold = boldOf(font);
    const QRect name = prepared.geometry.name.translated(origin);
    // Keeps the text and the strike line off the badges, with one pixel to spare on the right for
    // the edge of the last glyph.
    painter->setClipRect(name.adjusted(0, 0, 1, 0));
    for (const PreparedCell::Run& run : prepared.runs) {
        painter->setFont(run.highlighted ? bold : font);
        painter->setPen(run.highlighted ? shown.misspelled : shown.plain);
        painter->drawStaticText(QPointF(origin) + run.topLeft, run.text);
    }
    if (cell.marked) {
        // A red line through the name, not the text colour that QFont::setStrikeOut would use.
        const QFontMetricsF metrics(font);
        // strikeOutPos() is a distance above the baseline, so it is subtracted.
        const double y = origin.y() + prepared.baseline - metrics.strikeOutPos();
        // At least one pixel wide, as a small font may report a thinner line.
        painter->setPen(QPen(shown.strike, std::max(1.0, metrics.lineWidth())));
        painter->drawLine(QPointF(name.left(), y), QPointF(origin.x() + prepared.end, y));
    }
    // The badges lie to the right of the name, outside the clip, and would not appear with it
    // still on.
    painter->setClipping(false);

    const QColor orange = Theme::color(Theme::Color::warning, palette);
    for (qsizetype i = 0; i < cell.cleanups.size() && i < prepared.geometry.badges.size(); ++i)
        cachedIcon(cell.cleanups[i].symbol(), orange)
            .paint(painter, prepared.geometry.badges[i].translated(origin));
    painter->restore();
}

// Lists the misspelled words for a marked item too, although its name is then drawn without
// highlighting. The text is plain and callers pass it through PlainText::toolTip().
QString toolTip(const NameCell& cell)
{
    QString text = NameTools::tooltip(cell.url, cell.marked);
    if (!cell.misspelled.isEmpty())
        text += QStringLiteral("\n\nPossible misspellings: ") + cell.misspelled.join(QStringLiteral(", "));
    return text;
}

// The badge under a point, or none over the icon, the name or a gap. The rectangle and font must
// be those given to paint(), and the point must be in the same coordinates, or the answer belongs
// to another place than the one drawn.
std::optional<CleanupKind> badgeAt(const NameCell& cell, const QRect& rect, const QFont& font,
                                   const QPoint& point)
{
    const Geometry g = geometry(cell, rect, font);
    for (qsizetype i = 0; i < g.badges.size(); ++i) {
        if (g.badges[i].contains(point))
            return cell.cleanups[i];
    }
    return std::nullopt;
}

} // namespace NameCellPainter

// --- NameLabel -----------------------------------------------------------------------------------------

NameLabel::NameLabel(Scanner& scanner, const QUrl& url, bool isFolder, const QStringList& misspelled,
                     const QList<CleanupKind>& cleanups, QWidget* parent)
    : QWidget(parent), scanner_(scanner), cell_{url, isFolder, misspelled, cleanups, false}
{
    // The height is fixed to the size hint, while the width may shrink to minimumSizeHint().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(lastPathComponent(url));
    QStringList badges;
    for (const CleanupKind kind : cleanups)
        badges << kind.title();
    // The badges are only painted, so a screen reader learns of them from this description.
    setAccessibleDescription(badges.join(QStringLiteral(", ")));
    connect(&scanner_, &Scanner::markedForTrashChanged, this, &NameLabel::markChanged);
    cell_.marked = scanner_.isMarked(url);
}

NameCell NameLabel::cell() const
{
    return cell_;
}

// The signal does not say which item changed, so each label asks for its own and stops here when
// nothing is different, which spares the others a new layout and a repaint.
void NameLabel::markChanged()
{
    const bool marked = scanner_.isMarked(cell_.url);
    if (marked == cell_.marked)
        return;
    cell_.marked = marked;
    // Marking drops the bold highlighting, so the preferred width can change along with the look.
    updateGeometry();
    update();
}

QSize NameLabel::sizeHint() const
{
    return NameCellPainter::sizeHint(cell_, font());
}

QSize NameLabel::minimumSizeHint() const
{
    // The name may shrink to its ellipsis; icon and badges stay whole.
    const QSize hint = sizeHint();
    const int ellipsis = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(QStringLiteral("…"))));
    return QSize(iconBox() + spacing() + ellipsis + badgesWidth(cell_), hint.height());
}

// Tool tips are answered here because the text depends on the spot: a badge shows its own title,
// the rest of the label the name's tool tip.
bool NameLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<CleanupKind> badge = NameCellPainter::badgeAt(cell_, rect(), font(), help->pos());
        const QString text = badge ? badge->title() : NameCellPainter::toolTip(cell_);
        QToolTip::showText(help->globalPos(), PlainText::toolTip(text), this);
        return true;
    }
    return QWidget::event(event);
}

void NameLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    NameCellPainter::paint(&painter, rect(), cell_, font(), palette(), false);
}

// --- TrashMark -----------------------------------------------------------------------------------------

TrashMark::TrashMark(Scanner& scanner, const QUrl& url, QWidget* parent)
    : QCheckBox(parent), scanner_(scanner), url_(url)
{
    setAccessibleName(accessibleText(url));
    PlainText::setToolTip(this, toolTipText());
    // Only a click by the user changes the mark; the box otherwise just shows the model's value.
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        // The model is asked again straight after the call, so the box shows what the model holds
        // even if the call did not change the mark.
        scanner_.setMarked(url_, checked);
        refresh();
    });
    connect(&scanner_, &Scanner::markedForTrashChanged, this, &TrashMark::refresh);
    refresh();
}

// Shared with TrashMarkDelegate, so the check box and the table cell explain themselves in the
// same words.
QString TrashMark::toolTipText()
{
    return QStringLiteral("Mark for deletion. Marked items go to the Trash when you click Move to Trash.");
}

QString TrashMark::accessibleText(const QUrl& url)
{
    return QStringLiteral("Mark %1 for deletion").arg(lastPathComponent(url));
}

// setChecked() does not emit clicked(), so following the model here does not write back to it.
void TrashMark::refresh()
{
    setChecked(scanner_.isMarked(url_));
}

// --- Placeholder ---------------------------------------------------------------------------------------

Placeholder::Placeholder(const QString& text, QWidget* parent) : QWidget(parent)
{
    label_ = new PlainLabel(text, this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    Theme::setTextColor(label_, Theme::Color::secondaryText);
    auto* layout = new QHBoxLayout(this);
    const int margin = Theme::standardMargin();
    layout->setContentsMargins(margin, margin, margin, margin);
    // The label takes the whole width and centres its text, so a short text stays on one line; a label
    // placed at its own size hint would wrap even in a wide pane.
    layout->addWidget(label_, 1);
}

QString Placeholder::text() const
{
    return label_->text();
}

void Placeholder::setText(const QString& text)
{
    label_->setText(text);
}

// --- NameLabelDelegate ---------------------------------------------------------------------------------

namespace {

// The part of a table cell that holds the name. Painting and tool tips both use it, so badges are
// found where they are drawn, and sizeHint() adds the same padding back on both sides.
QRect cellContentRect(const QStyleOptionViewItem& option)
{
    const int padding = Theme::points(4);
    return option.rect.adjusted(padding, 0, -padding, 0);
}

} // namespace

void NameLabelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const QVariant value = index.data(cellRole);
    // A row without a NameCell is left to Qt's ordinary drawing; sizeHint() and helpEvent() make
    // the same test.
    if (!value.canConvert<NameCell>()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's background and selection, without any text of Qt's.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The font comes from the untouched option and not from the one that initStyleOption() filled
    // in, the same choice as in sizeHint() and helpEvent(). Changing it in one place would shift
    // the badges against their tool tips.
    NameCellPainter::paint(painter, cellContentRect(option), value.value<NameCell>(), option.font,
                           option.palette, selected);
}

QSize NameLabelDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant value = index.data(cellRole);
    if (!value.canConvert<NameCell>())
        return QStyledItemDelegate::sizeHint(option, index);
    const QSize hint = NameCellPainter::sizeHint(value.value<NameCell>(), option.font);
    return hint + QSize(2 * Theme::points(4), Theme::points(6));
}

bool NameLabelDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QVariant value = index.data(cellRole);
    if (event->type() != QEvent::ToolTip || !value.canConvert<NameCell>())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const NameCell cell = value.value<NameCell>();
    const std::optional<CleanupKind> badge =
        NameCellPainter::badgeAt(cell, cellContentRect(option), option.font, event->pos());
    const QString text = badge ? badge->title() : NameCellPainter::toolTip(cell);
    // Given the cell's rectangle, Qt hides the tool tip once the pointer leaves the cell.
    QToolTip::showText(event->globalPos(), PlainText::toolTip(text), view->viewport(), option.rect);
    return true;
}

// --- TrashMarkDelegate ---------------------------------------------------------------------------------

QRect TrashMarkDelegate::indicatorRect(const QStyleOptionViewItem& option, const QWidget* widget)
{
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

void TrashMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    // Otherwise the style would draw a check box of its own next to the centred one below.
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    QStyleOptionViewItem box = option;
    box.rect = indicatorRect(option, widget);
    // The focus was already drawn with the background and is not repeated around the box.
    box.state &= ~QStyle::State_HasFocus;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    box.state |= checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

QSize TrashMarkDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QRect box = indicatorRect(option, option.widget);
    return box.size() + QSize(Theme::points(8), Theme::points(6));
}

bool TrashMarkDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), PlainText::toolTip(TrashMark::toolTipText()), view->viewport(),
                       option.rect);
    return true;
}

// Switches the mark on a left click inside the box. Other events return false, so a click beside
// the box still goes to the view as an ordinary one.
bool TrashMarkDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton ||
        !indicatorRect(option, option.widget).contains(mouse->position().toPoint()))
        return false;
    // The view sends no release after a double click, so the double click itself is the second click.
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The new value is the opposite of what the model holds now, so two quick clicks go from
    // unchecked to checked and back. The result is false when the model refuses the change.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// --- PlainTextDelegate ---

struct PlainTextDelegate::Laid
{
    // A QTextLayout cannot be copied, so a laid out text is handed around by shared pointer.
    QTextLayout layout;
    qreal height = 0;
};

namespace {

// True for texts with a line break of any of these kinds. The delegate's own drawing is meant for
// a single line, so paint() leaves them to the style.
bool breaksLines(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

} // namespace

// Draws simple one-line texts from a kept layout and hands everything else to the style: empty or
// multi-line texts, icons, wrapping, check boxes, a cell being edited, or text that is not centred
// vertically.
void PlainTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QString text = cell.text;
    const bool plain =
        !text.isEmpty() && !breaksLines(text) && cell.icon.isNull() &&
        !(cell.features & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator)) &&
        !(cell.state & QStyle::State_Editing) && (cell.displayAlignment & Qt::AlignVCenter);
    if (!plain) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    // The background, the selection and the focus as the style draws them; the text area does not depend
    // on the text.
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    // The same side margin that Qt's common style leaves around item text, so texts drawn here
    // line up with those the style draws.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget).adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    // Breaks lines only where the text asks for it, so a long text stays on one line and is
    // shortened instead of wrapped.
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(cell.direction);
    textOption.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
    const std::shared_ptr<const Laid> laid =
        laidOut(text, cell.font, area.width(), cell.textElideMode, textOption);

    // A disabled cell uses the disabled colours; an enabled one in a window that is not active
    // uses the inactive colours, for selected text as well.
    QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(cell.rect);
    painter->setPen(cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                  : QPalette::Text));
    // The layout is as wide as the area and already holds the horizontal alignment, so this
    // settles only the vertical position.
    const QRect placed = QStyle::alignedRect(cell.direction, cell.displayAlignment,
                                             QSize(area.width(), int(laid->height)), area);
    laid->layout.draw(painter, placed.topLeft());
    painter->restore();
}

// Returns the layout for a text, made on first use. The shared pointer keeps it alive for the
// caller even if the cache is emptied in the meantime.
std::shared_ptr<const PlainTextDelegate::Laid> PlainTextDelegate::laidOut(const QString& text,
                                                                          const QFont& font, int width,
                                                                          Qt::TextElideMode mode,
                                                                          const QTextOption& textOption) const
{
    // Holds what the layout depends on. The wrap mode is missing because paint() passes a fixed
    // one; an option that starts to vary must be added. The text comes last, so a "|" inside it
    // cannot be taken for a separator.
    const QString key = font.key() + QLatin1Char('|') + QString::number(width) + QLatin1Char('|') +
                        QString::number(int(mode)) + QLatin1Char('|') +
                        QString::number(int(textOption.alignment())) + QLatin1Char('|') +
                        QString::number(int(textOption.textDirection())) + QLatin1Char('|') + text;
    if (const auto found = laid_.constFind(key); found != laid_.constEnd())
        return *found;
    auto laid = std::make_shared<Laid>();
    // Fills the layout from scratch and returns the width of its widest line, so it can run twice.
    // A text 140 wide in a cell of 100 is laid out, found too wide, then laid out again in its
    // shortened form. With ElideNone it stays at 140 and the clip in paint() cuts it.
    const auto layOut = [&](const QString& shown) {
        laid->layout.setText(shown);
        laid->layout.setFont(font);
        laid->layout.setTextOption(textOption);
        // Kept whole, so that drawing does not shape the text again.
        laid->layout.setCacheEnabled(true);
        // Without this reset a second pass would add its lines below the height of the first.
        laid->height = 0;
        qreal natural = 0;
        laid->layout.beginLayout();
        for (QTextLine line = laid->layout.createLine(); line.isValid(); line = laid->layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, laid->height));
            laid->height += line.height();
            natural = std::max(natural, line.naturalTextWidth());
        }
        laid->layout.endLayout();
        return natural;
    };
    // Most texts fit: they are shaped once; a text that does not is cut as the style cuts it.
    if (layOut(text) > width && mode != Qt::ElideNone)
        layOut(QFontMetrics(font).elidedText(text, mode, width));
    // A table shows a few dozen texts at a time; the kept layouts are forgotten now and then.
    constexpr qsizetype mostKept = 4096;
    if (laid_.size() >= mostKept)
        laid_.clear();
    laid_.insert(key, laid);
    return laid;
}
