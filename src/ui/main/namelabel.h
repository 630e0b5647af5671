#pragma once

// How an item is shown wherever it is listed: its name cell (NameLabel: icon, name with the misspelled
// words highlighted, clean-up badges, a tooltip that says where it is, its deletion mark), its Delete
// tick box (TrashMark) and the message of an empty pane (Placeholder).
//
// The name is painted here, run by run: it is never handed to Qt as rich text, so a name holding markup
// or "&" shows exactly as typed. Each comes in two forms: a widget for the panels, and a delegate for
// tables with many rows. Both read the deletion mark from the model, so a tick anywhere shows
// everywhere at once.

#include "model/nametools_display.h"
#include "model/types.h"

#include <QCheckBox>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;
class QTextOption;
class Scanner;

// What one name cell shows.
struct NameCell
{
    QUrl url{};
    bool isFolder = false;
    QStringList misspelled{};      // the words to highlight, as found in the name
    QList<CleanupKind> cleanups{}; // one badge each, in this order
    bool marked = false;           // marked for deletion
};
Q_DECLARE_METATYPE(NameCell)

namespace NameCellPainter {

// Where the pieces of a cell go inside `rect`.
struct Geometry
{
    QRect icon;
    QRect name;
    QList<QRect> badges;
};

Geometry geometry(const NameCell& cell, const QRect& rect, const QFont& font);
QSize sizeHint(const NameCell& cell, const QFont& font);

// The name as it is drawn `width` pixels wide: highlighted runs (bold) for the misspelled words unless
// the item is marked, shortened in the middle with "…" when it does not fit.
QList<NameTools::NameRun> displayedRuns(const NameCell& cell, const QFont& font, int width);

// The colours of a cell's name: its plain parts, its misspelled words, the line through a marked name
// and the marked item's icon. On a selected row all are the palette's highlighted-text colour, which
// stays readable on the selection (red or grey on it would not); bold and the line still tell them apart.
struct Colors
{
    QColor plain;
    QColor misspelled;
    QColor strike;
    QColor markIcon;
};
Colors colors(const NameCell& cell, const QPalette& palette, bool selected);

// `selected` draws the name in the colours of a selected row (colors()).
void paint(QPainter* painter, const QRect& rect, const NameCell& cell, const QFont& font,
           const QPalette& palette, bool selected);

// The help text of the whole cell: the name, where it is, whether it is marked, and the possible
// misspellings.
QString toolTip(const NameCell& cell);
// The badge under `point`, if any; its title is its own help text.
std::optional<CleanupKind> badgeAt(const NameCell& cell, const QRect& rect, const QFont& font,
                                   const QPoint& point);

} // namespace NameCellPainter

// An item's name cell as a widget, following the model's deletion marks.
class NameLabel : public QWidget
{
    Q_OBJECT
public:
    NameLabel(Scanner& scanner, const QUrl& url, bool isFolder, const QStringList& misspelled = {},
              const QList<CleanupKind>& cleanups = {}, QWidget* parent = nullptr);

    // The cell as it is shown now (the mark read from the model).
    NameCell cell() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void markChanged();

    Scanner& scanner_;
    NameCell cell_;
};

// An item's Delete tick box as a widget: shows the model's mark and changes it.
class TrashMark : public QCheckBox
{
    Q_OBJECT
public:
    TrashMark(Scanner& scanner, const QUrl& url, QWidget* parent = nullptr);

    QUrl url() const { return url_; }

    static QString toolTipText();
    // "Mark <name> for deletion".
    static QString accessibleText(const QUrl& url);

private:
    void refresh();

    Scanner& scanner_;
    QUrl url_;
};

// A centred message in the secondary colour that fills an empty pane.
class Placeholder : public QWidget
{
    Q_OBJECT
public:
    explicit Placeholder(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

private:
    class QLabel* label_ = nullptr;
};

// Paints the Name column of a result table from the model's NameLabelDelegate::cellRole.
class NameLabelDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The role whose value is the row's NameCell.
    static constexpr int cellRole = Qt::UserRole + 40;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// Paints a plain text cell of a result table (All Items' Date Modified and Location, By Word) as the style
// does: its background, selection and focus by the style, its text from a layout kept per text, font,
// width and alignment. The style lays a cell's text out three times in every paint, which made most of a
// long table's repaint. Cells the kept layout would not draw the same (line breaks, wrapping, an icon or a
// tick box) are left to the style.
class PlainTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    struct Laid;
    std::shared_ptr<const Laid> laidOut(const QString& text, const QFont& font, int width,
                                        Qt::TextElideMode mode, const QTextOption& textOption) const;
    mutable QHash<QString, std::shared_ptr<const Laid>> laid_;
};

// Paints the Delete column as a tick box centred in its cell, from the model's Qt::CheckStateRole; a
// click sets the opposite state through the model's setData().
class TrashMarkDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The tick box's place in a cell.
    static QRect indicatorRect(const QStyleOptionViewItem& option, const QWidget* widget);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
