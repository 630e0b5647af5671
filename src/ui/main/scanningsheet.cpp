#include "ui/main/scanningsheet.h"

#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/sheet_host.h"
#include "ui/common/theme.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ScanningSheet::ScanningSheet(Scanner& scanner, QWidget* parent) : QWidget(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("scanningSheet"));
    setFixedWidth(Theme::points(340));

    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::applicationIcon().pixmap(Theme::points(112), Theme::points(112)));
    icon->setAlignment(Qt::AlignCenter);

    auto* title = new PlainLabel(QStringLiteral("Scanning…"), this);
    title->setFont(Theme::font(Theme::TextStyle::title3));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);

    folder_ = new ElidedLabel(Qt::ElideMiddle, this);
    folder_->setAlignment(Qt::AlignCenter);
    Theme::setTextColor(folder_, Theme::Color::secondaryText);

    checked_ = new PlainLabel(this);
    found_ = new PlainLabel(this);
    for (QLabel* count : {checked_, found_}) {
        count->setAlignment(Qt::AlignCenter);
        count->setFont(Theme::font(Theme::TextStyle::callout));
    }
    Theme::setTextColor(found_, Theme::Color::secondaryText);

    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0);
    busy->setTextVisible(false);

    stop_ = new QPushButton(Icons::symbol(QStringLiteral("stop.circle")), QString(), this);
    PlainText::setText(stop_, QStringLiteral("Stop Scanning"));
    PlainText::setToolTip(stop_, QStringLiteral("Stop now. Whatever was found so far stays in the list."));
    stop_->setMinimumWidth(Theme::points(140));
    SheetHost::markCancelButton(stop_);
    connect(stop_, &QPushButton::clicked, this, [this] { scanner_.stop(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::points(32), Theme::points(24), Theme::points(32), Theme::points(24));
    layout->setSpacing(Theme::points(14));
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addWidget(folder_);
    auto* counts = new QVBoxLayout;
    counts->setSpacing(Theme::points(2));
    counts->addWidget(checked_);
    counts->addWidget(found_);
    layout->addLayout(counts);
    layout->addWidget(busy);
    layout->addWidget(stop_, 0, Qt::AlignHCenter);

    // The counts change thirty times a second while a scan runs; one update per turn is plenty.
    const auto later = [this] {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    };
    connect(&scanner_, &Scanner::scannedChanged, this, later);
    connect(&scanner_, &Scanner::issuesChanged, this, later);
    connect(&scanner_, &Scanner::rootChanged, this, later);
    refresh();
}

QString ScanningSheet::checkedText() const
{
    const qsizetype n = scanner_.scanned();
    return QStringLiteral("%1 %2 checked")
        .arg(QLocale().toString(n), n == 1 ? QStringLiteral("item") : QStringLiteral("items"));
}

QString ScanningSheet::foundText() const
{
    const qsizetype m = scanner_.issues().size();
    return QStringLiteral("%1 possible %2 so far")
        .arg(QLocale().toString(m), m == 1 ? QStringLiteral("misspelling") : QStringLiteral("misspellings"));
}

void ScanningSheet::refresh()
{
    pending_ = false;
    const std::optional<QUrl>& root = scanner_.root();
    folder_->setText(root ? lastPathComponent(*root) : QString());
    PlainText::setToolTip(folder_, root ? filePath(*root) : QString());
    checked_->setText(checkedText());
    found_->setText(foundText());
}
