/*
 * Draws the help window and keeps what it shows in step with one shared state. Clicks in the topic
 * list and typing in the search box do not change the view directly: they write to HelpState,
 * whose signals make HelpView rebuild the list and the detail pane. A chosen topic becomes one
 * HTML string, in which pictures are mere addresses that TopicBrowser draws when the document asks
 * for them. HelpWindow builds the frame on first use, after the state is set, and HelpFrame writes
 * its geometry to a JSON file for the next run.
 */
#include "app/help/help_window.h"
#include "app/window_helpers.h"

#include "model/brand.h"
#include "platform/filesystem.h"
#include "platform/locations.h"
#include "ui/common/brand_actions.h"
#include "ui/common/brand_banner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/screen_fit.h"
#include "ui/common/theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The key of this window's entry in the frames file; under another key a frame saved earlier would
// no longer be found.
constexpr auto frameName = "QuillvaneHelpWindow";
// Holds the topic's id on its row in the sidebar. Group headings carry no such data, which is how
// the list's handler tells them apart.
constexpr int idRole = Qt::UserRole;

// Inline Markdown to HTML: the text is escaped first, then **bold** and *italic* become tags.
QString inlineHtml(const QString& markdown)
{
    // Escaping has to come before the tags are put in, or it would turn the tags themselves into
    // visible text. It leaves asterisks alone, so the markers are still there to be matched.
    QString html = markdown.toHtmlEscaped();
    // The match is the shortest possible: in "**a** or **b**" each word becomes bold on its own,
    // not the whole stretch from the first marker to the last.
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    static const QRegularExpression italic(QStringLiteral("\\*([^*]+?)\\*"));
    // Bold goes before italic. The other way round, "**Scan**" would lose its inner pair of
    // asterisks to the italic pattern and end as "*<i>Scan</i>*".
    html.replace(bold, QStringLiteral("<b>\\1</b>"));
    html.replace(italic, QStringLiteral("<i>\\1</i>"));
    // Spaces that the text doubles on purpose ("Ctrl+1  Ctrl+2") stay doubled.
    html.replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
    return html;
}

// Pictures the topics show, drawn by TopicBrowser: a system symbol in a colour, a step's numbered badge and
// the product banner. Each <img> says its size in pixels; the pictures are drawn at twice that.
constexpr auto symbolScheme = "quillvane-symbol";
constexpr auto badgeScheme = "quillvane-badge";
constexpr auto bannerScheme = "quillvane-banner";

// Returns an <img> tag whose address carries the symbol as its path and the colour as its query;
// nothing is drawn until TopicBrowser::loadResource() takes the address apart again.
QString symbolImage(const QString& symbol, Theme::Color color, int size)
{
    QUrl url;
    url.setScheme(QLatin1String(symbolScheme));
    url.setPath(symbol);
    // The "#" is cut off because it would begin the fragment of a URL: "#ff8800" travels as
    // "color=ff8800", and loadResource() puts the sign back. Only red, green and blue are sent,
    // without the alpha.
    url.setQuery(QStringLiteral("color=") + Theme::color(color).name(QColor::HexRgb).mid(1));
    // An empty description: a screen reader passes over the picture, the title or text beside it says it.
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%2\" alt=\"\">")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped())
        .arg(size);
}

// A text browser that answers requests for the picture schemes above by drawing, and leaves other
// addresses to QTextBrowser.
class TopicBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    // Called by the text document for each resource it needs. The scheme selects the kind of
    // picture and the path says which one, so a new kind needs both a scheme here and a tag that
    // uses it.
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::ImageResource)
            return QTextBrowser::loadResource(type, name);
        if (name.scheme() == QLatin1String(symbolScheme)) {
            const QColor color(QLatin1Char('#') + QUrlQuery(name).queryItemValue(QStringLiteral("color")));
            // The size asked for is that of the title's symbol, whatever the tag says; the smaller
            // light bulb of a tip is scaled down from it by the document.
            return Icons::tinted(name.path(), color).pixmap(Theme::points(28) * 2).toImage();
        }
        // The path is the step's number as text: for the third step the address ends in ":3" and
        // the badge reads "3".
        if (name.scheme() == QLatin1String(badgeScheme))
            return badge(name.path());
        // The path ("dark" or "light") is not read here; it only makes the two addresses differ.
        // The form drawn follows the browser's palette.
        if (name.scheme() == QLatin1String(bannerScheme))
            // Framed as every other banner is, in the form the topic was written for (light or dark).
            return BrandBanner::framedPicture(2 * Theme::points(520), palette());
        return QTextBrowser::loadResource(type, name);
    }

