/*
 * Builds the Home page once and afterwards only shows, hides and relabels its widgets as the
 * scanner changes. A click on a tab or a folder button calls the scanner, and the scanner's
 * signals lead back to the refresh of the page or of the tabs, so what is drawn follows the model
 * and not the click. The tabs keep their buttons, lists and stacked pages in parallel, indexed by
 * a tab's position in HomeTab::allCases. Each constructor makes its widgets first and connects and
 * refreshes last, because refresh uses the widget pointers without checking them.
 */
#include "ui/main/homepage.h"

#include "model/brand.h"
#include "scanner/scanner.h"
#include "ui/common/brand_actions.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/main/homelists.h"
#include "ui/panels/panel_support.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Names the colour as #AARRGGBB, so that a partly transparent theme colour keeps its alpha inside
// a style sheet.
QString colorName(Theme::Color role)
{
    return Theme::color(role).name(QColor::HexArgb);
}

// The large button of the ready and welcome forms. It takes no part in a dialog's automatic
// default handling, since HomePage decides itself what Return presses.
QPushButton* prominentButton(const QString& symbol, const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(Icons::symbol(symbol), QString(), parent);
    PlainText::setText(button, title);
    button->setAutoDefault(false);
    button->setFont(Theme::font(Theme::TextStyle::body));
    Theme::setProminent(button, 5, 16);
    return button;
}

// A flat footer button. An empty symbol leaves the icon unset, which the version button uses to
// show text alone.
QPushButton* footerButton(const QString& symbol, const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    if (!symbol.isEmpty())
        button->setIcon(Icons::symbol(symbol));
    PlainText::setText(button, title);
    button->setFlat(true);
    button->setAutoDefault(false);
    return button;
}

