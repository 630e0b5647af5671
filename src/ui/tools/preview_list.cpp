/*
 * Shows which names a rename would change, as a heading, a list of old and new names and a note
 * below it. When the scanner reports a new preview or a new set of items, refresh() reads the
 * preview afresh, words the heading, hands the leading rows to the list model and shows or hides
 * the note. The model answers the view by role, and the row painter fetches the two names and the
 * problem through those same roles, so it needs no access to the preview itself.
 */
#include "ui/tools/preview_list.h"

#include "model/nametools_display.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Numbered from Qt::UserRole + 1 so that they stay clear of the roles Qt defines for itself.
enum Role { newNameRole = Qt::UserRole + 1, problemRole };

// Draws a row: current name (secondary colour), an arrow, the new name, and the problem in orange at the
// trailing edge; both names shortened in the middle, so their ends and extensions stay visible.
class RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        // initStyleOption() has just filled in the current name. It is emptied so that the style
        // draws the row's background only; otherwise the name would appear a second time under the
        // text painted below.
        base.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);

        const QString name = index.data(Qt::DisplayRole).toString();
        const QString newName = index.data(newNameRole).toString();
        const QString problem = index.data(problemRole).toString();
        const int gap = Theme::points(8);
        QRect area = option.rect.adjusted(gap, 0, -gap, 0);
        // The view goes on to paint other rows with this painter, so the font and pen set below
        // are undone by restore() at the end.
        painter->save();
        const QPalette& palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        const QColor secondary = selected ? palette.color(QPalette::HighlightedText)
                                          : Theme::color(Theme::Color::secondaryText, palette);
        const QColor primary =
            selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
        const QFontMetrics metrics(option.font);

        int problemWidth = 0;
        QFont caption = Theme::font(Theme::TextStyle::caption, option.font);
        if (!problem.isEmpty()) {
            // The gap is counted in, so the new name stops short of the problem text. Without a
            // problem the width stays 0 and the names get the whole row.
            problemWidth = QFontMetrics(caption).horizontalAdvance(problem) + gap;
            painter->setFont(caption);
            painter->setPen(Theme::color(Theme::Color::warning, palette));
            painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, problem);
        }
        painter->setFont(option.font);
        const int arrow = metrics.height();
        // Each name is first granted half of what the problem, the arrow and two gaps leave. With
        // an area 600 wide, a gap of 8, an arrow of 16 and no problem that is (600 - 16 - 16) / 2
        // = 284. A very narrow row gives 0, not a negative width.
        const int nameSpace = std::max(0, (area.width() - problemWidth - arrow - 2 * gap) / 2);
        const QString shownName = metrics.elidedText(name, Qt::ElideMiddle, nameSpace);
        // The width really used is measured, so the arrow follows a short name closely and the new
        // name gains the rest. In the same example, with the area starting at 0, a name 100 wide
        // puts the arrow at 108 and the new name at 131, which leaves it 468 instead of 284.
        const int nameWidth = metrics.horizontalAdvance(shownName);
        painter->setPen(secondary);
        painter->drawText(QRect(area.left(), area.top(), nameWidth, area.height()), Qt::AlignVCenter,
                          shownName);
        const QRect arrowRect(area.left() + nameWidth + gap, area.center().y() - arrow / 2, arrow, arrow);
        Icons::symbol(QStringLiteral("arrow.right")).paint(painter, arrowRect);
        const int left = arrowRect.right() + gap;
        const int room = std::max(0, area.right() - problemWidth - left);
        painter->setPen(primary);
        painter->drawText(QRect(left, area.top(), room, area.height()), Qt::AlignVCenter,
                          metrics.elidedText(newName, Qt::ElideMiddle, room));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A row is at least as high as the text plus 6 points, whatever the style suggests.
        size.setHeight(std::max(size.height(), QFontMetrics(option.font).height() + Theme::points(6)));
        return size;
    }
};

} // namespace

