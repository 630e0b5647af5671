#pragma once

// The help window: a sidebar with the banner, a search box and the topics grouped by the five groups,
// and beside it the selected topic. One window for the process; its selection and search text live in
// one shared state, so they survive closing and reopening. Its size and place are remembered across
// runs under "QuillvaneHelpWindow".

#include "app/help/help_guide.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidget;

class HelpState : public QObject
{
    Q_OBJECT
public:
    static HelpState& shared();

    std::optional<QString> selection() const { return selection_; }
    void setSelection(const std::optional<QString>& id);
    QString query() const { return query_; }
    void setQuery(const QString& query);
    // The topics that match the query, in order.
    QList<HelpTopic> visibleTopics() const { return HelpGuide::search(HelpGuide::topics(), query_); }

    Q_SIGNAL void selectionChanged();
    Q_SIGNAL void queryChanged();

private:
    std::optional<QString> selection_ = QStringLiteral("welcome");
    QString query_;
};

// The window's content, bound to a state.
class HelpView : public QWidget
{
    Q_OBJECT
public:
    explicit HelpView(HelpState& state, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QToolButton* clearButton() const { return clear_; }
    QTreeWidget* topicList() const { return list_; }
    // The detail pane: the topic's text, or the message shown when no topic is selected.
    QTextBrowser* topicView() const { return topic_; }
    QString placeholderText() const;
    bool showsTopic() const;

    // The topic as the detail pane shows it (HTML; Markdown markers turned into bold and italic).
    static QString topicHtml(const HelpTopic& topic);

private:
    void refreshList();
    void refreshDetail();

    HelpState& state_;
    QLineEdit* search_ = nullptr;
    QToolButton* clear_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QStackedWidget* detail_ = nullptr;
    QTextBrowser* topic_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QLabel* unopened_ = nullptr;
    bool filling_ = false;
};

class HelpWindow
{
public:
    static HelpWindow& shared();

    // Shows the window, at the topic when one is given (the search is cleared first).
    void show(const std::optional<QString>& topic = std::nullopt);
    QWidget* window() const { return window_; }

private:
    QPointer<QWidget> window_;
};
