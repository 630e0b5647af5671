#include "ui/common/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace Accessibility {
namespace {

const char* const radioProperty = "quillvaneAccessibleRadio";

QString withoutMnemonic(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i; // "&&" is one ampersand, "&x" marks x
        plain += text[i];
    }
    return plain;
}

// A segment of a picker: a radio button that is checked or not, and that a screen reader can press.
class PickerSegment : public QAccessibleWidget
{
public:
    explicit PickerSegment(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::RadioButton)
    {
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = withoutMnemonic(button()->text());
        return text;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* ourInterface(const QString& className, QObject* object)
{
    if (object->property(radioProperty).toBool()) {
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            return new PickerSegment(button);
    }
    // A path of the panels and sheets is text to read.
    if (className == QLatin1String("PathText")) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            return new QAccessibleWidget(widget, QAccessible::StaticText);
    }
    return nullptr;
}

QAccessibleInterface* plainWindow(const QString& className, QObject* object)
{
    if (QAccessibleInterface* own = ourInterface(className, object))
        return own;
    // Asked once for each class of the object, most derived first: QMainWindow and QDialog have their
    // own answers before the plain widget's turn comes.
    if (className != QLatin1String("QWidget"))
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow())
        return nullptr;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Tool:
        return new QAccessibleWidget(widget, QAccessible::Window);
    case Qt::Dialog:
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    default:
        return nullptr;
    }
}

} // namespace

void install()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(plainWindow);
}

void exposeAsRadioButton(QAbstractButton* segment)
{
    segment->setProperty(radioProperty, true);
    // A description made before (by an event about the new button) said check box: the next one asks again.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(segment);
        made && made->role() != QAccessible::RadioButton)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace Accessibility
