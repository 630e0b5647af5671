/*
 * Holds what the panels share: a scheduler that merges calls, a column that reuses widgets by key,
 * a wrapping layout, a scrolling panel with a placeholder, small widget factories and a keeper of
 * the tab order. A signal calls Coalescer::schedule(), and the queued flush() then runs a refresh.
 * KeyedColumn::setPieces() compares the wanted pieces with those on show and keeps, makes or
 * retires widgets. A layout change in a widget given to keepTabOrderAsLaidOut() schedules, by
 * another Coalescer, a walk that links its controls in layout order.
 */
#include "ui/panels/panel_support.h"

#include "ui/main/namelabel.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>

#include <algorithm>
#include <utility>

namespace Panels {

Coalescer::Coalescer(std::function<void()> run, QObject* parent) : QObject(parent), run_(std::move(run)) {}

void Coalescer::schedule()
{
    // Three calls in one turn queue a single flush.
    if (scheduled_)
        return;
    scheduled_ = true;
    // Queued, so it runs after the current handler has returned to the event loop; Qt drops the
    // call if this object is destroyed first.
    QMetaObject::invokeMethod(this, &Coalescer::flush, Qt::QueuedConnection);
}

void Coalescer::flush()
{
    // A direct flush() does not withdraw the queued one, which then finds nothing scheduled and
    // ends here.
    if (!scheduled_)
        return;
    // Reset before the run, so that a schedule() made during it queues another flush and is not
    // lost.
    scheduled_ = false;
    run_();
}

KeyedColumn::KeyedColumn(QBoxLayout* layout, int firstIndex) : layout_(layout), firstIndex_(firstIndex) {}

void KeyedColumn::setPieces(const std::vector<Piece>& pieces)
{
    std::vector<Shown> kept;
    kept.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        QPointer<QWidget> widget;
        for (Shown& shown : shown_) {
            // A widget destroyed elsewhere leaves a null pointer and is not matched, so its piece
            // is made again.
            if (shown.widget && shown.key == piece.key) {
                // Taking the widget out keeps a second piece with the same key from claiming it,
                // and leaves in `shown_` just those to retire.
                widget = std::exchange(shown.widget, nullptr);
                break;
            }
        }
        if (!widget && piece.make)
            widget = piece.make();
        // A piece whose function is empty or returns null takes no place and does not appear in
        // keys().
        if (widget)
            kept.push_back({piece.key, widget});
    }
    // Retired before the placing below, since widgets still in the layout would shift the indexes.
    for (Shown& gone : shown_) {
        if (gone.widget)
            retire(gone.widget);
    }
    // Into place, in order; a kept widget only moves when it is not there already.
    int index = firstIndex_;
    for (Shown& shown : kept) {
        // A new widget has index -1 and is inserted. With A and C on show and B new between them,
        // A stays, B goes in at the second place, and C is already third when its turn comes.
        if (layout_->indexOf(shown.widget) != index) {
            layout_->removeWidget(shown.widget);
            layout_->insertWidget(index, shown.widget);
        }
        shown.widget->show();
        ++index;
    }
    shown_ = std::move(kept);
}

QWidget* KeyedColumn::widget(const QString& key) const
{
    for (const Shown& shown : shown_) {
        if (shown.key == key)
            return shown.widget;
    }
    return nullptr;
}