// The first rows of the model's preview, as a list model (its rows are replaced whole on every rebuild).
class PreviewList::Rows : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // The swap has to happen between the begin and end calls: the view then forgets its old
    // indexes and asks for the new row count and data.
    void setRows(QList<BatchPreviewItem> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override
    {
        // A flat list: only the invisible root has rows, so a valid parent reports none.
        return parent.isValid() ? 0 : int(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size())
            return {};
        const BatchPreviewItem& row = rows_[index.row()];
        switch (role) {
        // Shown on one line: a name may hold a line feed; the rename itself uses the names as they are.
        case Qt::DisplayRole:
            return NameTools::oneLine(lastPathComponent(row.url));
        case newNameRole:
            return NameTools::oneLine(row.newName);
        case problemRole:
            // A row without a problem gives an empty string, which the painter takes as nothing to
            // draw at the trailing edge.
            return row.problem.value_or(QString());
        case Qt::ToolTipRole:
            return PlainText::toolTip(
                rowToolTip(lastPathComponent(row.url), row.newName, parentPath(row.url), row.problem));
        default:
            return {};
        }
    }

private:
    QList<BatchPreviewItem> rows_;
};

PreviewList::PreviewList(Scanner& scanner, QWidget* parent) : QWidget(parent), scanner_(scanner)
{
    heading_ = new PlainLabel(this);
    heading_->setObjectName(QStringLiteral("previewHeading"));
    Theme::setTextStyle(heading_, Theme::TextStyle::headline);
    rows_ = new Rows(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("previewRows"));
    list_->setModel(rows_);
    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted along with the list.
    list_->setItemDelegate(new RowDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and use its size for the others, which fits rows of a single
    // text line.
    list_->setUniformItemSizes(true);
    list_->setMinimumHeight(Theme::points(200));
    note_ = new PlainLabel(this);
    Theme::setTextStyle(note_, Theme::TextStyle::caption);
    Theme::setTextColor(note_, Theme::Color::secondaryText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::points(6));
    layout->addWidget(heading_);
    layout->addWidget(list_, 1);
    layout->addWidget(note_);

    connect(&scanner_, &Scanner::batchPreviewChanged, this, &PreviewList::refresh);
    // The preview alone is not enough: when it is empty, the heading depends on whether there are
    // any items.
    connect(&scanner_, &Scanner::allItemsChanged, this, &PreviewList::refresh);
    refresh();
}

QString PreviewList::headingText() const
{
    return heading_->text();
}

QString PreviewList::noteText() const
{
    // Asks whether the note itself was hidden, not whether it is on screen, so the text is also
    // returned while the window has not been shown yet.
    return note_->isHidden() ? QString() : note_->text();
}

// Builds the text in blocks parted by blank lines, with the names and the folder each brought to
// one line. The last block appears only when there is a problem.
QString PreviewList::rowToolTip(const QString& name, const QString& newName, const QString& folder,
                                const std::optional<QString>& problem)
{
    QString text = QStringLiteral("Now:\n") + NameTools::oneLine(name) +
                   QStringLiteral("\n\nWill become:\n") + NameTools::oneLine(newName) +
                   QStringLiteral("\n\nIn: ") + NameTools::oneLine(folder);
    if (problem)
        text += QStringLiteral("\n\nSkipped: ") + *problem;
    return text;
}

void PreviewList::refresh()
{
    const QList<BatchPreviewItem>& preview = scanner_.batchPreview();
    const qsizetype n = preview.size();
    // One row gives "1 name will change:", three give "3 names will change:". The count is that of
    // the whole preview, not of the rows listed.
    if (n > 0)
        heading_->setText(QStringLiteral("%1 name%2 will change:").arg(n).arg(n == 1 ? "" : "s"));
    else if (!scanner_.allItems().isEmpty())
        heading_->setText(QStringLiteral("No names would change."));
    else
        heading_->setText(QStringLiteral("Scan a folder first."));
    // The list is called what its heading says.
    QString listName = heading_->text();
    // Only the first of the three headings ends in a colon; "3 names will change:" becomes "3
    // names will change".
    if (listName.endsWith(QLatin1Char(':')))
        listName.chop(1);
    list_->setAccessibleName(listName);
    // first() must not be asked for more rows than there are, hence the test: 1200 rows are cut to
    // 500, while 500 or fewer are passed on whole.
    rows_->setRows(n > maxRows ? preview.first(maxRows) : preview);
    note_->setText(QStringLiteral("Showing the first %1. All %2 will be renamed.").arg(maxRows).arg(n));
    note_->setVisible(n > maxRows);
}