private:
    // The number, bold and white, in a circle of the accent colour.
    static QImage badge(const QString& number)
    {
        // Must stay twice the side that blockHtml() gives the steps' <img> tags, which is also
        // Theme::points(22).
        const int side = Theme::points(22) * 2;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so the corners around the circle have to be cleared
        // first.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(Theme::Color::accent));
        painter.drawEllipse(QRectF(0, 0, side, side));
        QFont font = Theme::font(Theme::TextStyle::callout);
        font.setBold(true);
        // QFont::pixelSize() is -1 for a font set in points, so the real size is taken from
        // QFontInfo. It is doubled like the image, and kept at 1 or more because Qt refuses a
        // pixel size of zero or less.
        font.setPixelSize(std::max(1, QFontInfo(font).pixelSize() * 2));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, number);
        return image;
    }
};

// The name has the form #AARRGGBB, which Qt reads with the alpha first, so a translucent theme
// colour keeps its transparency in the style attributes.
QString colorName(Theme::Color role)
{
    return Theme::color(role).name(QColor::HexArgb);
}

// Turns one block into HTML according to its kind, reading only the fields that kind fills.
// Headings and link labels are escaped but not passed through inlineHtml(), so asterisks in them
// appear as typed.
QString blockHtml(const HelpBlock& block)
{
    switch (block.kind) {
    case HelpBlock::Kind::text:
        return QStringLiteral("<p>%1</p>").arg(inlineHtml(block.text));
    case HelpBlock::Kind::heading:
        return QStringLiteral("<h3 style=\"margin-top:14px\">%1</h3>").arg(block.text.toHtmlEscaped());
    // Steps are rows of a table, not an <ol>, so that a drawn badge can stand in for the list
    // number.
    case HelpBlock::Kind::steps: {
        QString rows;
        // Counting begins anew in each block: a topic with two step blocks shows 1, 2, 3 and then
        // 1, 2 again.
        int n = 1;
        const int side = Theme::points(22);
        for (const QString& item : block.items) {
            const QString number = QString::number(n++);
            // Each arg() call fills the lowest place markers left, so the order of the calls
            // matters. The item's text goes in last: a "%1" inside it would otherwise be taken for
            // a marker by a later call. The number is also the alt text, so a screen reader can
            // speak it.
            rows +=
                QStringLiteral("<tr><td width=\"%1\" valign=\"top\"><img src=\"%2:%3\" width=\"%1\" "
                               "height=\"%1\" alt=\"%3\"></td><td style=\"padding-left:%4px\">%5</td></tr>")
                    .arg(side)
                    .arg(QLatin1String(badgeScheme), number)
                    .arg(Theme::points(10))
                    .arg(inlineHtml(item));
        }
        return QStringLiteral("<table cellspacing=\"%1\">%2</table>").arg(Theme::points(5)).arg(rows);
    }
    case HelpBlock::Kind::bullets: {
        QString items;
        for (const QString& item : block.items)
            items += QStringLiteral("<li>%1</li>").arg(inlineHtml(item));
        return QStringLiteral("<ul>%1</ul>").arg(items);
    }
    // The tinted box is a table of one row, symbol on the left and text on the right. The last
    // arg() fills both strings in a single pass, so a percent sign in one is not replaced by the
    // other.
    case HelpBlock::Kind::tip:
        return QStringLiteral("<table width=\"100%\" cellpadding=\"12\" style=\"background-color:%1\"><tr>"
                              "<td width=\"%2\" valign=\"top\" style=\"padding-right:0\">%3</td>"
                              "<td valign=\"top\">%4</td></tr></table>")
            .arg(colorName(Theme::Color::tipBackground))
            .arg(Theme::points(18))
            .arg(symbolImage(QStringLiteral("lightbulb.fill"), Theme::Color::caution, Theme::points(18)),
                 inlineHtml(block.text));
    case HelpBlock::Kind::table: {
        QString rows;
        for (const auto& [label, description] : block.rows)
            rows += QStringLiteral("<tr><td style=\"padding-right:18px\"><b>%1</b></td><td>%2</td></tr>")
                        .arg(inlineHtml(label), inlineHtml(description));
        return QStringLiteral(
                   "<table width=\"100%\" cellpadding=\"4\" style=\"background-color:%1\">%2</table>")
            .arg(colorName(Theme::Color::subtleFill), rows);
    }
    case HelpBlock::Kind::link:
        return QStringLiteral("<p><a href=\"%1\">%2 ↗</a></p>")
            .arg(block.url.toString(QUrl::FullyEncoded).toHtmlEscaped(), block.text.toHtmlEscaped());
    }
    // Reached only for a value outside the enumeration, as every named kind returns above; such a
    // block adds nothing to the topic.
    return {};
}

