#pragma once

// Published properties of the model object.
//
// A published property is a private member with a getter and a setter. Every assignment through the
// setter does, in this order:
//   1. store the new value;
//   2. notify: emit the property's own signal `<name>Changed()`, then the generic `changed(Property)`.
//      This happens on EVERY assignment, also when the new value equals the old one: an assignment is
//      an event in its own right (re-saving a setting, re-running a rescan), not only a change of value;
//   3. run the property's on-change steps, if it has any. They are a member function that receives the
//      previous value (or takes no argument when it does not need it), and they see the new value stored.
// Observers therefore always read the new value, and the on-change steps run after every observer has
// been told.
//
// Observing. A view connects to the per-property signals of what it shows
// (`connect(&scanner, &Scanner::issuesChanged, view, &View::refresh)`), so Qt only calls the views that
// care. A view that shows several properties connects them all (or `changed`, filtering by property) to
// one slot that only marks it dirty and schedules a single update for the next turn of the event loop
// (QTimer::singleShot(0, ...) behind a "pending" flag): one repaint per turn however many assignments
// happened, for example while a scan appends issues. The model never waits for its observers.
//
// Declaring: inside the owning QObject, which must declare `using Self = <the class>;`, a nested
// `enum class Property` with one enumerator per published property, and a signal `void <name>Changed();`
// per property plus `void changed(Property);`:
//
//     QV_PUBLISHED(bool, showHome, setShowHome, nullptr) = false;
//     QV_PUBLISHED_MODEL(QList<Issue>, issues, setIssuesInternal, &Self::selectNextIfFixed);
//
// QV_PUBLISHED makes the getter and the setter public; QV_PUBLISHED_MODEL keeps the setter private,
// for state that only the model itself assigns. Both end in the private member declaration, so the
// line may carry its initial value, and the access is private after each line. A type with a comma in
// it needs an alias first (the preprocessor splits macro arguments at commas).

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace published {

// The one assignment road of every published property; the macros below call it.
template <typename Owner, typename T, typename Hook>
void assign(Owner& owner, T& member, T value, typename Owner::Property property, void (Owner::*notify)(),
            Hook onChange)
{
    T previous = std::exchange(member, std::move(value));
    Q_EMIT(owner.*notify)();
    Q_EMIT owner.changed(property);
    if constexpr (std::is_invocable_v<Hook, Owner&, const T&>)
        std::invoke(onChange, owner, std::as_const(previous));
    else if constexpr (std::is_invocable_v<Hook, Owner&>)
        std::invoke(onChange, owner);
    else
        static_assert(std::is_same_v<Hook, std::nullptr_t>,
                      "on-change steps are a member function taking the previous value or nothing");
}

} // namespace published

#define QV_PUBLISHED_SETTER_(Type, name, setter, onChange)                                                   \
    void setter(Type value)                                                                                  \
    {                                                                                                        \
        ::published::assign(*this, name##_, std::move(value), Property::name, &Self::name##Changed,          \
                            onChange);                                                                       \
    }

#define QV_PUBLISHED(Type, name, setter, onChange)                                                           \
public:                                                                                                      \
    const Type& name() const                                                                                 \
    {                                                                                                        \
        return name##_;                                                                                      \
    }                                                                                                        \
    QV_PUBLISHED_SETTER_(Type, name, setter, onChange)                                                       \
private:                                                                                                     \
    Type name##_

#define QV_PUBLISHED_MODEL(Type, name, setter, onChange)                                                     \
public:                                                                                                      \
    const Type& name() const                                                                                 \
    {                                                                                                        \
        return name##_;                                                                                      \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    QV_PUBLISHED_SETTER_(Type, name, setter, onChange)                                                       \
    Type name##_
