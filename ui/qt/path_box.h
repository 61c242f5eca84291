#pragma once

class QString;
class QWidget;

namespace zandrel {

// Tells that nothing could open `path` (no file manager, no web browser), with the path in a
// text that can be selected and copied.
void ShowPathToCopy(QWidget* owner, const QString& what, const QString& path);

}  // namespace zandrel
