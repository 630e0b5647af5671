#pragma once

// Small pieces the fix panels share: one refresh per turn of the event loop, a column whose children are
// kept by key so that an update never rebuilds a widget whose inputs did not change (a field being typed
// in keeps its focus and cursor), and labels that show names and words as typed.

#include "ui/common/plain_text.h"
#include "ui/common/theme.h"

#include <QLayout>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class Placeholder;
class QBoxLayout;
class QPushButton;
class QScrollArea;
class QStackedLayout;

namespace Panels {

// Runs a function once on the next turn of the event loop, however often it is asked for in this one.
class Coalescer : public QObject
{
    Q_OBJECT
public:
    Coalescer(std::function<void()> run, QObject* parent);

    void schedule();
    // Runs now when a run is waiting.
    void flush();
    bool isScheduled() const { return scheduled_; }

private:
    std::function<void()> run_;
    bool scheduled_ = false;
};

// The children of a box layout, each under a key that names its inputs. setPieces() keeps the widgets
// whose key is still wanted (in the new order), makes the new ones and lets the others go once the
// current event is over, since one of them may be running the click that made it obsolete.
class KeyedColumn
{
public:
    struct Piece
    {
        QString key;
        std::function<QWidget*()> make; // a null widget leaves no place
    };

    // The pieces go into `layout` from `firstIndex` on; what the layout holds before that is left alone.
    explicit KeyedColumn(QBoxLayout* layout, int firstIndex = 0);

    void setPieces(const std::vector<Piece>& pieces);
    // The widget of a key, if it is shown.
    QWidget* widget(const QString& key) const;
    QStringList keys() const;
    void clear() { setPieces({}); }

private:
    struct Shown
    {
        QString key;
        QPointer<QWidget> widget;
    };
    QBoxLayout* layout_;
    int firstIndex_;
    std::vector<Shown> shown_;
};

// Lays its widgets out left to right and starts a new line where the width runs out, so that a row of
// buttons never makes a narrow panel wider than its place.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = -1, int verticalSpacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;
    int horizontalSpacing() const;
    int verticalSpacing() const;

    QList<QLayoutItem*> items_;
    int horizontal_;
    int vertical_;
};

// A panel beside a results list: its content in a scroll area, or a placeholder when there is nothing to
// show. refresh() brings it up to date, at most once per turn of the event loop (see refresher()).
class ScrollingPanel : public QWidget
{
    Q_OBJECT
public:
    // Brings the panel up to date now instead of on the next turn.
    void flush();
    bool showsPlaceholder() const;
    QString placeholderText() const;

protected:
    explicit ScrollingPanel(QWidget* parent);

    virtual void refresh() = 0;
    // Connect the model's changes to its schedule().
    Coalescer* refresher() const { return refresher_; }
    QScrollArea* scrollArea() const { return scroll_; }
    void showPlaceholder(const QString& text);
    void showContent();

private:
    Coalescer* refresher_ = nullptr;
    Placeholder* placeholder_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QStackedLayout* stack_ = nullptr;
};

// The scroll area of a panel's content: no frame, no sideways scrolling, and not a stop of its own for
// Tab (Tab goes to the panel's controls, and the area follows the focus).
QScrollArea* contentScrollArea(QWidget* parent);
// A push button of a panel with its title and tool tip as written; Return does not press it.
QPushButton* button(const QString& title, const QString& toolTip, QWidget* parent);
// A label for names, words and other texts shown as typed, in a text style and a semantic colour.
PlainLabel* label(const QString& text, Theme::TextStyle style, Theme::Color color, QWidget* parent,
                  bool wraps = true);
// Lets a widget go: hidden and out of its layout at once, deleted once the current event is over.
void retire(QWidget* widget);
// The line under a new name that the rename will not give: why, in the Rename Tools preview's words.
QString skipNote(const QString& problem);
// Shown where a word's suggestions go while the dictionary is still searching for them.
QString lookingForSuggestions();
// Keeps Tab going through the controls of `root` in the order its layouts draw them (down the columns,
// along the rows), however late each control was made: rows added later take their place in the chain.
void keepTabOrderAsLaidOut(QWidget* root);

} // namespace Panels
