#include "ui/common/keys.h"

namespace Keys {

QKeySequence sequence(Shortcuts::Command command)
{
    return QKeySequence::fromString(Shortcuts::keys(command), QKeySequence::PortableText);
}

} // namespace Keys