// Bold is set on a copy of the font the label already has, so the size that came with the text
// style is kept.
PlainLabel* centred(const QString& text, Theme::TextStyle style, Theme::Color color, QWidget* parent,
                    bool bold = false)
{
    PlainLabel* label = Panels::label(text, style, color, parent);
    label->setAlignment(Qt::AlignCenter);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The widget centred in a row of its own, as wide as the row allows up to its maximum width. (A box
// layout's alignment would give it only its size hint, and a wrapping label would lose its lines.)
QHBoxLayout* centredRow(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The weights 1, 1000 and 1 give the widget nearly the whole row until it reaches its maximum
    // width; what is left then goes equally to both sides. In a row 1000 wide, a widget limited to
    // 620 leaves 380, about 190 on each side.
    row->addStretch(1);
    row->addWidget(widget, 1000);
    row->addStretch(1);
    return row;
}

} // namespace

// --- the tabs ---------------------------------------------------------------------------------------------

HomeTabs::HomeTabs(Scanner& scanner, QWidget* parent) : QWidget(parent), scanner_(scanner)
{
    // Builds the strip of buttons, then the box with the lists, and only then connects the scanner
    // and refreshes. The buttons have no text until that refresh.
    setObjectName(QStringLiteral("homeTabs"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::points(10));

    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("homeTabStrip"));
    // The rule names the strip by its object name, so that the border and background do not pass
    // on to the buttons and dividers inside it.
    strip->setStyleSheet(
        QStringLiteral("#homeTabStrip { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(colorName(Theme::Color::controlBackground), colorName(Theme::Color::separator))
            .arg(Theme::points(7)));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    // The position in allCases is the one index shared by tabs_, lists_ and the pages of box_. A
    // new or moved case needs the same change in the arrays, in the loop bounds and in the order
    // of the lists below.
    const QList<HomeTab>& all = HomeTab::allCases();
    for (int i = 0; i < 3; ++i) {
        const HomeTab tab = all[i];
        auto* button = new QPushButton(strip);
        button->setObjectName(QStringLiteral("homeTab_") + QString::number(i));
        button->setFlat(true);
        button->setAutoDefault(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The click only sets the model's tab. The highlight and the page change when
        // homeTabChanged brings refresh back here.
        connect(button, &QPushButton::clicked, this, [this, tab] { scanner_.setHomeTab(tab); });
        tabs_[i] = button;
        row->addWidget(button, 1);
        // Three buttons have two gaps: dividers_[0] stands after the first button and dividers_[1]
        // after the second.
        if (i < 2) {
            auto* line = new QFrame(strip);
            line->setFixedSize(1, Theme::points(18));
            line->setStyleSheet(QStringLiteral("background: %1;").arg(colorName(Theme::Color::separator)));
            // An invisible divider keeps its place.
            QSizePolicy policy = line->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            line->setSizePolicy(policy);
            dividers_[i] = line;
            row->addWidget(line, 0, Qt::AlignVCenter);
        }
    }
    layout->addWidget(strip);

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("homeTabBox"));
    box->setStyleSheet(
        QStringLiteral("#homeTabBox { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(colorName(Theme::Color::controlBackground), colorName(Theme::Color::separator))
            .arg(Theme::points(10)));
    box->setMinimumHeight(Theme::points(120));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, Theme::points(4), 0, Theme::points(4));
    box_ = new QStackedWidget(box);
    // Open checks, name changes, recent folders: the order must be that of allCases, as refresh
    // uses one number for the button and for the page.
    lists_ = {new OpenChecksList(scanner, box_), new NameChangesList(scanner, box_),
              new RecentFoldersList(scanner, box_)};
    for (HomeList* list : lists_)
        box_->addWidget(list);
    // The list stays at the top at its own height, and the stretch below it takes what the box has
    // to spare, for instance from its minimum height.
    boxLayout->addWidget(box_, 0, Qt::AlignTop);
    boxLayout->addStretch();
    layout->addWidget(box);

    // The signals cover the chosen tab and the counts in the titles. They must all have the same
    // pointer type, since the loop deduces its list from them; a signal with other parameters
    // needs a connect of its own.
    for (auto signal : {&Scanner::homeTabChanged, &Scanner::historyChanged, &Scanner::savedChecksChanged,
                        &Scanner::rootChanged, &Scanner::isScanningChanged, &Scanner::issuesChanged,
                        &Scanner::lastScanDateChanged})
        connect(&scanner, signal, this, &HomeTabs::refresh);
    refresh();
}

QString HomeTabs::title(HomeTab tab, const Scanner& scanner)
{
    // The counts are read from the scanner at the time of the call, so a title goes stale until
    // the next refresh. Recent folders leave the switch and show the bare name without a count.
    switch (tab) {
    case HomeTab::open:
        return QStringLiteral("%1 (%2)").arg(tab.rawValue()).arg(scanner.openChecks().size());
    case HomeTab::changes:
        return QStringLiteral("%1 (%2)").arg(tab.rawValue()).arg(scanner.history().size());
    case HomeTab::recent:
        break;
    }
    return tab.rawValue();
}

QPushButton* HomeTabs::tabButton(HomeTab tab) const
{
    // The tab must be one of allCases, because its position is used as the array index as it is.
    return tabs_[int(HomeTab::allCases().indexOf(tab))];
}

bool HomeTabs::isDividerDrawn(int index) const
{
    // Asks for the explicit hidden flag and not for visibility, so the answer is right even while
    // the window itself is not on screen.
    return !dividers_[index]->isHidden();
}

HomeList* HomeTabs::list(HomeTab tab) const
{
    return lists_[int(HomeTab::allCases().indexOf(tab))];
}

HomeList* HomeTabs::shownList() const
{
    // The cast holds because the constructor puts nothing but HomeList widgets into box_.
    return static_cast<HomeList*>(box_->currentWidget());
}

void HomeTabs::refresh()
{
    // Retitles all the tabs and restyles them, then sets the dividers and the page. It works from
    // the model alone, so running it more often than needed changes nothing.
    const int selected = int(HomeTab::allCases().indexOf(scanner_.homeTab()));
    for (int i = 0; i < 3; ++i) {
        QPushButton* button = tabs_[i];
        PlainText::setText(button, title(HomeTab::allCases()[i], scanner_));
        const bool on = i == selected;
        button->setStyleSheet(
            on ? QStringLiteral("QPushButton { background: %1; color: white; font-weight: 600; border: none; "
                                "border-radius: %2px; padding: %3px; }")
                     .arg(colorName(Theme::Color::accent))
                     .arg(Theme::points(6))
                     .arg(Theme::points(6))
               : QStringLiteral(
                     "QPushButton { background: transparent; color: %1; border: none; padding: %2px; }")
                     .arg(colorName(Theme::Color::primaryText))
                     .arg(Theme::points(6)));
    }
    // Divider i lies between tabs i and i + 1 and is hidden when either of them is highlighted.
    // With tab 0 chosen only divider 1 shows, with tab 2 only divider 0, and with tab 1 neither.
    for (int i = 0; i < 2; ++i)
        dividers_[i]->setVisible(selected != i && selected != i + 1);
    box_->setCurrentIndex(selected);
}

// --- the page ---------------------------------------------------------------------------------------------

HomePage::HomePage(Scanner& scanner, Actions actions, QWidget* parent)
    : QWidget(parent), scanner_(scanner), actions_(std::move(actions))
{
    // Lays out the scrolling column from top to bottom, then the fixed footer, then the Return
    // shortcuts. Both forms are made here and live as long as the page; refresh picks the one that
    // shows.
    setObjectName(QStringLiteral("homePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(QStringLiteral("Home"));
    scroll->setFocusPolicy(Qt::NoFocus); // the page's first control takes the focus, not the page
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is resized to the width of the view, so there is no sideways scrolling, and the
    // parts in the column have to wrap, elide or shrink.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    Panels::keepTabOrderAsLaidOut(content);
    column->setContentsMargins(Theme::points(24), Theme::points(26), Theme::points(24), Theme::points(26));
    column->setSpacing(Theme::points(18));

    // 1. The banner.
    if (actions_.makeBanner)
        if (QWidget* banner = actions_.makeBanner(460))
            column->addWidget(banner, 0, Qt::AlignHCenter);

    // 2a. The ready form: a folder is set but not scanned.
    ready_ = new QWidget(content);
    ready_->setObjectName(QStringLiteral("readyForm"));
    auto* readyLayout = new QVBoxLayout(ready_);
    readyLayout->setContentsMargins(0, 0, 0, 0);
    readyLayout->setSpacing(Theme::points(10));
    readyTitle_ = centred(QString(), Theme::TextStyle::title, Theme::Color::primaryText, ready_, true);
    readyTitle_->setObjectName(QStringLiteral("readyTitle"));
    readyLayout->addWidget(readyTitle_);
    path_ = new ElidedLabel(QString(), Qt::ElideMiddle, ready_);
    path_->setObjectName(QStringLiteral("readyPath"));
    path_->setAlignment(Qt::AlignCenter);
    // The width hint is ignored so that a long path cannot widen the page; the label takes the
    // width it gets and elides the middle, and the tooltip set in refresh has the path in full.
    path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Theme::setTextColor(path_, Theme::Color::secondaryText);
    readyLayout->addWidget(path_);
    scan_ = prominentButton(QStringLiteral("magnifyingglass"), QStringLiteral("Scan This Folder"), ready_);
    scan_->setObjectName(QStringLiteral("scanThisFolderButton"));
    connect(scan_, &QPushButton::clicked, this, [this] { scanner_.scan(); });
    readyLayout->addWidget(scan_, 0, Qt::AlignHCenter);
    auto* different = new QPushButton(ready_);
    different->setObjectName(QStringLiteral("chooseDifferentFolderButton"));
    PlainText::setText(different, QStringLiteral("Choose a Different Folder…"));
    different->setAutoDefault(false);
    connect(different, &QPushButton::clicked, this, [this] { scanner_.chooseFolder(); });
    readyLayout->addWidget(different, 0, Qt::AlignHCenter);
    column->addWidget(ready_);

    // 2b. The welcome form.
    welcome_ = new QWidget(content);
    welcome_->setObjectName(QStringLiteral("welcomeForm"));
    auto* welcomeLayout = new QVBoxLayout(welcome_);
    welcomeLayout->setContentsMargins(0, 0, 0, 0);
    welcomeLayout->setSpacing(Theme::points(10));
    PlainLabel* heading =
        centred(QStringLiteral("Spell Check File and Folder Names for Errors and Rename Them"),
                Theme::TextStyle::title, Theme::Color::primaryText, welcome_, true);
    heading->setObjectName(QStringLiteral("welcomeTitle"));
    // The maximum only works together with centredRow, which lets the heading fill the row up to
    // that width and wrap there.
    heading->setMaximumWidth(Theme::points(560));
    welcomeLayout->addLayout(centredRow(heading));
    PlainLabel* lead =
        centred(QStringLiteral(
                    "%1 finds misspelled file and folder names and fixes them, with Undo for every change.")
                    .arg(Brand::appName()),
                Theme::TextStyle::body, Theme::Color::secondaryText, welcome_);
    lead->setMaximumWidth(Theme::points(460));
    welcomeLayout->addLayout(centredRow(lead));
    choose_ =
        prominentButton(QStringLiteral("folder.badge.plus"), QStringLiteral("Choose Folder…"), welcome_);
    choose_->setObjectName(QStringLiteral("chooseFolderButton"));
    connect(choose_, &QPushButton::clicked, this, [this] { scanner_.chooseFolder(); });
    welcomeLayout->addWidget(choose_, 0, Qt::AlignHCenter);
    welcomeLayout->addWidget(centred(QStringLiteral("…or drag a folder anywhere onto this window"),
                                     Theme::TextStyle::callout, Theme::Color::secondaryText, welcome_));
    column->addWidget(welcome_);

    // 3. The tabs, as wide as the page allows but at most 620 points.
    tabs_ = new HomeTabs(scanner, content);
    tabs_->setMaximumWidth(Theme::points(620));
    tabs_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->addLayout(centredRow(tabs_));

    // 4. The footer, below the scrolling part: reachable however small the window.
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(Theme::points(24), Theme::points(8), Theme::points(24), Theme::points(10));
    footer->setSpacing(Theme::points(18));
    footer->addStretch();
    QPushButton* help = footerButton(QStringLiteral("questionmark.circle"), QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("helpButton"));
    // Without a callback the button stays visible but dimmed. The actions are stored once by the
    // constructor, so this is not looked at again.
    help->setEnabled(bool(actions_.showHelp));
    connect(help, &QPushButton::clicked, this, [this] {
        if (actions_.showHelp)
            actions_.showHelp();
    });
    footer->addWidget(help);
    QPushButton* version = footerButton(
        QString(), QStringLiteral("Version %1 (%2)").arg(Brand::version(), Brand::build()), this);
    version->setObjectName(QStringLiteral("versionButton"));
    Theme::setTextColor(version, Theme::Color::secondaryText);
    PlainText::setToolTip(version, QStringLiteral("About ") + Brand::appName());
    connect(version, &QPushButton::clicked, this, [] { BrandActions::showAbout(); });
    footer->addWidget(version);
    QPushButton* settings = footerButton(QStringLiteral("gearshape"), QStringLiteral("Settings"), this);
    settings->setObjectName(QStringLiteral("settingsButton"));
    settings->setEnabled(bool(actions_.showSettings));
    connect(settings, &QPushButton::clicked, this, [this] {
        if (actions_.showSettings)
            actions_.showSettings();
    });
    footer->addWidget(settings);
    footer->addStretch();
    outer->addLayout(footer);
    // Takes the spare height when the view is taller than the content, so that the parts stay
    // together at the top.
    column->addStretch();
    scroll->setWidget(content);

    // Return (and Enter) press the default button wherever the focus is in the window.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // The button is looked up at each key press, as it changes with the model. With none, the
        // key does nothing here. Qt does not activate a shortcut whose widget is hidden, so Return
        // stays free for other pages while this one is not shown.
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (QPushButton* button = defaultButton())
                button->click();
        });
        (key == Qt::Key_Return ? returnKey_ : enterKey_) = shortcut;
    }

    // These signals can change which form is right or the folder it names. The tabs listen to the
    // scanner by themselves and are not refreshed from here.
    for (auto signal : {&Scanner::rootChanged, &Scanner::isScanningChanged, &Scanner::lastScanDateChanged,
                        &Scanner::issuesChanged, &Scanner::showHomeChanged})
        connect(&scanner, signal, this, &HomePage::refresh);
    refresh();
}

bool HomePage::showsReadyForm() const
{
    // Needs a folder and no results. Without a folder, or once there are results, the welcome form
    // takes its place.
    return scanner_.root().has_value() && !scanner_.hasResults();
}

QPushButton* HomePage::defaultButton() const
{
    // With a folder but no results it is the scan button, with neither it is the choose button,
    // and with results there is none, so Return cannot start a new scan or open the folder chooser
    // by accident.
    if (showsReadyForm())
        return scan_;
    return scanner_.hasResults() ? nullptr : choose_;
}

QString HomePage::headingText() const
{
    // The welcome text is written out a second time here; it has to be kept the same as the
    // heading made in the constructor.
    return showsReadyForm() ? readyTitle_->text()
                            : QStringLiteral("Spell Check File and Folder Names for Errors and Rename Them");
}

void HomePage::refresh()
{
    // Read once, so that exactly one of the two forms is visible afterwards.
    const bool ready = showsReadyForm();
    ready_->setVisible(ready);
    welcome_->setVisible(!ready);
    if (ready) {
        // The root can be dereferenced here because showsReadyForm already requires it to be set.
        // When the welcome form shows, the hidden labels simply keep their last texts.
        const QUrl root = *scanner_.root();
        readyTitle_->setText(QStringLiteral("Ready to check “%1”").arg(lastPathComponent(root)));
        path_->setText(filePath(root));
        PlainText::setToolTip(path_, filePath(root));
    }
}