QStringList KeyedColumn::keys() const
{
    QStringList keys;
    for (const Shown& shown : shown_)
        keys.append(shown.key);
    return keys;
}

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), horizontal_(horizontalSpacing), vertical_(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // A QLayout subclass owns its items and must delete them; this deletes the layout items, not
    // the widgets they hold.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::horizontalSpacing() const
{
    // A negative value stands for the theme's standard spacing.
    return horizontal_ >= 0 ? horizontal_ : Theme::standardSpacing();
}

int FlowLayout::verticalSpacing() const
{
    return vertical_ >= 0 ? vertical_ : Theme::standardSpacing();
}

int FlowLayout::heightForWidth(int width) const
{
    // A trial run of the code that places the items, so the height asked for matches the lines
    // that setGeometry() makes.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item: everything else goes onto further lines.
    QSize size;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        // The gap goes only between items: widths of 50 and 30 with a gap of 8 give 88.
        if (width > 0)
            width += horizontalSpacing();
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    // Items of one line share its height and are centred on it.
    QList<std::pair<QLayoutItem*, QPoint>> line;
    // Places a finished line. It has to wait until then because the line's height is known only
    // after its last item: an item 20 high in a line of 30 is moved down by 5.
    const auto place = [&] {
        if (!apply)
            return;
        for (const auto& [item, at] : line) {
            const QSize size = item->sizeHint();
            item->setGeometry(QRect(QPoint(at.x(), at.y() + (lineHeight - size.height()) / 2), size));
        }
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // QRect::right() is one less than the true edge, hence the + 1. In an area 100 wide from
        // 0, items of 60 and 40 with a gap of 8 break: the second would end at 108. The first item
        // of a line is taken even if it is too wide, so no line is empty.
        if (!line.isEmpty() && x + size.width() > area.right() + 1) {
            place();
            line.clear();
            x = area.x();
            y += lineHeight + verticalSpacing();
            lineHeight = 0;
        }
        line.append({item, QPoint(x, y)});
        x += size.width() + horizontalSpacing();
        lineHeight = std::max(lineHeight, size.height());
    }
    // The last line is not ended by a break, so it is placed here.
    place();
    return y + lineHeight - rect.y() + margins.bottom();
}

ScrollingPanel::ScrollingPanel(QWidget* parent) : QWidget(parent)
{
    // Calls the subclass's refresh(), so it must not run during this constructor; it is only
    // stored here.
    refresher_ = new Coalescer([this] { refresh(); }, this);
    placeholder_ = new Placeholder({}, this);
    scroll_ = contentScrollArea(this);
    stack_ = new QStackedLayout(this);
    // Added first, so it is the page shown until showContent() is called.
    stack_->addWidget(placeholder_);
    stack_->addWidget(scroll_);
}

void ScrollingPanel::flush()
{
    // Runs a scheduled refresh at once, and does nothing if none is waiting.
    refresher_->flush();
}

bool ScrollingPanel::showsPlaceholder() const
{
    return stack_->currentWidget() == placeholder_;
}

QString ScrollingPanel::placeholderText() const
{
    return placeholder_->text();
}

void ScrollingPanel::showPlaceholder(const QString& text)
{
    placeholder_->setText(text);
    stack_->setCurrentWidget(placeholder_);
}

void ScrollingPanel::showContent()
{
    stack_->setCurrentWidget(scroll_);
}

QScrollArea* contentScrollArea(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setAccessibleName(QStringLiteral("Details"));
    // Not a stop of its own: Tab goes to the panel's controls, and the area follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content takes the width of the view, which it needs because there is no horizontal
    // scroll bar to reach anything wider.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

QPushButton* button(const QString& title, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    PlainText::setText(button, title);
    PlainText::setToolTip(button, toolTip);
    // Otherwise a dialog could make this the button that Enter presses.
    button->setAutoDefault(false);
    return button;
}

PlainLabel* label(const QString& text, Theme::TextStyle style, Theme::Color color, QWidget* parent,
                  bool wraps)
{
    auto* label = new PlainLabel(text, parent);
    Theme::setTextStyle(label, style);
    Theme::setTextColor(label, color);
    label->setWordWrap(wraps);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void retire(QWidget* widget)
{
    if (!widget)
        return;
    // Hidden at once, because the deletion waits for the event loop. It waits so that a widget can
    // be retired from a handler of its own signal.
    widget->hide();
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->deleteLater();
}

QString skipNote(const QString& problem)
{
    return QStringLiteral("%1: it will be skipped.").arg(problem);
}

QString lookingForSuggestions()
{
    return QStringLiteral("Looking for suggestions…");
}

namespace {

void collectInLayoutOrder(const QLayout* layout, QList<QWidget*>& controls)
{
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem* item = layout->itemAt(index);
        if (const QLayout* inner = item->layout()) {
            collectInLayoutOrder(inner, controls);
        } else if (QWidget* widget = item->widget()) {
            // Focus given to a widget with a proxy goes on to the proxy, so the widget is no stop
            // of its own.
            if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
                controls.append(widget);
            // The content of a scroll area is not in the area's own layout, so it is entered
            // through its widget.
            if (const auto* scroll = qobject_cast<QScrollArea*>(widget)) {
                if (scroll->widget() && scroll->widget()->layout())
                    collectInLayoutOrder(scroll->widget()->layout(), controls);
            } else if (widget->layout() && !qobject_cast<QAbstractItemView*>(widget)) {
                collectInLayoutOrder(widget->layout(), controls);
            }
        }
    }
}

// Orders the chain again on the turn after the layout changed (rows came or went).
class TabOrderKeeper : public QObject
{
public:
    explicit TabOrderKeeper(QWidget* root) : QObject(root), root_(root), again_([this] { apply(); }, this)
    {
        root->installEventFilter(this);
        // The first ordering waits a turn as well, so controls added to the root after this call
        // are included.
        again_.schedule();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == root_ && event->type() == QEvent::LayoutRequest)
            again_.schedule();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        if (!root_->layout())
            return;
        QList<QWidget*> controls;
        collectInLayoutOrder(root_->layout(), controls);
        // Linked from front to back: for A, B, C first B is put after A, then C after B.
        // Neighbours already in order are left alone.
        for (qsizetype i = 1; i < controls.size(); ++i) {
            if (controls[i - 1]->nextInFocusChain() != controls[i])
                QWidget::setTabOrder(controls[i - 1], controls[i]);
        }
    }

    QWidget* root_;
    Coalescer again_;
};

} // namespace

void keepTabOrderAsLaidOut(QWidget* root)
{
    // The root owns the keeper as its child, so the two are deleted together.
    new TabOrderKeeper(root);
}

} // namespace Panels