// The remembered frames of our windows: $XDG_CONFIG_HOME/Quillvane/window-frames.json, written whole
// through the file system layer.
QString framesFile()
{
    return platform::locations::appConfigFolder() + QStringLiteral("/window-frames.json");
}

// One instance shared by reading and writing, created at the first call.
platform::PosixFileSystem& files()
{
    static platform::PosixFileSystem instance;
    return instance;
}

// Returns the frame of the last save, or nothing when the file cannot be read or holds no usable
// size; the caller then picks a default place.
std::optional<QRect> savedFrame()
{
    const platform::FileContents contents = files().readFile(framesFile(), 64 * 1024);
    if (contents.error.failed())
        return std::nullopt;
    // Broken JSON gives an empty object here, and a missing or non-numeric entry reads as 0, so
    // bad content needs no handling of its own.
    const QJsonObject frames = QJsonDocument::fromJson(contents.bytes).object();
    const QJsonObject frame = frames.value(QLatin1String(frameName)).toObject();
    const QRect rect(frame.value(QLatin1String("x")).toInt(), frame.value(QLatin1String("y")).toInt(),
                     frame.value(QLatin1String("width")).toInt(),
                     frame.value(QLatin1String("height")).toInt());
    // Only the size decides. An x or y of 0 is a proper position, and negative ones occur on
    // screens left of or above the main one.
    if (rect.width() <= 0 || rect.height() <= 0)
        return std::nullopt;
    return rect;
}

// Reads the file again before writing, because it is replaced as a whole: entries of other windows
// in it must be carried over, and only the one under frameName changes. If reading fails, it
// starts from an empty object.
void saveFrame(const QRect& rect)
{
    const platform::FileContents contents = files().readFile(framesFile(), 64 * 1024);
    QJsonObject frames =
        contents.error.ok() ? QJsonDocument::fromJson(contents.bytes).object() : QJsonObject();
    frames.insert(QLatin1String(frameName), QJsonObject{{QStringLiteral("x"), rect.x()},
                                                        {QStringLiteral("y"), rect.y()},
                                                        {QStringLiteral("width"), rect.width()},
                                                        {QStringLiteral("height"), rect.height()}});
    // The write is tried only once the folder step has succeeded. Its result is not used; a failed
    // save costs no more than the remembered place.
    if (files().createDirectory(platform::locations::appConfigFolder()).ok())
        files().writeFileAtomically(framesFile(), QJsonDocument(frames).toJson(QJsonDocument::Compact));
}

// The help window itself: closing hides it, and its frame is saved a moment after it moves or resizes.
class HelpFrame : public QWidget
{
public:
    HelpFrame() : QWidget(nullptr, Qt::Window)
    {
        // Every start() begins the wait afresh, so dragging the window does not write the file at
        // each step. With moves at 0, 100 and 250 ms there is one save, at about 650 ms.
        save_.setSingleShot(true);
        save_.setInterval(400);
        // geometry() leaves out the title bar and borders, which matches the setGeometry() call
        // that restores the frame.
        QObject::connect(&save_, &QTimer::timeout, this, [this] { saveFrame(geometry()); });
    }

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        // Being placed before it is first shown also moves and resizes the window; those changes
        // are not the user's and start no save.
        if (isVisible())
            save_.start();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (isVisible())
            save_.start();
    }
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        // The pending save is dropped because the frame is written right here, without waiting for
        // the timer.
        save_.stop();
        saveFrame(geometry());
    }

private:
    QTimer save_;
};

} // namespace

// Created on first use and not deleted, so views that hold a reference to it can rely on it until
// the process ends.
HelpState& HelpState::shared()
{
    static HelpState* state = new HelpState;
    return *state;
}

// Emits even when the id is the one already set, so handlers that answer a signal have to compare
// before calling this. No id means that no topic is chosen.
void HelpState::setSelection(const std::optional<QString>& id)
{
    selection_ = id;
    Q_EMIT selectionChanged();
}

