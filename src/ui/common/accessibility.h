#pragma once

// What assistive technology is told about our widgets beyond what Qt says on its own.

namespace Accessibility {

// A top-level window built from a plain widget (the help window, the About window, Settings, the preview) is
// reported as a window; Qt would report it as a nameless part of another one. Needs the application; once is
// enough.
void install();

} // namespace Accessibility
