#pragma once

class QString;

namespace zandrel {

// Shows the file's folder in the desktop's file manager with the file selected: asks the file
// manager over D-Bus (org.freedesktop.FileManager1.ShowItems) and, where none answers, opens the
// folder. False when nothing could be started to show it.
bool ShowInFileManager(const QString& file);

}  // namespace zandrel