// Leaves the selection alone: the open topic stays open even when the new query does not match it.
// Emits for an unchanged query too.
void HelpState::setQuery(const QString& query)
{
    query_ = query;
    Q_EMIT queryChanged();
}

// Builds the sidebar and the detail pane, connects them to the state, and only then fills them.
// The view keeps a reference to the state, which must therefore outlive it.
HelpView::HelpView(HelpState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    ScreenFit::setMinimumWithin(this, {Theme::points(720), Theme::points(480)});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* sidebar = new QWidget(this);
    sidebar->setObjectName(QStringLiteral("helpSidebar"));
    sidebar->setFixedWidth(Theme::points(260));
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, Theme::points(14), 0, 0);
    column->setSpacing(Theme::points(10));
    column->addWidget(new BrandBanner(220, sidebar), 0, Qt::AlignHCenter);

    auto* searchRow = new QWidget(sidebar);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(Theme::points(12), 0, Theme::points(12), 0);
    searchLayout->setSpacing(Theme::points(6));
    search_ = new QLineEdit(searchRow);
    search_->setObjectName(QStringLiteral("helpSearch"));
    search_->setPlaceholderText(QStringLiteral("Search Help"));
    search_->setAccessibleName(QStringLiteral("Search Help"));
    search_->addAction(Icons::symbol(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition)
        ->setText(QStringLiteral("Search Help"));
    searchLayout->addWidget(search_, 1);
    clear_ = new QToolButton(searchRow);
    clear_->setObjectName(QStringLiteral("helpClearSearch"));
    clear_->setIcon(Icons::symbol(QStringLiteral("xmark.circle.fill")));
    clear_->setAutoRaise(true);
    clear_->setToolTip(QStringLiteral("Clear the search"));
    clear_->setAccessibleName(QStringLiteral("Clear search"));
    searchLayout->addWidget(clear_);
    column->addWidget(searchRow);

    list_ = new QTreeWidget(sidebar);
    list_->setObjectName(QStringLiteral("helpTopics"));
    list_->setAccessibleName(QStringLiteral("Help topics"));
    list_->setHeaderHidden(true);
    // Groups serve as headings, so they get no expander arrows; refreshList() opens them.
    list_->setRootIsDecorated(false);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setIndentation(Theme::points(8));
    column->addWidget(list_, 1);
    row->addWidget(sidebar);
    row->addWidget(Theme::divider(Qt::Vertical, this));

    detail_ = new QStackedWidget(this);
    topic_ = new TopicBrowser(detail_);
    topic_->setObjectName(QStringLiteral("helpTopicView"));
    topic_->setFrameShape(QFrame::NoFrame);
    // Without this the browser would follow a clicked link itself and replace the topic; now a
    // click only emits anchorClicked.
    topic_->setOpenLinks(false);
    // A scroll bar that came and went would change the width of the text between short and long
    // topics.
    topic_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Said under the topic when nothing on the desktop opens a link.
    unopened_ = new PlainLabel(this);
    unopened_->setObjectName(QStringLiteral("unopenedLink"));
    unopened_->setWordWrap(true);
    unopened_->setContentsMargins(Theme::points(20), Theme::points(4), Theme::points(20), Theme::points(8));
    Theme::setTextStyle(unopened_, Theme::TextStyle::caption);
    Theme::setTextColor(unopened_, Theme::Color::secondaryText);
    unopened_->hide();
    connect(topic_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Links with another scheme are ignored. What openPage() returns goes to the label under
        // the topic, which is where a failure is told.
        if (url.scheme() == QLatin1String("https"))
            BrandActions::showUnopened(unopened_, BrandActions::openPage(url));
    });
    placeholder_ = new QLabel(detail_);
    placeholder_->setTextFormat(Qt::PlainText);
    placeholder_->setAlignment(Qt::AlignCenter);
    Theme::setTextColor(placeholder_, Theme::Color::secondaryText);
    detail_->addWidget(topic_);
    detail_->addWidget(placeholder_);
    auto* detailColumn = new QVBoxLayout;
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->addWidget(detail_, 1);
    detailColumn->addWidget(unopened_);
    row->addLayout(detailColumn, 1);

    // The comparison here and the one in the queryChanged handler end the circle between box and
    // state. Typing "re" sets the query, whose signal finds "re" already in the box. The clear
    // button sets an empty query, whose signal empties the box, and the textChanged that follows
    // finds nothing left to change.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != state_.query())
            state_.setQuery(text);
    });
    connect(clear_, &QToolButton::clicked, this, [this] { state_.setQuery(QString()); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Rebuilding the list also changes its current item; filling_ keeps that from being taken
        // for a choice by the user. Clearing gives a null item, and a group heading has no id.
        if (filling_ || !item || item->data(0, idRole).isNull())
            return;
        // The id is copied out first, since setSelection() leads to refreshList(), which deletes
        // the items.
        const QString id = item->data(0, idRole).toString();
        if (state_.selection() != id)
            state_.setSelection(id);
    });
    connect(&state_, &HelpState::queryChanged, this, [this] {
        if (search_->text() != state_.query())
            search_->setText(state_.query());
        refreshList();
        // The detail pane depends on the query as well: with no topic chosen, its message says
        // whether anything matches.
        refreshDetail();
    });
    connect(&state_, &HelpState::selectionChanged, this, [this] {
        refreshList();
        refreshDetail();
    });
    // A view may be made while the state already has a query, so the box takes it over. The text
    // then equals the query and sends no signal, which is why both refreshes are called directly.
    search_->setText(state_.query());
    refreshList();
    refreshDetail();
}

// Builds the whole list anew from the state and marks the selected topic's row. A selected topic
// that the search hides has no row, so none is marked, while refreshDetail() still shows it.
void HelpView::refreshList()
{
    filling_ = true;
    clear_->setVisible(!state_.query().isEmpty());
    list_->clear();
    const QList<HelpTopic> visible = state_.visibleTopics();
    // Going through the groups first puts the sidebar in their order, whatever the order of the
    // topics. A topic whose group is not in this list gets no row.
    for (const QString& group : HelpGuide::groups()) {
        QTreeWidgetItem* section = nullptr;
        for (const HelpTopic& topic : visible) {
            if (topic.group != group)
                continue;
            // The heading is made at the group's first matching topic, so a search with one hit
            // shows one heading with one row and no empty groups.
            if (!section) {
                section = new QTreeWidgetItem(list_, {group});
                // Enabled but not selectable, so a heading cannot be picked like a topic.
                section->setFlags(Qt::ItemIsEnabled);
                QFont font = section->font(0);
                font.setBold(true);
                section->setFont(0, font);
                section->setForeground(0, Theme::color(Theme::Color::secondaryText));
                section->setExpanded(true);
            }
            auto* item = new QTreeWidgetItem(section, {topic.title});
            item->setIcon(0, Icons::symbol(topic.symbol));
            item->setData(0, idRole, topic.id);
            if (state_.selection() == topic.id)
                list_->setCurrentItem(item);
        }
    }
    // Done after the rows are in, so that the headings have something to open.
    list_->expandAll();
    filling_ = false;
}

// Shows the chosen topic, or a message when the lookup finds none. The lookup goes by the
// selection alone and does not ask whether the search matches.
void HelpView::refreshDetail()
{
    if (const std::optional<HelpTopic> topic = HelpGuide::topic(state_.selection())) {
        // The same topic is not laid out again, so a change of the search keeps the reader's place.
        if (topic_->property("topicId").toString() != topic->id) {
            topic_->setHtml(topicHtml(*topic));
            topic_->setProperty("topicId", topic->id);
            topic_->setAccessibleName(topic->title);
            // A note about a link of the topic before does not stay under this one.
            BrandActions::showUnopened(unopened_, std::nullopt);
        }
        detail_->setCurrentWidget(topic_);
        return;
    }
    // Forgets which topic was laid out, so choosing the same one again writes it afresh.
    topic_->setProperty("topicId", QString());
    placeholder_->setText(state_.visibleTopics().isEmpty() ? QStringLiteral("No topics match your search.")
                                                           : QStringLiteral("Choose a topic."));
    detail_->setCurrentWidget(placeholder_);
}

// The message label's text, whichever page is in front; showsTopic() tells whether the message is
// the one on view.
QString HelpView::placeholderText() const
{
    return placeholder_->text();
}

bool HelpView::showsTopic() const
{
    return detail_->currentWidget() == topic_;
}

// Builds the page from top to bottom: banner for two of the topics, title row, blocks, footer.
// Colours are taken from the theme at the moment of the call and become part of the string.
QString HelpView::topicHtml(const HelpTopic& topic)
{
    QString html = QStringLiteral("<div style=\"margin:20px; max-width:760px\">");
    if (topic.id == QLatin1String("welcome") || topic.id == QLatin1String("about")) {
        const bool dark = Theme::isDark(QApplication::palette());
        // Used only to see whether there is a banner and to get its proportions; the picture
        // itself comes from TopicBrowser.
        const QPixmap& banner = BrandActions::bannerImage(dark);
        if (!banner.isNull()) {
            // The same width that loadResource() draws at, doubled there. The height follows the
            // picture's proportions: with a width of 520, a banner of 1000 by 250 gets 130.
            const int width = Theme::points(520);
            // The form is in the address, so that a topic written for the other palette draws its own.
            html += QStringLiteral("<p style=\"margin-bottom:%1px\"><img src=\"%2:%5\" width=\"%3\" "
                                   "height=\"%4\" alt=\"\"></p>")
                        .arg(Theme::points(6))
                        .arg(QLatin1String(bannerScheme))
                        .arg(width)
                        .arg(int(std::lround(double(width) * banner.height() / banner.width())))
                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        }
    }
    html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\" style=\"margin-bottom:%1px\"><tr>"
                           "<td valign=\"middle\">%2</td><td valign=\"middle\" style=\"padding-left:%3px\">"
                           "<h1 style=\"margin:0\">%4</h1></td></tr></table>")
                .arg(Theme::points(4))
                .arg(symbolImage(topic.symbol, Theme::Color::accent, Theme::points(28)))
                .arg(Theme::points(12))
                .arg(topic.title.toHtmlEscaped());
    for (const HelpBlock& block : topic.blocks)
        html += blockHtml(block);
    // All six values go in with one arg() call, so a percent sign in a name or an address is not
    // read as a place marker. The website link is handled by the same anchorClicked code as links
    // in the topics.
    html +=
        QStringLiteral("<hr/><p style=\"color:%1; font-size:small\">%2 %3 · %4 · <a href=\"%5\">%6</a></p>")
            .arg(colorName(Theme::Color::secondaryText), Brand::appName().toHtmlEscaped(),
                 Brand::version().toHtmlEscaped(), Brand::company().toHtmlEscaped(),
                 Brand::website().toString(QUrl::FullyEncoded).toHtmlEscaped(),
                 Brand::websiteText().toHtmlEscaped());
    html += QStringLiteral("<p style=\"color:%1; font-size:small\">%2 See <b>Copyright Notice</b>.</p>")
                .arg(colorName(Theme::Color::secondaryText),
                     (Brand::copyright() + QLatin1Char('.')).toHtmlEscaped());
    html += QStringLiteral("</div>");
    return html;
}

// Not deleted at exit, so no window is torn down after the application object has gone.
HelpWindow& HelpWindow::shared()
{
    static HelpWindow* instance = new HelpWindow;
    return *instance;
}

// Brings the one window to the front, building it if needed. Called without a topic, it leaves
// selection and search as they were.
void HelpWindow::show(const std::optional<QString>& topic)
{
    HelpState& state = HelpState::shared();
    if (topic) {
        // A leftover search could hide the requested topic and leave it without a row in the
        // sidebar.
        state.setQuery(QString());
        state.setSelection(*topic);
    }
    // window_ is a QPointer and turns null if the window is destroyed, in which case a new one is
    // built here. The state was set above, so a new view starts with the right topic.
    if (!window_) {
        auto* frame = new HelpFrame;
        frame->setObjectName(QStringLiteral("helpWindow"));
        frame->setWindowTitle(Brand::appName() + QStringLiteral(" Help"));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new HelpView(state, frame));
        ScreenFit::setMinimumWithin(frame, {Theme::points(720), Theme::points(480)});
        if (const std::optional<QRect> saved = savedFrame()) {
            frame->setGeometry(WindowHelpers::onPresentScreen(*saved));
        } else {
            // The size must be set before centring, which uses the frame's own rectangle. On a
            // free area of 1920 by 1040 at the origin, a frame of 920 by 660 lands at (959, 519)
            // minus (459, 329), that is (500, 190).
            ScreenFit::resizeWithin(frame, {Theme::points(920), Theme::points(660)});
            if (QScreen* screen = QGuiApplication::primaryScreen())
                frame->move(screen->availableGeometry().center() - frame->rect().center());
        }
        window_ = frame;
    }
    // A minimised window comes back as it was; show() alone would leave it minimised.
    if (window_->isMinimized())
        window_->showNormal();
    window_->show();
    // show() does nothing for a window that is already open behind others, so it is also raised
    // and asked to take the focus.
    window_->raise();
    window_->activateWindow();
}
